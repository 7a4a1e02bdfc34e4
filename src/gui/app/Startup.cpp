#include "Startup.h"

#include "frame/AppPaths.h"
#include "ChildWindows.h"
#include "frame/DataModule.h"
#include "frame/MessageBoxes.h"
#include "frame/TFm_Config.h"
#include "TFm_Main.h"
#include "frame/TargetConnection.h"

#include <QApplication>
#include <QLabel>

#include <memory>

int RunDesktop(QApplication& app)
{
    QApplication::setApplicationName(ApplicationTitle);
    // The program ends when the main window closes after confirmation, not
    // when some window happens to be the last one.
    app.setQuitOnLastWindowClosed(false);

    // The data module; a local store that cannot be opened is reported and
    // start-up goes on to the login.
    auto dataModule = std::make_unique<TDBA>();
    MessageBoxes::Guard([&] { dataModule->DataModuleCreate(); });
    WireDataModuleFeedback();

    // The data-source dialog as login dialog.
    auto* Fm_Config = new TFm_Config(nullptr);
    Fm_Config->setWindowTitle(TFm_Config::LoginCaption);
    Fm_Config->LabelCaption->setText(QStringLiteral("欢迎使用 Quorvane 代码生成器"));
    Fm_Config->exec();

    // The main window only over a connected target database.
    std::unique_ptr<TFm_Main> mainWindow;
    MessageBoxes::Guard([&] {
        if (IsTargetConnected()) {
            mainWindow = std::make_unique<TFm_Main>();
            RegisterChildWindows(mainWindow.get());
        }
    });
    delete Fm_Config;
    Fm_Config = nullptr;

    int rc = 0;
    if (mainWindow) {
        QObject::connect(mainWindow.get(), &TFm_Main::Closed, &app, &QApplication::quit, Qt::QueuedConnection);
        mainWindow->show();
        rc = app.exec();
    }

    // Main window with every child (their close handlers do not run), then
    // the data module with both connections.
    mainWindow.reset();
    dataModule.reset();
    return rc;
}
