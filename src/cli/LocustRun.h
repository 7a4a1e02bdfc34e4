#pragma once
// quorvane-cli loadtest --locust-workers N: a plan's locustfile run on
// Locust's distributed engine on this machine, a master and N worker
// processes on 127.0.0.1, and the master's figures read back so that the
// command prints the same summary as a local run.

#include "core/loadtest/RunStats.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// The text shown when the `locust` command cannot be found.
inline const QString kLocustMissingText =
    QStringLiteral("需要 Locust: apt install python3-locust 或 pip install locust");

// The `locust` command on PATH; empty when there is none.
QString FindLocust();

struct TLocustRunRequest {
    QString Locust;     // the locust command (FindLocust())
    QString ScriptPath; // the locustfile
    int Users = 1;
    int Workers = 1;
    int SpawnRate = 1; // users started per second
    QString CsvPath;   // empty: no CSV
};

struct TLocustRunResult {
    bool Completed = false;   // the master ended and left its figures
    bool Interrupted = false; // stopped by `interrupted`
    QString Error;            // why there are no figures
    int MasterExitCode = -1;
    TRunStatsSnapshot Stats;
    double WallSeconds = 0;
    std::optional<double> P50Ms, P90Ms, P99Ms;
    QList<QPair<QString, qint64>> Breakdown; // error text and count, largest first
};

// Starts the master and the workers, waits until the master ends (the
// locustfile ends the run once every user has posted) or `interrupted`
// returns true (then the swarm is stopped), and reads the master's figures.
TLocustRunResult RunLocust(const TLocustRunRequest& request, const std::function<bool()>& interrupted);
