// The longest pause of the user-interface thread while the tester window runs
// 4,000 threads against a server on 127.0.0.1: a 5 ms timer notes the longest
// time between two of its ticks from 启动线程 until the last log line is
// shown (goal: at most 50 ms). Beside it, the most processor time the
// user-interface thread itself used between two ticks: on a busy machine a
// pause is mostly time spent waiting for a processor (thousands of workers
// and whatever else runs), and this second figure shows what the window's
// own work costs (the kernel may count it in steps of its clock tick, 5 ms
// here). Prints the figures of each run, their median and worst.
//
//   cmake --build build --target bench_tester_window && build/bench_tester_window [runs]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "BenchSupport.h"
#include "LocalServers.h"
#include "core/base/AppPaths.h"
#include "core/frame/DataModule.h"
#include "gui/app/ChildWindows.h"
#include "gui/app/TFm_Main.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/loadtest/TFm_Test.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Processor time used by the calling thread, in microseconds.
qint64 ThreadCpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTemporaryDir dir;
    SetAppPaths(dir.path() + QLatin1Char('/'), QStringLiteral("quorvane"));
    MessageBoxes::SetHandler([](const MessageBoxes::Request& r) {
        fprintf(stderr, "box: %s\n", qPrintable(r.text));
        return true;
    });
    TDBA dba;
    dba.DataModuleCreate();
    TestHttpServer server;

    TFm_Main main;
    RegisterChildWindows(&main);
    main.resize(1280, 800);
    main.show();
    main.OpenOrActivateChild(QStringLiteral("TFm_Test"));
    QCoreApplication::processEvents();
    auto* tester = qobject_cast<TFm_Test*>(main.ActiveChild());
    if (!tester) {
        fprintf(stderr, "no tester window\n");
        return 1;
    }
    tester->findChild<QLineEdit*>(QStringLiteral("DBTextEditURL"))->setText(server.url("/ok"));
    tester->findChild<QLineEdit*>(QStringLiteral("TextSuccess"))->setText(QStringLiteral("ok"));
    tester->SetThreadCount(4000);

    std::vector<double> pauses;
    std::vector<double> busy;
    for (int i = 0; i < runs; ++i) {
        qint64 longest = 0;
        qint64 longestBusy = 0; // microseconds
        qint64 cpuAtTick = 0;
        QElapsedTimer sinceTick;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.restart());
            const qint64 cpu = ThreadCpuMicros();
            longestBusy = std::max(longestBusy, cpu - cpuAtTick);
            cpuAtTick = cpu;
        });
        QElapsedTimer total;
        total.start();
        tester->ActionStartThreadExecute();
        sinceTick.start();
        cpuAtTick = ThreadCpuMicros();
        probe.start();
        // Until every worker is done and the log timer took the last lines.
        while ((tester->RunActive() || tester->LogsPending()) && total.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QElapsedTimer tail;
        tail.start();
        while (tail.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        probe.stop();
        pauses.push_back(double(longest));
        busy.push_back(double(longestBusy) / 1000.0);
        printf("run %d: 4000 threads in %.2f s, longest pause of the UI thread %lld ms, "
               "its longest own work between two ticks %.1f ms\n",
               i + 1, double(total.elapsed()) / 1000.0, longest, double(longestBusy) / 1000.0);
    }
    printf("longest pause: median %.0f ms, worst %.0f ms (goal: at most 50 ms)\n", Median(pauses),
           *std::max_element(pauses.begin(), pauses.end()));
    printf("longest own work of the UI thread between two ticks: median %.1f ms, worst %.1f ms\n", Median(busy),
           *std::max_element(busy.begin(), busy.end()));
    return 0;
}
