#include "Startup.h"

#include "ChildWindows.h"
#include "TFm_Main.h"
#include "core/base/AppPaths.h"
#include "core/frame/DataModule.h"
#include "core/frame/DemoMode.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/frame/TFm_Config.h"
#include "gui/frame/TargetConnection.h"
#include "gui/widgets/FocusRing.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// Caption and first status panel name the demo database while the target
// connection runs on it; a reconnection through 数据源 ends that.
void ShowDemoMode(TFm_Main* mainWindow, TDBA* dataModule)
{
    const QString caption = mainWindow->windowTitle();
    mainWindow->setWindowTitle(caption + DemoCaptionSuffix);
    mainWindow->SetStatusText(TFm_Main::StatusPanel::Text, DemoStatusText);
    const auto follow = [mainWindow, caption] {
        if (IsDemoTarget()) {
            // A failed connect went back to the demo database.
            mainWindow->setWindowTitle(caption + DemoCaptionSuffix);
            mainWindow->SetStatusText(TFm_Main::StatusPanel::Text, DemoStatusText);
            return;
        }
        mainWindow->setWindowTitle(caption);
        if (mainWindow->StatusText(TFm_Main::StatusPanel::Text) == DemoStatusText)
            mainWindow->SetStatusText(TFm_Main::StatusPanel::Text, QString());
    };
    QObject::connect(dataModule, &TDBA::TargetConnectionReset, mainWindow, follow);
    QObject::connect(&TargetConnectionEvents(), &TargetConnectionSignals::Reopened, mainWindow, follow);
}

} // namespace

bool LoadQtTranslations(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

int RunDesktop(QApplication& app, StartMode mode)
{
    // Also the class part of the windows' WM_CLASS: without the title's blank.
    QApplication::setApplicationName(ApplicationTitle.trimmed());
    LoadQtTranslations(app);
    // The program ends when the main window closes after confirmation, not
    // when some window happens to be the last one.
    app.setQuitOnLastWindowClosed(false);

    // The user's folders (installed) are made here, on the first use; with
    // HOME unset they are unknown and the program cannot go on.
    if (!MessageBoxes::Guard([] { RequireDataDirs(); }))
        return 1;

    // Demo mode keeps its settings and store in the demo folder; without it
    // the program must not go on (it would use the real ones).
    const bool demo = mode == StartMode::Demo;
    struct DataDirBack {
        ~DataDirBack() { SetDataDir(QString()); }
    } dataDirBack;
    if (demo && !MessageBoxes::Guard([] { EnterDemoFolder(); }))
        return 1;

    // The data module; a local store that cannot be opened is reported and
    // start-up goes on to the login.
    auto dataModule = std::make_unique<TDBA>();
    MessageBoxes::Guard([&] { dataModule->DataModuleCreate(); });
    WireDataModuleFeedback();

    // The data-source dialog as login dialog; demo mode connects to the demo
    // database instead.
    TFm_Config* Fm_Config = nullptr;
    // Where the keyboard focus is shows from the first dialog on.
    FocusRing::Install();
    if (demo) {
        MessageBoxes::Guard([] { ConnectDemoTarget(); });
    } else {
        Fm_Config = new TFm_Config(nullptr);
        Fm_Config->setWindowTitle(TFm_Config::LoginCaption);
        Fm_Config->LabelCaption->setText(QStringLiteral("欢迎使用 Quorvane 代码生成器"));
        Fm_Config->exec();
    }

    // The main window only over a connected target database.
    std::unique_ptr<TFm_Main> mainWindow;
    MessageBoxes::Guard([&] {
        if (IsTargetConnected()) {
            mainWindow = std::make_unique<TFm_Main>();
            RegisterChildWindows(mainWindow.get());
            if (demo)
                ShowDemoMode(mainWindow.get(), dataModule.get());
        }
    });
    delete Fm_Config;
    Fm_Config = nullptr;

    int rc = demo && !mainWindow ? 1 : 0;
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
