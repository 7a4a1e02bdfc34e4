#pragma once
// Start-up and shutdown of the desktop program, after AppDir and AppName are
// set: data module, login dialog, main window, event loop, then everything
// destroyed in reverse order. Returns the process exit code.
//
// StartMode::Demo runs on the demo database instead (frame/DemoMode.h): the
// settings file and local store of the demo folder, the target connection on
// the demo database, no login dialog; the main window's caption and first
// status panel say so until a connection made through 数据源 replaces the
// demo database.

class QApplication;

enum class StartMode { Login, Demo };

int RunDesktop(QApplication& app, StartMode mode = StartMode::Login);

// Qt's own texts (file and folder dialogs, standard buttons, the context
// menus of text boxes) in Chinese, from Qt's translations (qtbase_zh_CN.qm,
// Debian package qt6-translations-l10n). False when they are not installed:
// those texts then stay in English.
bool LoadQtTranslations(QApplication& app);
