#pragma once
// Start-up and shutdown of the desktop program, after AppDir and AppName are
// set: data module, login dialog, main window, event loop, then everything
// destroyed in reverse order. Returns the process exit code.

class QApplication;

int RunDesktop(QApplication& app);
