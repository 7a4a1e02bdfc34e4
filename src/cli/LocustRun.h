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
    int SpawnRate = 1;    // users started per second
    bool WantCsv = false; // the rows as CSV in TLocustRunResult::Csv
};

// What the caller's `control` callback asks of a running swarm.
enum class ELocustControl {
    Continue,
    Stop,   // start no more requests; the started ones finish and are counted
    EndNow, // end master and workers at once
};

struct TLocustRunResult {
    bool Completed = false;   // the master ended and left its figures
    bool Interrupted = false; // stopped through `control`
    QString Error;            // why there are no figures
    int MasterExitCode = -1;
    // The master hands each request its number: `Sent` numbers went out,
    // `Counted` requests came back with their outcome (never more than
    // `Planned`; a worker lost with requests in flight leaves Counted < Sent).
    std::int64_t Planned = 0, Sent = 0, Counted = 0;
    TRunStatsSnapshot Stats;
    double WallSeconds = 0;
    std::optional<double> P50Ms, P90Ms, P99Ms;
    QList<QPair<QString, qint64>> Breakdown; // error text and count, largest first
    QByteArray Csv;                          // the whole CSV file (WantCsv), as the master wrote it
    QString CsvError;                        // why there is none
};

// Starts the master and the workers, waits until the master ends (the
// locustfile ends the run once every number has been handed out and counted,
// or no worker can take one any more) and reads the master's figures.
// `control` is asked about ten times a second; `progress` gets the master's
// counts as the workers' rows arrive. The children are in a process group of
// their own (a Ctrl-C on the terminal reaches only this process, which
// decides) and die with this process.
TLocustRunResult RunLocust(const TLocustRunRequest& request, const std::function<ELocustControl()>& control,
                           const std::function<void(const TRunStatsSnapshot&)>& progress = {});

// How long a run of `users` requests may take before it is given up: the
// swarm's start, every user's start at `spawnRate` per second, and the
// longest request.
qint64 LocustRunLimitMs(int users, int spawnRate);
