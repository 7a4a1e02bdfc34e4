#include "LocustRun.h"

#include "LocustProcess.h"
#include "core/base/TextUtil.h"
#include "core/loadtest/HttpClient.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

namespace {

// A percentile counts only when it is a JSON number; null or a missing key gives no value, which
// keeps "unknown" apart from 0 ms.
std::optional<double> Millis(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

// A graceful end first: terminate() and up to 5 s to exit, then kill() with 2 s more. A process
// already gone is left alone.
void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate(); // Locust stops its users and quits on SIGTERM
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

// Used for EndNow: no grace period, straight to kill() and a 2 s wait.
void KillNow(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(2000);
}

// The master's counts so far (RunStats' figures), from its JSON.
TRunStatsSnapshot Snapshot(const QJsonObject& o)
{
    TRunStatsSnapshot s;
    // toInteger() on a missing key gives 0, so a partial progress file yields zero counts rather
    // than an error.
    s.RequestCount = o.value(QStringLiteral("requests")).toInteger();
    s.SuccessCount = o.value(QStringLiteral("succeeded")).toInteger();
    // Failures are derived, not read: every counted request that did not succeed. For example, 100
    // requests with 93 succeeded give 7.
    s.FailureCount = s.RequestCount - s.SuccessCount;
    s.ErrorCount = o.value(QStringLiteral("errors")).toInteger();
    s.MaxElapsed = o.value(QStringLiteral("max")).toString();
    s.MinElapsed = o.value(QStringLiteral("min")).toString();
    return s;
}

} // namespace

QString FindLocust()
{
    return QStandardPaths::findExecutable(QStringLiteral("locust"));
}

// Worked example with 1000 users at 100 per second: spawnMs = 1000*1000/100 = 10000, so the limit
// is 60000 + 10000 + totalTimeoutMs + 2000 ms. std::max keeps a spawn rate of 0 from dividing by
// zero.
qint64 LocustRunLimitMs(int users, int spawnRate)
{
    const THttpLimits limits;
    const qint64 spawnMs = qint64(users) * 1000 / std::max(1, spawnRate);
    // Starting Python, the workers connecting, and one request per user
    // bounded by the client's limit; a worker's own start of many users.
    return 60000 + spawnMs + limits.totalTimeoutMs + qint64(users) * 2;
}

TLocustRunResult RunLocust(const TLocustRunRequest& request, const std::function<ELocustControl()>& control,
                           const std::function<void(const TRunStatsSnapshot&)>& progress)
{
    TLocustRunResult result;
    result.Planned = request.Users;
    // QTemporaryDir deletes the folder and all its files when `work` leaves scope, on every
    // return. That is why the CSV is read into memory before returning.
    QTemporaryDir work;
    if (!work.isValid()) {
        result.Error = QStringLiteral("cannot create a temporary folder: %1").arg(work.errorString());
        return result;
    }
    const QString summaryPath = work.filePath(QStringLiteral("summary.json"));
    const QString progressPath = work.filePath(QStringLiteral("progress.json"));
    const QString stopPath = work.filePath(QStringLiteral("stop"));
    // One port for both sides: the master binds it and every worker connects to it.
    const QString port = QString::number(FreeLocustPort());

    QStringList masterArgs = {
        QStringLiteral("-f"), request.ScriptPath, QStringLiteral("--master"), QStringLiteral("--master-bind-host"),
        QStringLiteral("127.0.0.1"), QStringLiteral("--master-bind-port"), port, QStringLiteral("--headless"),
        QStringLiteral("--expect-workers"), QString::number(request.Workers), QStringLiteral("-u"),
        QString::number(request.Users), QStringLiteral("-r"), QString::number(request.SpawnRate),
        // A lost worker's users not yet started go to the others.
        QStringLiteral("--enable-rebalancing"), QStringLiteral("--only-summary"), QStringLiteral("--loglevel"),
        QStringLiteral("WARNING"), QStringLiteral("--quorvane-summary"), summaryPath,
        QStringLiteral("--quorvane-progress"), progressPath, QStringLiteral("--quorvane-stop-file"), stopPath};
    // The master writes the rows into the work folder; the caller puts them
    // in place whole (an old file is never cut by a full disk).
    const QString csvPath = work.filePath(QStringLiteral("rows.csv"));
    if (request.WantCsv)
        masterArgs << QStringLiteral("--quorvane-csv") << csvPath;
    const QStringList workerArgs = {QStringLiteral("-f"),
                                    request.ScriptPath,
                                    QStringLiteral("--worker"),
                                    QStringLiteral("--master-host"),
                                    QStringLiteral("127.0.0.1"),
                                    QStringLiteral("--master-port"),
                                    port,
                                    QStringLiteral("--loglevel"),
                                    QStringLiteral("WARNING")};

    QProcess master;
    // Merging stderr into stdout lets the error text below include whatever the master printed on
    // either stream.
    master.setProcessChannelMode(QProcess::MergedChannels);
    master.setWorkingDirectory(work.path());
    StartAsChild(master);
    master.start(request.Locust, masterArgs);
    // On this failure no worker has been started yet, so there is nothing to stop.
    if (!master.waitForStarted(10000)) {
        result.Error = QStringLiteral("cannot start %1: %2").arg(request.Locust, master.errorString());
        return result;
    }
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < request.Workers; ++i) {
        auto worker = std::make_unique<QProcess>();
        worker->setProcessChannelMode(QProcess::MergedChannels);
        worker->setWorkingDirectory(work.path());
        StartAsChild(*worker);
        worker->start(request.Locust, workerArgs);
        workers.push_back(std::move(worker));
    }

    QElapsedTimer waited;
    waited.start();
    const qint64 limitMs = LocustRunLimitMs(request.Users, request.SpawnRate);
    QByteArray masterOutput;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    bool endedNow = false;
    // waitForFinished(100) is the poll interval: `control` is asked about ten times a second, as
    // the header promises.
    while (!master.waitForFinished(100)) {
        masterOutput += master.readAll();
        // Only a tail is kept: past 64 KB the buffer drops to its last 32 KB, so a chatty master
        // cannot grow memory without bound.
        if (masterOutput.size() > 64 * 1024)
            masterOutput = masterOutput.right(32 * 1024);
        for (auto& worker : workers)
            worker->readAll(); // the workers' own messages are not needed
        const ELocustControl asked = control ? control() : ELocustControl::Continue;
        if (asked == ELocustControl::EndNow) {
            result.Interrupted = true;
            endedNow = true;
            break;
        }
        // The `!result.Interrupted` test makes the stop file be created once, however often Stop
        // is asked, and a later EndNow still breaks out.
        if (asked == ELocustControl::Stop && !result.Interrupted) {
            // The master hands out no more numbers and ends once the
            // started requests are counted.
            result.Interrupted = true;
            QFile stop(stopPath);
            // Only the file's creation matters here; nothing is written into it.
            stop.open(QIODevice::WriteOnly);
        }
        // A missing, half-written or non-object progress file is skipped until the next read 500
        // ms later.
        if (progress && sinceProgress.elapsed() >= 500) {
            sinceProgress.restart();
            QFile file(progressPath);
            if (file.open(QIODevice::ReadOnly)) {
                const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
                if (doc.isObject())
                    progress(Snapshot(doc.object()));
            }
        }
        // On timeout the loop leaves and the normal Stop path below ends master and workers.
        if (waited.elapsed() > limitMs) {
            result.Error = QStringLiteral("the Locust run did not end within %1 s").arg(limitMs / 1000);
            break;
        }
    }
    // Collects what the master wrote after the last poll.
    masterOutput += master.readAll();
    if (endedNow) {
        KillNow(master);
        for (auto& worker : workers)
            KillNow(*worker);
    } else {
        Stop(master);
        for (auto& worker : workers) {
            // Workers leave by themselves when the master quits.
            if (!worker->waitForFinished(5000))
                Stop(*worker);
        }
    }
    // A crash or kill is reported as -1 rather than whatever exit code Qt holds.
    result.MasterExitCode = master.exitStatus() == QProcess::NormalExit ? master.exitCode() : -1;

    QFile summary(summaryPath);
    // After EndNow the summary is never read, even if present, so the result is not Completed.
    if (endedNow || !summary.open(QIODevice::ReadOnly)) {
        // An interrupt or timeout already explains the missing figures; only an unexplained end
        // gets the master's own output as the error.
        if (result.Error.isEmpty() && !result.Interrupted) {
            // The child's own lines, shown with their control characters escaped.
            QStringList lines = QString::fromUtf8(masterOutput).trimmed().split(QLatin1Char('\n')).mid(-8);
            for (QString& line : lines)
                line = EscapeControls(line);
            const QString tail = lines.join(QLatin1Char('\n'));
            result.Error = QStringLiteral("the Locust master ended (exit code %1) without figures%2")
                               .arg(result.MasterExitCode)
                               .arg(tail.isEmpty() ? QString() : QStringLiteral(":\n") + tail);
        }
        return result;
    }
    // A summary that is not a JSON object gives an empty object, so each field falls back to its
    // default: 0, with Planned falling back to request.Users.
    const QJsonObject o = QJsonDocument::fromJson(summary.readAll()).object();
    result.Stats = Snapshot(o);
    result.Planned = o.value(QStringLiteral("planned")).toInteger(request.Users);
    result.Sent = o.value(QStringLiteral("sent")).toInteger();
    result.Counted = o.value(QStringLiteral("counted")).toInteger();
    result.WallSeconds = o.value(QStringLiteral("wall_s")).toDouble();
    result.P50Ms = Millis(o.value(QStringLiteral("p50_ms")));
    result.P90Ms = Millis(o.value(QStringLiteral("p90_ms")));
    result.P99Ms = Millis(o.value(QStringLiteral("p99_ms")));
    // Each entry is a [text, count] pair; an entry that is not an array adds empty text with count
    // 0.
    for (const QJsonValue& entry : o.value(QStringLiteral("breakdown")).toArray()) {
        const QJsonArray pair = entry.toArray();
        result.Breakdown << qMakePair(pair.at(0).toString(), pair.at(1).toInteger());
    }
    if (request.WantCsv) {
        QFile rows(csvPath);
        if (rows.open(QIODevice::ReadOnly))
            result.Csv = rows.readAll();
        else
            result.CsvError = QStringLiteral("the Locust master wrote no CSV rows: %1").arg(rows.errorString());
    }
    // Set only once the summary was read; a CSV read failure goes into CsvError and does not undo
    // it.
    result.Completed = true;
    return result;
}
