// Time from the login dialog's OK to the end of the connect, against a port
// where nothing listens (no Oracle needed), with the real helper
// (oracle-bridge/bridge.js beside the executable, node-oracledb loaded):
//   cold     the helper starts when OK is pressed (no helper started ahead);
//   ahead    the helper was started when the dialog appeared
//            (PrestartOracleHelper) and had `wait` ms while the user typed.
// Medians of `runs` connects each.
//
//   cmake --build build --target bench_login && build/bench_login [runs=7] [wait ms=2000]

#include "BenchSupport.h"
#include "ClosedPort.h"
#include "core/base/AppPaths.h"
#include "core/db/OracleBridgeDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InitAppPaths(QCoreApplication::applicationFilePath());
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const int waitMs = argc > 2 ? std::max(0, atoi(argv[2])) : 2000;
    RegisterOracleBridgeDriver();
    const int port = ClosedPort();

    std::vector<double> cold, ahead;
    QString lastError;
    for (int i = 0; i < runs * 2; ++i) {
        const bool prestart = i % 2 == 1; // alternate, so that both see the same load
        if (prestart) {
            PrestartOracleHelper(QString(), QString());
            QElapsedTimer typing;
            typing.start();
            while (typing.elapsed() < waitMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(OracleBridgeDriverName, QStringLiteral("bench"));
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(port);
            db.setDatabaseName(QStringLiteral("ORCL"));
            db.setUserName(QStringLiteral("bench"));
            db.setPassword(QStringLiteral("bench"));
            QElapsedTimer clock;
            clock.start();
            const bool opened = db.open(); // fails: nothing listens
            (prestart ? ahead : cold).push_back(double(clock.nsecsElapsed()) / 1e6);
            if (opened)
                std::fprintf(stderr, "unexpected: connected\n");
            lastError = db.lastError().text();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    }
    std::printf("login against a closed port, %d runs each, median ms from OK to the answer:\n", runs);
    std::printf("  helper started at OK:          %8.1f\n", Median(cold));
    std::printf("  helper started with the dialog: %7.1f  (had %d ms)\n", Median(ahead), waitMs);
    std::printf("  answer: %s\n", qPrintable(lastError.left(160)));
    return 0;
}
