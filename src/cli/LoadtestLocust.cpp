#include "LoadtestLocust.h"

#include "LocustRun.h"
#include "core/db/ConnectionNames.h"
#include "core/frame/AppError.h"
#include "core/loadtest/ErrorBreakdown.h"
#include "core/loadtest/LocustScript.h"
#include "core/loadtest/TestPlanStore.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>

namespace {

constexpr int kMaxLocustWorkers = 256;
constexpr int kInterruptedExit = 130;

std::atomic<int> gLocustInterrupts{0};

extern "C" void OnLocustInterrupt(int)
{
    gLocustInterrupts.fetch_add(1);
}

QString Millis(const std::optional<double>& ms)
{
    return ms ? QString::number(*ms, 'f', 3) + QStringLiteral(" ms") : QStringLiteral("-");
}

} // namespace

bool LoadStoredPlan(const QString& storePath, const QString& name, TLoadTestPlan& plan, QString& error)
{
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
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            error = QStringLiteral("cannot open the local store %1: %2").arg(storePath, db.lastError().text());
        } else {
            try {
                TTestPlanStore store(db);
                if (const auto saved = store.ReadSavedPlan(name)) {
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
    return found;
}

int LoadtestOnLocust(const CliArgs& cli, const TLoadTestPlan& plan, int users, const QString& planName)
{
    const QString exportPath = cli.value(QStringLiteral("locust-export"));
    const bool run = cli.has(QStringLiteral("locust-workers"));
    if (cli.has(QStringLiteral("log")))
        return UsageError(
            QStringLiteral("--log is not available with Locust: the request lines stay with the workers; use --csv"));

    int workers = 0;
    if (run) {
        bool numeric = false;
        const QString text = cli.value(QStringLiteral("locust-workers"));
        workers = text.trimmed().toInt(&numeric);
        if (!numeric || workers < 1 || workers > kMaxLocustWorkers)
            return UsageError(QStringLiteral("--locust-workers must be a whole number from 1 to %1, not \"%2\"")
                                  .arg(kMaxLocustWorkers)
                                  .arg(text));
    }
    int spawnRate = users;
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
        locust = FindLocust();
        if (locust.isEmpty())
            return UsageError(kLocustMissingText);
    }

    QTemporaryDir work;
    QString scriptPath = exportPath;
    if (scriptPath.isEmpty()) {
        if (!work.isValid())
            return UsageError(QStringLiteral("cannot create a temporary folder: %1").arg(work.errorString()));
        scriptPath = work.filePath(QStringLiteral("plan.py"));
    }
    TLocustScriptOptions options;
    options.Users = users;
    options.PlanName = planName;
    options.FileName = QFileInfo(scriptPath).fileName();
    try {
        WriteLocustScript(scriptPath, plan, options);
    } catch (const AppError& e) {
        return UsageError(e.message());
    }
    if (!run) {
        Err(QStringLiteral("quorvane-cli: wrote %1 (%2 users); run it with:\n"
                           "  locust -f %3 --headless -u %2 -r %2\n"
                           "or on several machines:\n"
                           "  locust -f %3 --master --headless --expect-workers N -u %2 -r %2\n"
                           "  locust -f %3 --worker --master-host MASTER-HOST\n")
                .arg(scriptPath)
                .arg(users)
                .arg(options.FileName));
        return 0;
    }

    TLocustRunRequest request;
    request.Locust = locust;
    request.ScriptPath = QFileInfo(scriptPath).absoluteFilePath();
    request.Users = users;
    request.Workers = workers;
    request.SpawnRate = spawnRate;
    request.CsvPath = csvPath.isEmpty() ? QString() : QFileInfo(csvPath).absoluteFilePath();

    gLocustInterrupts.store(0);
    auto previous = std::signal(SIGINT, OnLocustInterrupt);
    Err(QStringLiteral("quorvane-cli: Locust: a master and %1 workers on 127.0.0.1, %2 users\n")
            .arg(workers)
            .arg(users));
    const TLocustRunResult result = RunLocust(request, [] { return gLocustInterrupts.load() > 0; });
    std::signal(SIGINT, previous);

    if (result.Interrupted)
        Err(QStringLiteral("quorvane-cli: 已中断: Locust 已停止.\n"));
    if (!result.Completed) {
        if (!result.Error.isEmpty())
            Err(QStringLiteral("quorvane-cli: %1\n").arg(result.Error));
        return result.Interrupted ? kInterruptedExit : 1;
    }
    const TRunStatsSnapshot& s = result.Stats;
    Out(StatusText(s) + QLatin1Char('\n'));
    Out(MaxTimerText(s) + QLatin1Char('\n'));
    Out(MinTimerText(s) + QLatin1Char('\n'));
    Out(QStringLiteral("wall time: %1 s\n").arg(result.WallSeconds, 0, 'f', 3));
    Out(QStringLiteral("requests/s: %1\n")
            .arg(result.WallSeconds > 0 ? double(s.RequestCount) / result.WallSeconds : 0.0, 0, 'f', 1));
    Out(QStringLiteral("latency p50: %1  p90: %2  p99: %3\n")
            .arg(Millis(result.P50Ms), Millis(result.P90Ms), Millis(result.P99Ms)));
    std::vector<TErrorBreakdown::Entry> entries;
    for (const auto& [text, count] : result.Breakdown)
        entries.push_back({text, count});
    for (const QString& line : TErrorBreakdown::LinesOf(std::move(entries)))
        Out(line + QLatin1Char('\n'));
    if (result.Interrupted)
        return kInterruptedExit;
    if (s.RequestCount < users) {
        Err(QStringLiteral("quorvane-cli: %1 requests still unfinished\n").arg(users - s.RequestCount));
        return 1;
    }
    return 0;
}
