#pragma once
// Centring of dialogs and small windows: on the main window when it exists,
// otherwise on the screen.

class QWidget;

// The main window, or null before it is created / after it is destroyed.
QWidget* MainWindowWidget();
void SetMainWindowWidget(QWidget* w);

void CenterOnMainWindow(QWidget* w);
