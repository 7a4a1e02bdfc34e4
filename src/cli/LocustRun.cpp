#include "LocustRun.h"

#include "core/frame/TextUtil.h"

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

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// A free port on 127.0.0.1 for the master (bound once, then released).
int FreePort()
{
#ifndef _WIN32
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
        ::close(fd);
        if (bound)
            return ntohs(addr.sin_port);
    }
#endif
    return 5557; // Locust's own default
}

std::optional<double> Millis(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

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

} // namespace

QString FindLocust()
{
    return QStandardPaths::findExecutable(QStringLiteral("locust"));
}

TLocustRunResult RunLocust(const TLocustRunRequest& request, const std::function<bool()>& interrupted)
{
    TLocustRunResult result;
    QTemporaryDir work;
    if (!work.isValid()) {
        result.Error = QStringLiteral("cannot create a temporary folder: %1").arg(work.errorString());
        return result;
    }
    const QString summaryPath = work.filePath(QStringLiteral("summary.json"));
    const QString port = QString::number(FreePort());

    QStringList masterArgs = {QStringLiteral("-f"),
                              request.ScriptPath,
                              QStringLiteral("--master"),
                              QStringLiteral("--master-bind-host"),
                              QStringLiteral("127.0.0.1"),
                              QStringLiteral("--master-bind-port"),
                              port,
                              QStringLiteral("--headless"),
                              QStringLiteral("--expect-workers"),
                              QString::number(request.Workers),
                              QStringLiteral("-u"),
                              QString::number(request.Users),
                              QStringLiteral("-r"),
                              QString::number(request.SpawnRate),
                              QStringLiteral("--only-summary"),
                              QStringLiteral("--loglevel"),
                              QStringLiteral("WARNING"),
                              QStringLiteral("--quorvane-summary"),
                              summaryPath};
    if (!request.CsvPath.isEmpty())
        masterArgs << QStringLiteral("--quorvane-csv") << request.CsvPath;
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
    master.setProcessChannelMode(QProcess::MergedChannels);
    master.setWorkingDirectory(work.path());
    master.start(request.Locust, masterArgs);
    if (!master.waitForStarted(10000)) {
        result.Error = QStringLiteral("cannot start %1: %2").arg(request.Locust, master.errorString());
        return result;
    }
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < request.Workers; ++i) {
        auto worker = std::make_unique<QProcess>();
        worker->setProcessChannelMode(QProcess::MergedChannels);
        worker->setWorkingDirectory(work.path());
        worker->start(request.Locust, workerArgs);
        workers.push_back(std::move(worker));
    }

    // The locustfile ends the run once every user has posted; a request is
    // bounded by the client's time limits, starting the swarm by minutes.
    QElapsedTimer waited;
    waited.start();
    const qint64 limitMs = 300000 + 120000 + qint64(request.Users) * 10;
    QByteArray masterOutput;
    while (!master.waitForFinished(100)) {
        masterOutput += master.readAll();
        if (masterOutput.size() > 64 * 1024)
            masterOutput = masterOutput.right(32 * 1024);
        for (auto& worker : workers)
            worker->readAll(); // the workers' own messages are not needed
        if (interrupted && interrupted()) {
            result.Interrupted = true;
            break;
        }
        if (waited.elapsed() > limitMs) {
            result.Error = QStringLiteral("the Locust run did not end within %1 s").arg(limitMs / 1000);
            break;
        }
    }
    masterOutput += master.readAll();
    Stop(master);
    for (auto& worker : workers) {
        // Workers leave by themselves when the master quits.
        if (!worker->waitForFinished(result.Interrupted ? 500 : 5000))
            Stop(*worker);
    }
    result.MasterExitCode = master.exitStatus() == QProcess::NormalExit ? master.exitCode() : -1;

    QFile summary(summaryPath);
    if (!summary.open(QIODevice::ReadOnly)) {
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
    const QJsonObject o = QJsonDocument::fromJson(summary.readAll()).object();
    result.Stats.RequestCount = o.value(QStringLiteral("requests")).toInteger();
    result.Stats.SuccessCount = o.value(QStringLiteral("succeeded")).toInteger();
    result.Stats.FailureCount = result.Stats.RequestCount - result.Stats.SuccessCount;
    result.Stats.ErrorCount = o.value(QStringLiteral("errors")).toInteger();
    result.Stats.MaxElapsed = o.value(QStringLiteral("max")).toString();
    result.Stats.MinElapsed = o.value(QStringLiteral("min")).toString();
    result.WallSeconds = o.value(QStringLiteral("wall_s")).toDouble();
    result.P50Ms = Millis(o.value(QStringLiteral("p50_ms")));
    result.P90Ms = Millis(o.value(QStringLiteral("p90_ms")));
    result.P99Ms = Millis(o.value(QStringLiteral("p99_ms")));
    for (const QJsonValue& entry : o.value(QStringLiteral("breakdown")).toArray()) {
        const QJsonArray pair = entry.toArray();
        result.Breakdown << qMakePair(pair.at(0).toString(), pair.at(1).toInteger());
    }
    result.Completed = true;
    return result;
}
