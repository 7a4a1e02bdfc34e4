// Pictures of the tester window for a person to look at:
//   xvfb-run -a -s "-screen 0 1366x768x24" build/tester_screens OUTDIR
// A plan with parameters, a run in progress with its live chart, and the
// finished run with its percentiles and latency histogram; against an HTTP
// server on 127.0.0.1 and the demo desktop of the window tests.

#include "DemoDesktop.h"
#include "LocalServers.h"
#include "Screens.h"
#include "gui/app/ChildWindows.h"
#include "gui/app/TFm_Main.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/loadtest/RunStatsPublisher.h"
#include "gui/loadtest/TFm_Test.h"
#include "gui/loadtest/TesterBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

using Screens::Save;
using Screens::SettleFor;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The demo catalogue's sessions: 12 INACTIVE, 3 ACTIVE, at most 300 processes.
    DemoDesktop demo;
    Screens::Start(argc, argv, demo.app.dir);
    MessageBoxes::SetHandler([](const MessageBoxes::Request&) { return true; });
    TestHttpServer server;

    TFm_Main main;
    RegisterChildWindows(&main);
    main.show();
    main.findChild<QToolButton*>(QStringLiteral("BarLargeButtonCreateThread"))->click();
    SettleFor(300);
    auto* w = qobject_cast<TFm_Test*>(main.ActiveChild());
    auto* bar = qobject_cast<TesterBar*>(main.BarOf(QStringLiteral("TFm_Test")));
    if (!w || !bar)
        return 1;

    w->findChild<QLineEdit*>(QStringLiteral("DBTextEditName"))->setText(QStringLiteral("登录接口"));
    w->findChild<QLineEdit*>(QStringLiteral("DBTextEditURL"))->setText(server.url("/slow"));
    w->findChild<QLineEdit*>(QStringLiteral("TextSuccess"))->setText(QStringLiteral("\"ok\":true"));
    const struct {
        const char* name;
        const char* value;
        bool autoIncrement;
    } params[] = {{"user", "tester", true}, {"password", "secret", false}, {"remember", "1", false}};
    for (const auto& p : params) {
        w->findChild<QLineEdit*>(QStringLiteral("TextEditParamName"))->setText(QString::fromLatin1(p.name));
        w->findChild<QLineEdit*>(QStringLiteral("TextEditParamValue"))->setText(QString::fromLatin1(p.value));
        w->findChild<QCheckBox*>(QStringLiteral("CheckBoxAuto"))->setChecked(p.autoIncrement);
        w->findChild<QToolButton*>(QStringLiteral("ButtonAdd"))->click();
    }
    bar->BarLargeButtonSavePlan->click();
    SettleFor(300);
    Save(&main, QStringLiteral("tester-plan"));

    bar->EditThread->setValue(2000);
    bar->BarLargeButtonStartThread->click();
    SettleFor(1800);
    Save(&main, QStringLiteral("tester-running"));

    while (w->RunActive())
        SettleFor(100);
    SettleFor(600);
    RunStatsPublisher::Of(&main)->Publish();
    SettleFor(200);
    Save(&main, QStringLiteral("tester-finished"));

    // A short run against a port where nothing listens: the error breakdown.
    w->findChild<QLineEdit*>(QStringLiteral("DBTextEditURL"))
        ->setText(QStringLiteral("http://127.0.0.1:%1/login").arg(ClosedPort()));
    bar->EditThread->setValue(200);
    bar->BarLargeButtonStartThread->click();
    while (w->RunActive())
        SettleFor(100);
    SettleFor(600);
    RunStatsPublisher::Of(&main)->Publish();
    SettleFor(200);
    Save(&main, QStringLiteral("tester-errors"));
    return 0;
}
