/*
 * Runs a load-test plan through Locust and reads saved plans from the local SQLite store.
 * LoadStoredPlan opens the store read-only under its own connection name, replaces the caller's
 * plan with the saved one, and removes the connection again. LoadtestOnLocust checks the options,
 * writes the Locust script, and stops there when only exporting. When --locust-workers is given it
 * first checks memory, the Locust program and the host, then runs the script with signal handlers
 * that count interrupts. A control callback passed to RunLocust turns that count into continue,
 * stop or end, and the handlers are restored before the figures and exit code are produced.
 */
#include "LoadtestLocust.h"

#include "LoadtestProgress.h"
#include "LocustRun.h"
#include "core/base/AppError.h"
#include "core/base/FileSet.h"
#include "core/db/ConnectionNames.h"
#include "core/loadtest/ErrorBreakdown.h"
#include "core/loadtest/HostResolver.h"
#include "core/loadtest/LocustScript.h"
#include "core/loadtest/RunFigures.h"
#include "core/loadtest/TestPlanStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <csignal>

namespace {

// --locust-workers is accepted only from 1 up to this bound.
constexpr int kMaxLocustWorkers = 256;
// 128 plus SIGINT, the shell's usual status for a run ended by Ctrl-C, used for any interrupted
// run.
constexpr int kInterruptedExit = 130;
constexpr int kDefaultSpawnPerWorker = 100;
// Measured with Debian's Locust 2.12.1: a worker process starts at about
// 70 MB and holds about 20 KB per user; counted with room for the answers
// in flight.
constexpr qint64 kBytesPerLocustUser = 64 * 1024;
// Counted once per worker and once for the master, hence workers + 1 below.
constexpr qint64 kBytesPerLocustProcess = 100 * 1024 * 1024;
// Only the threshold of a warning; more users per worker are still run.
constexpr int kUsersPerLocalWorker = 5000;

// MemAvailable of /proc/meminfo in MB; 0 when unknown.
qint64 AvailableMemoryMb()
{
    // An unreadable file gives 0, so the memory check is skipped, not failed.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return 0;
}

// Written only by the signal handler and read by the control callback; it is reset to 0 before
// each run.
std::atomic<int> gLocustInterrupts{0};

extern "C" void OnLocustInterrupt(int)
{
    gLocustInterrupts.fetch_add(1);
}

// 12.5 becomes "12.500 ms"; a percentile with no value prints "-".
QString Millis(const std::optional<double>& ms)
{
    return ms ? QString::number(*ms, 'f', 3) + QStringLiteral(" ms") : QStringLiteral("-");
}

} // namespace

bool LoadStoredPlan(const QString& storePath, const QString& name, TLoadTestPlan& plan, QString& error)
{
    // Also keeps SQLite from creating a new empty file; a directory gets its own message.
    if (!QFileInfo(storePath).isFile()) {
        error = QFileInfo::exists(storePath) ? QStringLiteral("the local store %1 is not a file").arg(storePath)
                                             : QStringLiteral("the local store %1 does not exist").arg(storePath);
        return false;
    }
    const QString connection = QStringLiteral("quorvane-cli-plan");
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(storePath);
        // Reading a plan never writes to the store.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            error = QStringLiteral("cannot open the local store %1: %2").arg(storePath, db.lastError().text());
        } else {
            try {
                TTestPlanStore store(db);
                if (const auto saved = store.ReadSavedPlan(name)) {
                    // The caller's SuccessText is carried over into the plan read from the store.
                    plan = TTestPlanStore::RunPlan(saved->Plan->URL, saved->Params, plan.SuccessText);
                    found = true;
                } else {
                    error = QStringLiteral("no saved plan named \"%1\" in %2").arg(name, storePath);
                }
            } catch (const AppError& e) {
                error = QStringLiteral("reading the plan from %1 failed: %2").arg(storePath, e.message());
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    // False on every failure path, each of which has set `error`.
    return found;
}

int LoadtestOnLocust(const CliArgs& cli, const TLoadTestPlan& plan, int users, const QString& planName)
{
    const QString exportPath = cli.value(QStringLiteral("locust-export"));
    const bool run = cli.has(QStringLiteral("locust-workers"));
    // Rejected before any other option is checked.
    if (cli.has(QStringLiteral("log")))
        return UsageError(
            QStringLiteral("--log is not available with Locust: the request lines stay with the workers; use --csv"));

    int workers = 0;
    if (run) {
        bool numeric = false;
        const QString text = cli.value(QStringLiteral("locust-workers"));
        // Surrounding spaces are ignored: " 4 " gives 4.
        workers = text.trimmed().toInt(&numeric);
        if (!numeric || workers < 1 || workers > kMaxLocustWorkers)
            return UsageError(QStringLiteral("--locust-workers must be a whole number from 1 to %1, not \"%2\"")
                                  .arg(kMaxLocustWorkers)
                                  .arg(text));
    }
    // By default each worker starts kDefaultSpawnPerWorker users a second,
    // the rate Locust itself advises; starting tens of thousands at once
    // makes the first answers wait for the whole start.
    int spawnRate = std::min(users, kDefaultSpawnPerWorker * std::max(1, workers));
    // Without --spawn-rate, 50 users on 4 workers give min(50, 400) = 50; when only exporting,
    // workers is 0 and counts as 1, so the rate is at most 100. An explicit value has no upper
    // bound.
    if (cli.has(QStringLiteral("spawn-rate"))) {
        bool numeric = false;
        const QString text = cli.value(QStringLiteral("spawn-rate"));
        spawnRate = text.trimmed().toInt(&numeric);
        if (!numeric || spawnRate < 1)
            return UsageError(
                QStringLiteral("--spawn-rate must be a whole number of users per second, not \"%1\"").arg(text));
    }
    const QString csvPath = cli.value(QStringLiteral("csv")); // checked by the caller
    QString locust;
    if (run) {
        // What the workers will hold must fit into this machine's memory.
        const qint64 neededMb =
            (qint64(users) * kBytesPerLocustUser + qint64(workers + 1) * kBytesPerLocustProcess) / (1024 * 1024);
        // For 10000 users on 4 workers: 10000 × 64 KB is 625 MB and 5 × 100 MB is 500 MB, so 1125
        // MB are needed.
        const qint64 availableMb = AvailableMemoryMb();
        if (availableMb > 0 && neededMb > availableMb)
            return UsageError(QStringLiteral("%1 Locust users on %2 local workers need about %3 MB; this machine has "
                                             "%4 MB available. Use fewer --threads, or --locust-export and workers "
                                             "on several machines")
                                  .arg(users)
                                  .arg(workers)
                                  .arg(neededMb)
                                  .arg(availableMb));
        // The Locust program and the host are checked only for a local run.
        locust = FindLocust();
        if (locust.isEmpty())
            return UsageError(kLocustMissingText);
        // A host that does not resolve ends the run before Locust starts, as
        // a local run ends (an exported file may run elsewhere: not checked).
        try {
            ResolveUrlHost(plan.URL);
        } catch (const AppError& e) {
            Err(QStringLiteral("quorvane-cli: %1\n").arg(e.message()));
            return 1;
        }
        // For example 12000 users on 2 workers exceed 10000 and warn, but the run goes on.
        if (users > workers * kUsersPerLocalWorker)
            Err(QStringLiteral("quorvane-cli: warning: %1 users on %2 local workers: one worker process (one core) "
                               "keeps up with about %3; more --locust-workers spread them\n")
                    .arg(users)
                    .arg(workers)
                    .arg(kUsersPerLocalWorker));
    }

    // The folder and the script in it are removed when the function returns; it is only checked
    // when there is no export path.
    QTemporaryDir work;
    QString scriptPath = exportPath;
    if (scriptPath.isEmpty()) {
        if (!work.isValid())
            return UsageError(QStringLiteral("cannot create a temporary folder: %1").arg(work.errorString()));
        scriptPath = work.filePath(QStringLiteral("plan.py"));
    }
    TLocustScriptOptions options;
    options.Users = users;
    options.SpawnRate = spawnRate;
    options.PlanName = planName;
    // The printed commands name the script by this bare name, without its folder.
    options.FileName = QFileInfo(scriptPath).fileName();
    try {
        WriteLocustScript(scriptPath, plan, options);
    } catch (const AppError& e) {
        return UsageError(e.message());
    }
    // Export only: the script is written and nothing runs.
    if (!run) {
        Err(QStringLiteral("quorvane-cli: wrote %1 (%2 users); run it with:\n"
                           "  locust -f %3 --headless -u %2 -r %4\n"
                           "or on several machines:\n"
                           "  locust -f %3 --master --headless --expect-workers N -u %2 -r %4\n"
                           "  locust -f %3 --worker --master-host MASTER-HOST\n")
                .arg(scriptPath)
                .arg(users)
                .arg(options.FileName)
                .arg(spawnRate));
        return 0;
    }

    TLocustRunRequest request;
    request.Locust = locust;
    // RunLocust gets the absolute path whether the script sits in the temporary folder or at the
    // export path.
    request.ScriptPath = QFileInfo(scriptPath).absoluteFilePath();
    request.Users = users;
    request.Workers = workers;
    request.SpawnRate = spawnRate;
    request.WantCsv = cli.has(QStringLiteral("csv"));

    // Ctrl-C, SIGTERM and SIGHUP alike: the first starts no more requests
    // and waits for the started ones, the second ends the run at once. The
    // temporary folders go in either case.
    gLocustInterrupts.store(0);
    // The previous handlers are kept and restored once RunLocust returns.
    const auto previousInt = std::signal(SIGINT, OnLocustInterrupt);
    const auto previousTerm = std::signal(SIGTERM, OnLocustInterrupt);
    const auto previousHup = std::signal(SIGHUP, OnLocustInterrupt);
    Err(QStringLiteral("quorvane-cli: Locust: a master and %1 workers on 127.0.0.1, %2 users\n")
            .arg(workers)
            .arg(users));
    LoadtestProgress progress(users, StderrIsTerminal());
    QElapsedTimer wall;
    wall.start();
    bool stopAnnounced = false;
    // Called by RunLocust: two or more interrupts end the run, one stops it, and the stop notice
    // is printed only the first time.
    const auto control = [&] {
        const int interrupts = gLocustInterrupts.load();
        if (interrupts >= 2) {
            progress.BreakLine();
            Err(QStringLiteral("quorvane-cli: 再次中断: 立即退出.\n"));
            return ELocustControl::EndNow;
        }
        if (interrupts == 1) {
            if (!stopAnnounced) {
                stopAnnounced = true;
                progress.BreakLine();
                Err(QStringLiteral(
                    "quorvane-cli: 已中断: 不再启动新的线程, 等待已启动的请求结束 (再按 Ctrl-C 立即退出).\n"));
            }
            return ELocustControl::Stop;
        }
        return ELocustControl::Continue;
    };
    const TLocustRunResult result =
        RunLocust(request, control, [&](const TRunStatsSnapshot& s) { progress.Show(s, wall.elapsed()); });
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    std::signal(SIGHUP, previousHup);

    // An incomplete run prints its error if any and exits with 130 when interrupted, otherwise 1.
    if (!result.Completed) {
        progress.BreakLine();
        if (!result.Error.isEmpty())
            Err(QStringLiteral("quorvane-cli: %1\n").arg(result.Error));
        return result.Interrupted ? kInterruptedExit : 1;
    }
    const TRunStatsSnapshot& s = result.Stats;
    progress.Finish(s);
    int exitCode = 0;
    // A CSV error reported by the run is handled like a failed write: exit code 2, yet the figures
    // below are still printed.
    if (request.WantCsv) {
        // Whole or not at all, as after a local run: a full disk leaves the old file.
        try {
            if (!result.CsvError.isEmpty())
                throw AppError(result.CsvError);
            WriteFileWhole(csvPath, result.Csv);
        } catch (const AppError& e) {
            Err(QStringLiteral("quorvane-cli: %1\n").arg(e.message()));
            exitCode = 2;
        }
    }
    Out(StatusText(s) + QLatin1Char('\n'));
    Out(MaxTimerText(s) + QLatin1Char('\n'));
    Out(MinTimerText(s) + QLatin1Char('\n'));
    Out(QStringLiteral("wall time: %1 s\n").arg(result.WallSeconds, 0, 'f', 3));
    // 5000 requests over 12.5 s give 400.0; a wall time of 0 gives 0.0 instead of dividing.
    Out(QStringLiteral("requests/s: %1\n")
            .arg(result.WallSeconds > 0 ? double(s.RequestCount) / result.WallSeconds : 0.0, 0, 'f', 1));
    Out(QStringLiteral("latency p50: %1  p90: %2  p99: %3\n")
            .arg(Millis(result.P50Ms), Millis(result.P90Ms), Millis(result.P99Ms)));
    if (result.Interrupted)
        Out(RunEndText(true, result.Counted, users) + QLatin1Char('\n'));
    std::vector<TErrorBreakdown::Entry> entries;
    // The breakdown pairs become entries for LinesOf.
    for (const auto& [text, count] : result.Breakdown)
        entries.push_back({text, count});
    for (const QString& line : TErrorBreakdown::LinesOf(std::move(entries)))
        Out(line + QLatin1Char('\n'));
    // An interrupt (130) wins over a CSV failure (2), which wins over a count mismatch (1).
    if (result.Interrupted)
        return kInterruptedExit;
    if (exitCode != 0)
        return exitCode;
    // For 1000 planned requests with 1000 sent and 998 counted, the run exits with 1.
    if (result.Counted != users || result.Sent != users) {
        // A lost worker's requests, or numbers no worker took: never a success.
        Err(QStringLiteral("quorvane-cli: planned %1 requests, sent %2, counted %3\n")
                .arg(users)
                .arg(result.Sent)
                .arg(result.Counted));
        return 1;
    }
    return 0;
}
