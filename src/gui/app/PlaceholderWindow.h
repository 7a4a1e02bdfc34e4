#pragma once
// A child window that only says its feature is not installed yet. It owns no
// actions, so the buttons of its context stay disabled while it is active.

#include "ChildWindow.h"

#include <QWidget>

class PlaceholderWindow : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    PlaceholderWindow(const QString& caption, QWidget* parent = nullptr);
};
