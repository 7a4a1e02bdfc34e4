/*
 * Runs the Node.js helper process and speaks its line protocol: each request is one JSON line
 * written to stdin, and each answer is one JSON line read back from stdout with the same id. A
 * single spare process, kept in a function-local static, can be started early by
 * PrestartOracleHelper; Start() adopts it when the node path, script and client folder match and
 * it lives in the owner's thread. Free functions build statement requests (operation, SQL with
 * numbered placeholders, JSON binds) and read answers back into columns and rows. Every read is
 * bounded by a time limit and a size limit, and a dead helper's stderr tail goes into the error
 * text.
 */
#include "OracleBridgeHelper.h"

#include "core/base/AppPaths.h"
#include "core/base/Platform.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTime>

namespace {

// "512 MB", "64 KB", "100 B": a size for a message.
QString SizeText(qsizetype bytes)
{
    // Whole megabytes or kilobytes keep their unit; anything else falls back to bytes.
    // 512*1024*1024 gives "512 MB", while 1536 gives "1536 B".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 B").arg(bytes);
}

// A helper started ahead of its connection by PrestartOracleHelper(), and
// the command it runs. At most one; the next open() with the same command
// takes it.
struct SpareHelper {
    QPointer<QProcess> process;
    QString node, script, clientDir;
};

// Function-local static, so the spare exists from its first use and is shared by every caller.
SpareHelper& Spare()
{
    static SpareHelper spare;
    return spare;
}

// Ends the spare helper (closing its input makes it exit) without waiting.
void DropSpare()
{
    // The slot is emptied first, so nothing can adopt the process while it is being ended.
    QProcess* process = Spare().process;
    Spare() = SpareHelper();
    if (!process)
        return;
    // A process that has already ended is deleted later, through the event loop, rather than right
    // away.
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // A running process is deleted once it has finished, so DropSpare itself never blocks.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->closeWriteChannel();
}

// The helper's process setup: its working folder, and the Instant Client
// folder first on the library path when one is set.
void PrepareHelperProcess(QProcess* process, const QString& script, const QString& clientDir)
{
    // Keeps stderr out of stdout, so diagnostics cannot mix into the JSON answer lines; GoneText
    // reads stderr separately.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    if (!clientDir.isEmpty()) {
        // Instant Client's libraries load each other through the library
        // path, which must be in place when the process starts.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString variable = Platform::LibraryPathVariable();
        const QChar separator = QDir::listSeparator();
        const QString dir = QDir::toNativeSeparators(clientDir);
        const QString old = env.value(variable);
        // The client folder goes in front of any old value: an old /usr/lib becomes <dir>:/usr/lib
        // on Linux.
        env.insert(variable, old.isEmpty() ? dir : dir + separator + old);
        process->setProcessEnvironment(env);
    }
    // The helper runs in its script's folder, which is where the script's own files sit beside it.
    process->setWorkingDirectory(QFileInfo(script).absolutePath());
}

// An empty setting searches PATH for node; that search gives an empty string when node is not
// found, which both callers check.
QString NodeExecutable(const QString& configured)
{
    return configured.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("node")) : configured;
}

} // namespace

QString DefaultOracleBridgeScript()
{
    QString dir = AppDir();
    // With no AppDir the executable's folder is used, or, without a QCoreApplication, the current
    // folder.
    if (dir.isEmpty())
        dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() + u'/' : QDir::currentPath() + u'/';
    // Beside the executable in the build tree and in a portable copy; in the
    // install prefix's lib/quorvane when installed.
    const QString beside = QDir::cleanPath(dir + QStringLiteral("oracle-bridge/bridge.js"));
    const QString installed = QDir::cleanPath(dir + QStringLiteral("../lib/quorvane/oracle-bridge/bridge.js"));
    // The installed path is chosen only when no script sits beside the executable and the
    // installed one exists; otherwise the path beside the executable is returned, even when it is
    // missing.
    return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? installed : beside;
}

// The first item whose trimmed key matches wins. An item starting with '=' is skipped, and
// everything after the first '=' is the value, so a value may itself contain '='.
QString OracleBridgeOption(const QStringList& options, const QString& key)
{
    for (const QString& raw : options) {
        const qsizetype eq = raw.indexOf(u'=');
        if (eq > 0 && raw.left(eq).trimmed() == key)
            return raw.mid(eq + 1).trimmed();
    }
    return {};
}

void PrestartOracleHelper(const QString& connectOptions, const QString& clientDir)
{
    const QStringList options = connectOptions.split(u';', Qt::SkipEmptyParts);
    const QString node = NodeExecutable(OracleBridgeOption(options, QStringLiteral("QORACLEBRIDGE_NODE")));
    QString script = OracleBridgeOption(options, QStringLiteral("QORACLEBRIDGE_SCRIPT"));
    if (script.isEmpty())
        script = DefaultOracleBridgeScript();
    const SpareHelper& spare = Spare();
    // A spare that is running the same command is kept as it stands; calling this again with the
    // same settings starts nothing.
    if (spare.process && spare.process->state() != QProcess::NotRunning && spare.node == node && spare.script == script
        && spare.clientDir == clientDir)
        return;
    DropSpare();
    // Nothing to start: open() reports what is missing.
    if (node.isEmpty() || !QFileInfo::exists(script) || !QCoreApplication::instance())
        return;
    // Owned by the application: a spare never used ends with the program.
    auto* process = new QProcess(QCoreApplication::instance());
    PrepareHelperProcess(process, script, clientDir);
    process->start(node, {script});
    Spare() = SpareHelper{process, node, script, clientDir};
}

// Returns 0 when there is no spare or it has ended.
qint64 PrestartedOracleHelperPid()
{
    const SpareHelper& spare = Spare();
    return spare.process && spare.process->state() != QProcess::NotRunning ? spare.process->processId() : 0;
}

// ---------------------------------------------------------------- statements

QString LeadingKeyword(const QString& sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace() || c == u'(') {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype nl = sql.indexOf(u'\n', i);
            i = nl < 0 ? n : nl + 1;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && sql.at(j).isLetter())
        ++j;
    return sql.mid(i, j - i).toLower();
}

// Rewrites each '?' outside single quotes as :1, :2, ... in order. "a = ? and b = '?' and c = ?"
// becomes "a = :1 and b = '?' and c = :2". A doubled '' toggles twice, so the quote state stays
// right.
QString NumberPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    bool inQuote = false;
    int count = 0;
    for (const QChar c : sql) {
        if (c == u'\'')
            inQuote = !inQuote;
        if (c == u'?' && !inQuote)
            out += u':' + QString::number(++count);
        else
            out += c;
    }
    return out;
}

QJsonValue OracleBindValue(const QVariant& v)
{
    // An invalid or null variant binds as JSON null.
    if (!v.isValid() || v.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        // A bool binds as 1 or 0.
        return v.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return v.toInt();
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: {
        // beyond 2^53 a JSON number would lose digits; Oracle converts the text
        const qlonglong x = v.toLongLong();
        // Any value beyond 2^53 goes as text, and so does every ULongLong, even a small one. For
        // example, 9007199254740993 (2^53 + 1) is sent as a string.
        if (x > (1LL << 53) || x < -(1LL << 53) || v.metaType().id() == QMetaType::ULongLong)
            return v.toString();
        return static_cast<double>(x);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QDate:
        // A QDate binds as text with a midnight time, in the same format as a QDateTime bind.
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// Only statements led by select or with are sent as "query". Everything else, insert, update,
// begin ... end, is sent as "execute", whatever follows.
QJsonObject OracleStatementRequest(const QString& sql, const QJsonArray& binds, int callTimeoutMs)
{
    const QString keyword = LeadingKeyword(sql);
    const bool query = keyword == u"select" || keyword == u"with";
    return QJsonObject{{QStringLiteral("op"), query ? QStringLiteral("query") : QStringLiteral("execute")},
                       {QStringLiteral("sql"), sql},
                       {QStringLiteral("binds"), binds},
                       {QStringLiteral("callTimeoutMs"), callTimeoutMs}};
}

// An answer counts as a select exactly when it carries a columns array; rows is read only in that
// case. A missing or non-numeric rowsAffected gives -1.
OracleStatementAnswer ReadStatementAnswer(const QJsonObject& answer)
{
    OracleStatementAnswer result;
    const QJsonValue columns = answer.value(QStringLiteral("columns"));
    if (columns.isArray()) {
        for (const QJsonValue c : columns.toArray())
            result.columns.append(c.toString());
        const QJsonArray rows = answer.value(QStringLiteral("rows")).toArray();
        result.rows.reserve(size_t(rows.size()));
        for (const QJsonValue r : rows)
            result.rows.push_back(r.toArray());
        result.select = true;
    }
    const QJsonValue affected = answer.value(QStringLiteral("rowsAffected"));
    result.rowsAffected = affected.isDouble() ? affected.toInt() : -1;
    return result;
}

// ---------------------------------------------------------------- the process

OracleBridgeHelper::~OracleBridgeHelper()
{
    Stop();
}

// Always stops any running process first, so one instance never holds two.
bool OracleBridgeHelper::Start(QObject* owner, const QString& configuredNode, const QString& script,
                               const QString& clientDir, QString* error)
{
    Stop();
    const QString node = NodeExecutable(configuredNode);
    if (node.isEmpty()) {
        *error = QStringLiteral("找不到 Node.js (node): 连接 Oracle 需要 Node.js 18 或更高版本. "
                                "请安装 Node.js (Debian/Ubuntu: apt-get install nodejs; Windows: nodejs.org) "
                                "并确保 node 在 PATH 中, 然后重试.");
        return false;
    }
    if (!QFileInfo::exists(script)) {
        *error = QStringLiteral("找不到 Oracle 连接助手 \"%1\": oracle-bridge 文件夹须在程序旁边, 请重新安装程序.")
                     .arg(QDir::toNativeSeparators(script));
        return false;
    }
    // A helper started ahead for this command (the login dialog does that)
    // has had its start-up while the user typed.
    SpareHelper& spare = Spare();
    // A spare is adopted only when all three settings match, it is still running and it lives in
    // the owner's thread. The thread matters because a QObject cannot be reparented across
    // threads.
    if (spare.process && spare.node == node && spare.script == script && spare.clientDir == clientDir
        && spare.process->state() != QProcess::NotRunning && spare.process->thread() == owner->thread()) {
        process_ = spare.process;
        spare = SpareHelper();
        // The process takes the connection's owner as parent in place of the application.
        process_->setParent(owner);
        if (process_->waitForStarted(15000))
            return true;
        // A spare that never reaches the started state is stopped and replaced by a fresh start
        // below.
        Stop(); // it failed after all: start one as usual
    } else if (spare.process) {
        DropSpare(); // started for other settings
    }
    process_ = new QProcess(owner);
    PrepareHelperProcess(process_, script, clientDir);
    process_->start(node, {script});
    if (!process_->waitForStarted(15000)) {
        // FailedToStart means the node program could not be run at all; any other error gets the
        // generic start message.
        const bool missing = process_->error() == QProcess::FailedToStart;
        *error = missing
            ? QStringLiteral("无法启动 Node.js (%1): %2. 连接 Oracle 需要 Node.js 18 或更高版本, 请安装后重试.")
                  .arg(QDir::toNativeSeparators(node), process_->errorString())
            : QStringLiteral("Oracle 连接助手未能启动: %1").arg(process_->errorString());
        Stop();
        return false;
    }
    return true;
}

// Ends the process in two steps: first it closes stdin and waits up to 3 s, then it kills and
// waits up to 3 s more. The buffer and scan offset are then cleared so the next process starts
// with no stale bytes.
void OracleBridgeHelper::Stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        // Closing stdin asks the helper to close its session and exit.
        process_->closeWriteChannel();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
    delete process_;
    process_ = nullptr;
    buffer_.clear();
    scanned_ = 0;
}

// Kills at once, then lets Stop delete the process and clear the buffer.
void OracleBridgeHelper::Kill()
{
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(3000);
    }
    Stop();
}

// Builds the text for an ended helper: a crash or an exit code, then the last non-empty stderr
// line cut to 300 characters. It may only be called while process_ is set.
QString OracleBridgeHelper::GoneText() const
{
    QString text;
    if (process_->exitStatus() == QProcess::CrashExit)
        text = QStringLiteral("Oracle 连接助手意外终止, 连接已断开.");
    else
        text = QStringLiteral("Oracle 连接助手意外退出 (退出码 %1), 连接已断开.").arg(process_->exitCode());
    // The last line the helper wrote to stderr usually names the cause.
    const QStringList lines = QString::fromUtf8(process_->readAllStandardError()).trimmed().split(u'\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty()) {
            text += QStringLiteral(" (%1)").arg(line.left(300));
            break;
        }
    }
    return text;
}

// Returns the next complete line without its newline and keeps any later bytes for the next
// answer. scanned_ records how far the buffer has been searched, so a large answer is not searched
// again from the start on every read.
bool OracleBridgeHelper::ReadAnswer(int timeoutMs, QByteArray* line, QString* error)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qsizetype nl = buffer_.indexOf('\n', scanned_);
        // A line longer than the limit is not returned; it fails below.
        if (nl >= 0 && nl <= maxAnswerBytes_) {
            *line = buffer_.left(nl);
            buffer_.remove(0, nl + 1);
            scanned_ = 0;
            return true;
        }
        scanned_ = buffer_.size();
        // A helper that floods the pipe without ending its line would take
        // all memory; no real answer comes near this size.
        if (nl > maxAnswerBytes_ || buffer_.size() > maxAnswerBytes_) {
            *error = QStringLiteral("Oracle 连接助手的应答超过 %1, 连接已断开. 请缩小查询的结果.")
                         .arg(SizeText(maxAnswerBytes_));
            return false;
        }
        // Output the helper wrote just before exiting is still read, so a final complete answer is
        // returned rather than lost.
        if (process_->state() == QProcess::NotRunning) {
            buffer_ += process_->readAllStandardOutput();
            if (buffer_.indexOf('\n', scanned_) >= 0)
                continue;
            *error = GoneText();
            return false;
        }
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            *error = QStringLiteral("Oracle 连接助手 %1 秒内没有应答, 连接已断开.").arg((timeoutMs + 999) / 1000);
            return false;
        }
        // The wait is never longer than the time that is left, so the whole read stays within
        // timeoutMs.
        process_->waitForReadyRead(int(left));
        buffer_ += process_->readAllStandardOutput();
    }
}

// Numbers each request with an increasing id, and accepts an answer only when it carries that same
// id. Bad or missing output is Broken, and a well-formed ok = false answer is Refused.
OracleBridgeHelper::Exchange OracleBridgeHelper::Request(QJsonObject request, int timeoutMs, QJsonObject* answer,
                                                         QString* error)
{
    const qint64 id = nextId_++;
    // Stored as a double, since JSON numbers are doubles and the answer's id is compared as one.
    request.insert(QStringLiteral("id"), double(id));
    QByteArray bytes = QJsonDocument(request).toJson(QJsonDocument::Compact);
    bytes += '\n';
    if (process_->state() != QProcess::Running || process_->write(bytes) != bytes.size()) {
        // A short wait lets a process that is dying reach NotRunning, so GoneText can report its
        // exit.
        process_->waitForFinished(1000);
        *error = process_->state() == QProcess::NotRunning
            ? GoneText()
            : QStringLiteral("无法向 Oracle 连接助手发送请求, 连接已断开.");
        return Exchange::Broken;
    }
    // Wipes this local copy of the request bytes once they are written.
    bytes.fill('\0'); // the connect request holds the password
    // Push everything into the pipe now; a full pipe is drained by the helper.
    while (process_->bytesToWrite() > 0 && process_->state() == QProcess::Running) {
        if (!process_->waitForBytesWritten(timeoutMs))
            break;
    }

    QByteArray line;
    if (!ReadAnswer(timeoutMs, &line, error))
        return Exchange::Broken;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
    const QJsonObject obj = doc.object();
    const QJsonValue ok = obj.value(QStringLiteral("ok"));
    // Invalid JSON, a non-object, a non-boolean ok or a different id all make the answer unusable.
    // Only the first 120 bytes of it go into the message.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject() || !ok.isBool()
        || obj.value(QStringLiteral("id")).toDouble(-1) != double(id)) {
        *error = QStringLiteral("Oracle 连接助手的应答无法识别, 连接已断开: %1")
                     .arg(QString::fromUtf8(line.left(120)).trimmed());
        return Exchange::Broken;
    }
    if (!ok.toBool()) {
        *error = obj.value(QStringLiteral("error")).toString();
        // A refusal with no error text still gets a message, so callers never see an empty error.
        if (error->isEmpty())
            *error = QStringLiteral("Oracle 连接助手报告了一个没有说明的错误.");
        return Exchange::Refused;
    }
    *answer = obj;
    return Exchange::Ok;
}
