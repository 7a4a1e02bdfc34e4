#include "OracleBridgeDriver.h"

#include "OracleConnectHints.h"
#include "core/frame/AppPaths.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStandardPaths>
#include <QTime>

#include <algorithm>
#include <vector>

namespace {

// "512 MB", "64 KB", "100 B": a size for a message.
QString SizeText(qsizetype bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 B").arg(bytes);
}

// The first keyword of a statement, past blanks, comments and parentheses.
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

// Qt hands a prepared statement over with every placeholder turned into '?'
// (outside '...' literals); Oracle wants :1, :2, ... in their place.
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

QJsonValue BindValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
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
        if (x > (1LL << 53) || x < -(1LL << 53) || v.metaType().id() == QMetaType::ULongLong)
            return v.toString();
        return static_cast<double>(x);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QDate:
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

QString Option(const QStringList& options, const QString& key)
{
    for (const QString& raw : options) {
        const qsizetype eq = raw.indexOf(u'=');
        if (eq > 0 && raw.left(eq).trimmed() == key)
            return raw.mid(eq + 1).trimmed();
    }
    return {};
}

class OracleBridgeResult : public QSqlResult {
public:
    explicit OracleBridgeResult(const OracleBridgeDriver* driver) : QSqlResult(driver) { }

protected:
    QVariant data(int i) override
    {
        const QJsonArray& row = rows_[size_t(at())];
        const QJsonValue v = row.at(i);
        if (v.isNull() || v.isUndefined())
            return QVariant(QMetaType(QMetaType::QString));
        return v.isString() ? QVariant(v.toString()) : v.toVariant();
    }
    bool isNull(int i) override
    {
        const QJsonValue v = rows_[size_t(at())].at(i);
        return v.isNull() || v.isUndefined();
    }
    bool reset(const QString& sql) override { return Run(sql, QJsonArray()); }
    bool prepare(const QString& sql) override
    {
        prepared_ = NumberPlaceholders(sql);
        return true;
    }
    bool exec() override
    {
        QJsonArray binds;
        for (const QVariant& v : boundValues())
            binds.append(BindValue(v));
        return Run(prepared_, binds);
    }
    bool fetch(int i) override
    {
        if (i < 0 || size_t(i) >= rows_.size())
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(rows_.size()) - 1); }
    int size() override { return isSelect() ? int(rows_.size()) : -1; }
    int numRowsAffected() override { return rowsAffected_; }
    QSqlRecord record() const override
    {
        QSqlRecord rec;
        if (!isActive() || !isSelect())
            return rec;
        for (const QString& name : columns_)
            rec.append(QSqlField(name, QMetaType(QMetaType::QString)));
        return rec;
    }
    void detachFromResultSet() override { Clear(); }

private:
    void Clear()
    {
        rows_.clear();
        rows_.shrink_to_fit();
        columns_.clear();
        rowsAffected_ = -1;
    }

    bool Run(const QString& sql, const QJsonArray& binds)
    {
        Clear();
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        setSelect(false);
        auto* driver = const_cast<OracleBridgeDriver*>(static_cast<const OracleBridgeDriver*>(this->driver()));
        if (!driver || !driver->isOpen()) {
            setLastError(QSqlError(QString(), QStringLiteral("未连接到 Oracle 数据库."), QSqlError::ConnectionError));
            return false;
        }
        const QString keyword = LeadingKeyword(sql);
        const bool query = keyword == u"select" || keyword == u"with";
        QJsonObject request{{QStringLiteral("op"), query ? QStringLiteral("query") : QStringLiteral("execute")},
                            {QStringLiteral("sql"), sql},
                            {QStringLiteral("binds"), binds},
                            {QStringLiteral("callTimeoutMs"), OracleCallTimeoutMs(driver->CallTimeLimit())}};
        QJsonObject answer;
        QString error;
        if (!driver->Request(std::move(request), &answer, &error)) {
            setLastError(QSqlError(QString(), WithHint(error, OracleStatementHint(error)), QSqlError::StatementError));
            return false;
        }
        const QJsonValue columns = answer.value(QStringLiteral("columns"));
        if (columns.isArray()) {
            for (const QJsonValue c : columns.toArray())
                columns_.append(c.toString());
            const QJsonArray rows = answer.value(QStringLiteral("rows")).toArray();
            rows_.reserve(size_t(rows.size()));
            for (const QJsonValue r : rows)
                rows_.push_back(r.toArray());
            setSelect(true);
        }
        const QJsonValue affected = answer.value(QStringLiteral("rowsAffected"));
        rowsAffected_ = affected.isDouble() ? affected.toInt() : -1;
        setLastError(QSqlError());
        setActive(true);
        return true;
    }

    QString prepared_;
    QStringList columns_;
    std::vector<QJsonArray> rows_;
    int rowsAffected_ = -1;
};

} // namespace

void RegisterOracleBridgeDriver()
{
    static QMutex mutex;
    static bool done = false;
    QMutexLocker lock(&mutex);
    if (done)
        return;
    QSqlDatabase::registerSqlDriver(OracleBridgeDriverName, new QSqlDriverCreator<OracleBridgeDriver>);
    done = true;
}

QString DefaultOracleBridgeScript()
{
    QString dir = AppDir();
    if (dir.isEmpty())
        dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() + u'/' : QDir::currentPath() + u'/';
    // Beside the executable in the build tree and in a portable copy; in the
    // install prefix's lib/quorvane when installed.
    const QString beside = QDir::cleanPath(dir + QStringLiteral("oracle-bridge/bridge.js"));
    const QString installed = QDir::cleanPath(dir + QStringLiteral("../lib/quorvane/oracle-bridge/bridge.js"));
    return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? installed : beside;
}

int OracleCallTimeoutMs(int limitMs)
{
    const int margin = std::clamp(limitMs / 10, 500, 5000);
    return margin < limitMs ? limitMs - margin : std::max(1, limitMs / 2);
}

OracleBridgeDriver::OracleBridgeDriver(QObject* parent) : QSqlDriver(parent) { }

OracleBridgeDriver* OracleBridgeDriver::Of(const QSqlDatabase& db)
{
    return qobject_cast<OracleBridgeDriver*>(db.driver());
}

void OracleBridgeDriver::SetCallTimeLimit(int ms)
{
    if (ms > 0)
        timeoutMs_ = ms;
}

OracleCallTimeLimit::OracleCallTimeLimit(const QSqlDatabase& db, int ms) : driver_(OracleBridgeDriver::Of(db))
{
    if (driver_) {
        previous_ = driver_->CallTimeLimit();
        driver_->SetCallTimeLimit(ms);
    }
}

OracleCallTimeLimit::~OracleCallTimeLimit()
{
    if (driver_)
        driver_->SetCallTimeLimit(previous_);
}

OracleBridgeDriver::~OracleBridgeDriver()
{
    StopHelper();
}

bool OracleBridgeDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case PreparedQueries:
    case PositionalPlaceholders:
    case QuerySize:
    case Unicode:
        return true;
    default:
        // NamedPlaceholders stays false so that Qt maps :name binds to positions.
        return false;
    }
}

QSqlResult* OracleBridgeDriver::createResult() const
{
    return new OracleBridgeResult(this);
}

namespace {

// A name Oracle reads the same way unquoted (and folds to upper case).
bool IsPlainIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    return plain.match(name).hasMatch();
}

bool IsQuotedIdentifier(const QString& name)
{
    return name.size() > 2 && name.startsWith(u'"') && name.endsWith(u'"')
        && !name.mid(1, name.size() - 2).contains(u'"');
}

// The catalogue spelling of a table name: plain names upper-cased, quoted ones as written.
QString CatalogueName(const QString& name)
{
    if (IsQuotedIdentifier(name))
        return name.mid(1, name.size() - 2);
    return IsPlainIdentifier(name) ? name.toUpper() : QString();
}

} // namespace

QString OracleBridgeDriver::escapeIdentifier(const QString& identifier, IdentifierType) const
{
    // Plain names stay unquoted so that Oracle folds them to upper case as
    // everywhere else in the program; anything else is quoted.
    if (IsPlainIdentifier(identifier) || IsQuotedIdentifier(identifier))
        return identifier;
    QString quoted = identifier;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QStringList OracleBridgeDriver::tables(QSql::TableType type) const
{
    QStringList names;
    if (!isOpen())
        return names;
    QStringList statements;
    if (type & QSql::Tables)
        statements << QStringLiteral("select table_name from user_tables order by table_name");
    if (type & QSql::Views)
        statements << QStringLiteral("select view_name from user_views order by view_name");
    for (const QString& sql : statements) {
        QSqlQuery q(createResult());
        if (q.exec(sql))
            while (q.next())
                names << q.value(0).toString();
    }
    return names;
}

QSqlRecord OracleBridgeDriver::record(const QString& tableName) const
{
    if (!isOpen() || CatalogueName(tableName).isEmpty())
        return {};
    // The name is a checked identifier; only the column list is wanted.
    QSqlQuery q(createResult());
    if (!q.exec(QStringLiteral("select * from %1 where 1 = 0").arg(tableName)))
        return {};
    return q.record();
}

QSqlIndex OracleBridgeDriver::primaryIndex(const QString& tableName) const
{
    QSqlIndex index(tableName);
    const QString name = CatalogueName(tableName);
    if (!isOpen() || name.isEmpty())
        return index;
    QSqlQuery q(createResult());
    q.prepare(QStringLiteral("select c.constraint_name, cc.column_name from user_constraints c, user_cons_columns cc"
                             " where c.constraint_name = cc.constraint_name and c.constraint_type = 'P'"
                             " and c.table_name = :tname order by cc.position"));
    q.bindValue(QStringLiteral(":tname"), name);
    if (!q.exec())
        return index;
    while (q.next()) {
        index.setName(q.value(0).toString());
        index.append(QSqlField(q.value(1).toString(), QMetaType(QMetaType::QString), tableName));
    }
    return index;
}

bool OracleBridgeDriver::open(const QString& db, const QString& user, const QString& password, const QString& host,
                              int port, const QString& connOpts)
{
    if (isOpen())
        close();
    const QStringList options = connOpts.split(u';', Qt::SkipEmptyParts);
    node_ = Option(options, QStringLiteral("QORACLEBRIDGE_NODE"));
    script_ = Option(options, QStringLiteral("QORACLEBRIDGE_SCRIPT"));
    if (script_.isEmpty())
        script_ = DefaultOracleBridgeScript();
    bool ok = false;
    int ms = Option(options, QStringLiteral("QORACLEBRIDGE_CONNECT_TIMEOUT_MS")).toInt(&ok);
    connectTimeoutMs_ = ok && ms > 0 ? ms : 30000;
    ms = Option(options, QStringLiteral("QORACLEBRIDGE_TIMEOUT_MS")).toInt(&ok);
    timeoutMs_ = ok && ms > 0 ? ms : 120000;
    const qint64 maxBytes = Option(options, QStringLiteral("QORACLEBRIDGE_MAX_ANSWER_BYTES")).toLongLong(&ok);
    maxAnswerBytes_ = ok && maxBytes > 0 ? qsizetype(maxBytes) : kDefaultMaxAnswerBytes;

    QString error;
    if (!StartHelper(&error)) {
        setLastError(QSqlError(QString(), error, QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    setOpen(true); // Request() talks only to an open connection
    QJsonObject answer;
    QJsonObject request{{QStringLiteral("op"), QStringLiteral("connect")},
                        {QStringLiteral("host"), host},
                        {QStringLiteral("port"), QString::number(port)},
                        {QStringLiteral("sid"), db},
                        {QStringLiteral("user"), user},
                        {QStringLiteral("password"), password}};
    if (!clientDir_.isEmpty())
        request.insert(QStringLiteral("clientDir"), QDir::toNativeSeparators(clientDir_));
    if (!Request(request, &answer, &error)) {
        StopHelper();
        setOpen(false);
        setLastError(
            QSqlError(QString(), WithHint(error, OracleConnectHint(error, clientDir_)), QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    setOpenError(false);
    setLastError(QSqlError());
    return true;
}

void OracleBridgeDriver::close()
{
    StopHelper();
    setOpen(false);
    setOpenError(false);
}

namespace {

// A helper started ahead of its connection by PrestartOracleHelper(), and
// the command it runs. At most one; the next open() with the same command
// takes it.
struct SpareHelper {
    QPointer<QProcess> process;
    QString node, script, clientDir;
};

SpareHelper& Spare()
{
    static SpareHelper spare;
    return spare;
}

// Ends the spare helper (closing its input makes it exit) without waiting.
void DropSpare()
{
    QProcess* process = Spare().process;
    Spare() = SpareHelper();
    if (!process)
        return;
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->closeWriteChannel();
}

// The helper's process setup: its working folder, and the Instant Client
// folder first on the library path when one is set.
void PrepareHelperProcess(QProcess* process, const QString& script, const QString& clientDir)
{
    process->setProcessChannelMode(QProcess::SeparateChannels);
    if (!clientDir.isEmpty()) {
        // Instant Client's libraries load each other through the library
        // path, which must be in place when the process starts.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#if defined(Q_OS_WIN)
        const QString variable = QStringLiteral("PATH");
        const QChar separator = u';';
#else
        const QString variable = QStringLiteral("LD_LIBRARY_PATH");
        const QChar separator = u':';
#endif
        const QString dir = QDir::toNativeSeparators(clientDir);
        const QString old = env.value(variable);
        env.insert(variable, old.isEmpty() ? dir : dir + separator + old);
        process->setProcessEnvironment(env);
    }
    process->setWorkingDirectory(QFileInfo(script).absolutePath());
}

QString NodeExecutable(const QString& configured)
{
    return configured.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("node")) : configured;
}

} // namespace

void PrestartOracleHelper(const QString& connectOptions, const QString& clientDir)
{
    const QStringList options = connectOptions.split(u';', Qt::SkipEmptyParts);
    const QString node = NodeExecutable(Option(options, QStringLiteral("QORACLEBRIDGE_NODE")));
    QString script = Option(options, QStringLiteral("QORACLEBRIDGE_SCRIPT"));
    if (script.isEmpty())
        script = DefaultOracleBridgeScript();
    const SpareHelper& spare = Spare();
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

qint64 PrestartedOracleHelperPid()
{
    const SpareHelper& spare = Spare();
    return spare.process && spare.process->state() != QProcess::NotRunning ? spare.process->processId() : 0;
}

bool OracleBridgeDriver::StartHelper(QString* error)
{
    StopHelper();
    const QString node = NodeExecutable(node_);
    if (node.isEmpty()) {
        *error = QStringLiteral("找不到 Node.js (node): 连接 Oracle 需要 Node.js 18 或更高版本. "
                                "请安装 Node.js (Debian/Ubuntu: apt-get install nodejs; Windows: nodejs.org) "
                                "并确保 node 在 PATH 中, 然后重试.");
        return false;
    }
    if (!QFileInfo::exists(script_)) {
        *error = QStringLiteral("找不到 Oracle 连接助手 \"%1\": oracle-bridge 文件夹须在程序旁边, 请重新安装程序.")
                     .arg(QDir::toNativeSeparators(script_));
        return false;
    }
    // A helper started ahead for this command (the login dialog does that)
    // has had its start-up while the user typed.
    SpareHelper& spare = Spare();
    if (spare.process && spare.node == node && spare.script == script_ && spare.clientDir == clientDir_
        && spare.process->state() != QProcess::NotRunning && spare.process->thread() == thread()) {
        process_ = spare.process;
        spare = SpareHelper();
        process_->setParent(this);
        if (process_->waitForStarted(15000))
            return true;
        StopHelper(); // it failed after all: start one as usual
    } else if (spare.process) {
        DropSpare(); // started for other settings
    }
    process_ = new QProcess(this);
    PrepareHelperProcess(process_, script_, clientDir_);
    process_->start(node, {script_});
    if (!process_->waitForStarted(15000)) {
        const bool missing = process_->error() == QProcess::FailedToStart;
        *error = missing
            ? QStringLiteral("无法启动 Node.js (%1): %2. 连接 Oracle 需要 Node.js 18 或更高版本, 请安装后重试.")
                  .arg(QDir::toNativeSeparators(node), process_->errorString())
            : QStringLiteral("Oracle 连接助手未能启动: %1").arg(process_->errorString());
        StopHelper();
        return false;
    }
    return true;
}

void OracleBridgeDriver::StopHelper()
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

QString OracleBridgeDriver::HelperGoneText() const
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

void OracleBridgeDriver::Fail(const QString& text)
{
    setLastError(QSqlError(QString(), text, QSqlError::ConnectionError));
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(3000);
    }
    StopHelper();
    setOpen(false);
}

bool OracleBridgeDriver::ReadAnswer(int timeoutMs, QByteArray* line, QString* error)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qsizetype nl = buffer_.indexOf('\n', scanned_);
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
        if (process_->state() == QProcess::NotRunning) {
            buffer_ += process_->readAllStandardOutput();
            if (buffer_.indexOf('\n', scanned_) >= 0)
                continue;
            *error = HelperGoneText();
            return false;
        }
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            *error = QStringLiteral("Oracle 连接助手 %1 秒内没有应答, 连接已断开.").arg((timeoutMs + 999) / 1000);
            return false;
        }
        process_->waitForReadyRead(int(left));
        buffer_ += process_->readAllStandardOutput();
    }
}

bool OracleBridgeDriver::Request(QJsonObject request, QJsonObject* answer, QString* error)
{
    if (!isOpen() || !process_) {
        *error = QStringLiteral("未连接到 Oracle 数据库.");
        return false;
    }
    const bool connecting = request.value(QStringLiteral("op")).toString() == u"connect";
    const qint64 id = nextId_++;
    request.insert(QStringLiteral("id"), double(id));
    QByteArray bytes = QJsonDocument(request).toJson(QJsonDocument::Compact);
    bytes += '\n';
    if (process_->state() != QProcess::Running || process_->write(bytes) != bytes.size()) {
        process_->waitForFinished(1000);
        *error = process_->state() == QProcess::NotRunning
            ? HelperGoneText()
            : QStringLiteral("无法向 Oracle 连接助手发送请求, 连接已断开.");
        Fail(*error);
        return false;
    }
    bytes.fill('\0'); // the connect request holds the password
    // Push everything into the pipe now; a full pipe is drained by the helper.
    while (process_->bytesToWrite() > 0 && process_->state() == QProcess::Running) {
        if (!process_->waitForBytesWritten(connecting ? connectTimeoutMs_ : timeoutMs_))
            break;
    }

    QByteArray line;
    if (!ReadAnswer(connecting ? connectTimeoutMs_ : timeoutMs_, &line, error)) {
        Fail(*error);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
    const QJsonObject obj = doc.object();
    const QJsonValue ok = obj.value(QStringLiteral("ok"));
    if (parseError.error != QJsonParseError::NoError || !doc.isObject() || !ok.isBool()
        || obj.value(QStringLiteral("id")).toDouble(-1) != double(id)) {
        *error = QStringLiteral("Oracle 连接助手的应答无法识别, 连接已断开: %1")
                     .arg(QString::fromUtf8(line.left(120)).trimmed());
        Fail(*error);
        return false;
    }
    if (!ok.toBool()) {
        *error = obj.value(QStringLiteral("error")).toString();
        if (error->isEmpty())
            *error = QStringLiteral("Oracle 连接助手报告了一个没有说明的错误.");
        return false;
    }
    *answer = obj;
    return true;
}
