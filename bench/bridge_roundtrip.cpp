// Round-trip cost of one statement through the QORACLEBRIDGE driver and the
// helper process, measured against the fake helper of the tests (no Oracle):
// what the driver, the pipe, JSON and Node add to every statement.
//
//   bench_bridge_roundtrip [statements=1000] [helper script]
#include "core/db/OracleBridgeDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The first argument is the statement count (1000 without one); text that is not a number
    // reads as 0.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    // Without a second argument the script path comes from __FILE__, this source's location at
    // compile time, so the default resolves only where the source tree still sits there.
    const QString script = argc > 2
        ? QString::fromLocal8Bit(argv[2])
        : QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../tests/fixtures/db/fake-bridge.js");
    // Registration comes first, because addDatabase finds the driver by the name it was registered
    // under.
    RegisterOracleBridgeDriver();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(OracleBridgeDriverName, QStringLiteral("bench"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(1521);
        db.setDatabaseName(QStringLiteral("ORCL"));
        db.setUserName(QStringLiteral("bench"));
        db.setPassword(QStringLiteral("bench"));
        // The connect option hands the driver the helper script path, which is the tests' fake
        // helper unless another was given.
        db.setConnectOptions(QStringLiteral("QORACLEBRIDGE_SCRIPT=") + script);
        QElapsedTimer clock;
        // The timer spans open(), so the first figure is helper start plus connect.
        clock.start();
        if (!db.open()) {
            std::fprintf(stderr, "open failed: %s\n", qPrintable(db.lastError().text()));
            return 1;
        }
        std::printf("helper start + connect: %.1f ms\n", clock.nsecsElapsed() / 1e6);

        struct Run {
            const char* label;
            QString sql;
            bool fetch;
        };
        const Run runs[] = {
            {"query, 1 bind, 1 row", QStringLiteral("select echo :name"), true},
            {"execute, 1 bind", QStringLiteral("update t set a = :name"), false},
        };
        for (const Run& run : runs) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // Prepared once per run and each exec only rebinds :name, so the timed loop measures
            // round trips, not preparation.
            q.prepare(run.sql);
            // Fifty untimed executions with integer binds; their results are not checked.
            for (int i = 0; i < 50; ++i) { // warm-up
                q.bindValue(QStringLiteral(":name"), i);
                q.exec();
            }
            clock.restart();
            for (int i = 0; i < count; ++i) {
                // The bound text holds non-ASCII characters, so every statement carries them
                // through the pipe and JSON.
                q.bindValue(QStringLiteral(":name"), QStringLiteral("值 %1").arg(i));
                if (!q.exec()) {
                    std::fprintf(stderr, "statement failed: %s\n", qPrintable(q.lastError().text()));
                    return 1;
                }
                if (run.fetch)
                    q.next();
            }
            // Nanoseconds to microseconds per statement: 3,000,000,000 ns over 1000 statements
            // gives 3000.0 us.
            const double us = clock.nsecsElapsed() / 1e3 / count;
            std::printf("%-22s %8.1f us/statement over %d statements\n", run.label, us, count);
        }

        QSqlQuery big(db);
        big.setForwardOnly(true);
        clock.restart();
        // The timing covers exec and stepping through every row, which the loop below counts.
        big.exec(QStringLiteral("select rows 10000"));
        int rows = 0;
        while (big.next())
            ++rows;
        std::printf("10,000-row result (3 columns): %.1f ms for %d rows\n", clock.nsecsElapsed() / 1e6, rows);
        db.close();
    }
    // Called after the block has destroyed db and all queries; removing a connection that is still
    // in use makes Qt warn.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return 0;
}
