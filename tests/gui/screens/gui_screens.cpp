// Takes pictures of the windows for a person to look at:
//   xvfb-run -a -s "-screen 0 1366x768x24" build/gui_screens OUTDIR
// Uses a temporary application folder and stand-in child windows; no
// database is needed.

#include "app/ChildWindows.h"
#include "app/TFm_Main.h"
#include "frame/AppPaths.h"
#include "frame/MessageBoxes.h"
#include "frame/TFm_Config.h"
#include "frame/TFm_Progress.h"
#include "frame/TFm_Wait.h"
#include "frame/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

namespace {

QString outDir;

void settleFor(int ms = 300)
{
    for (int i = 0; i < ms / 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

void save(QWidget* w, const QString& name)
{
    settleFor();
    const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
    w->grab().save(path);
    printf("%s\n", qPrintable(path));
}

// Whole screen, for windows that float over others.
void saveScreen(const QString& name)
{
    const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(outDir);
    QTemporaryDir dir;
    SetAppPaths(dir.path() + QLatin1Char('/'), QStringLiteral("quorvane"));
    MessageBoxes::SetHandler([](const MessageBoxes::Request&) { return false; });

    {
        TFm_Config login;
        login.setWindowTitle(TFm_Config::LoginCaption);
        login.LabelCaption->setText(QStringLiteral("欢迎使用 Quorvane 代码生成器"));
        login.EditUser->setText(QStringLiteral("scott"));
        login.EditPassword->setText(QStringLiteral("tiger"));
        login.EditSID->setText(QStringLiteral("ORCL"));
        login.show();
        login.EditUser->setFocus();
        save(&login, QStringLiteral("login"));
    }

    TFm_Main main;
    RegisterChildWindows(&main);
    main.show();
    main.SetStatusText(TFm_Main::StatusPanel::Package, QStringLiteral("Package: com.acme.shop"));
    save(&main, QStringLiteral("main-start"));

    main.findChild<QToolButton*>(QStringLiteral("BarLargeButtonCode"))->click();
    main.SetStatusText(TFm_Main::StatusPanel::Text, QStringLiteral("代码生成完成."));
    save(&main, QStringLiteral("main-code"));
    main.findChild<QToolButton*>(QStringLiteral("BarLargeButtonMenu"))->click();
    save(&main, QStringLiteral("main-menu"));
    main.findChild<QToolButton*>(QStringLiteral("BarLargeButtonCreateThread"))->click();
    main.TimerTimer();
    save(&main, QStringLiteral("main-test"));

    main.ProgressBar->setMaximum(9);
    main.ProgressBar->setValue(4);
    main.ProgressBar->show();
    TFm_Progress::ShowProgress(nullptr, 9, QString(), QString());
    TFm_Progress::UpdatePosition(4);
    settleFor();
    saveScreen(QStringLiteral("progress"));
    TFm_Progress::HideProgress();
    main.ProgressBar->hide();

    TFm_Wait::Execute(QStringLiteral("正在加载数据,请稍后......."));
    QThread::msleep(200);
    saveScreen(QStringLiteral("wait"));
    settleFor();

    main.ShowApplicationMenu(true);
    save(&main, QStringLiteral("main-help"));
    main.ShowApplicationMenu(false);
    for (QAction* a : main.findChildren<QAction*>(QStringLiteral("BarButtonSilver")))
        a->trigger();
    save(&main, QStringLiteral("main-gold"));
    return 0;
}
