/*
 * Implements a Qt SQL driver whose statements travel as JSON requests to a helper process through
 * OracleBridgeHelper. open() reads the connect options, starts the helper and sends a connect
 * request; Request() routes each exchange and closes the connection when the helper breaks.
 * OracleBridgeResult turns a prepared or direct statement into one request, keeps the rows of the
 * answer in memory and serves fetch, data and record from them. The call time limit is kept on the
 * driver and can be changed for a scope by OracleCallTimeLimit. Identifier helpers decide which
 * table names are quoted and which are used as written.
 */
#include "OracleBridgeDriver.h"

#include "OracleConnectHints.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonValue>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <algorithm>
#include <vector>

namespace {

// Result of one statement, held entirely in memory: the column names and one JSON array per row,
// walked by Qt's at() position.
class OracleBridgeResult : public QSqlResult {
public:
    explicit OracleBridgeResult(const OracleBridgeDriver* driver) : QSqlResult(driver) { }

protected:
    QVariant data(int i) override
    {
        // at() is a valid row index here, because Qt calls data() only after a successful fetch.
        const QJsonArray& row = rows_[size_t(at())];
        const QJsonValue v = row.at(i);
        // A NULL or a missing cell is returned as a null QString QVariant, so isNull() on the
        // value holds and its type matches the declared field type.
        if (v.isNull() || v.isUndefined())
            return QVariant(QMetaType(QMetaType::QString));
        // Text cells stay QString; numbers and booleans in the JSON go through toVariant().
        return v.isString() ? QVariant(v.toString()) : v.toVariant();
    }
    bool isNull(int i) override
    {
        const QJsonValue v = rows_[size_t(at())].at(i);
        return v.isNull() || v.isUndefined();
    }
    // A direct exec(sql) runs with no binds.
    bool reset(const QString& sql) override { return Run(sql, QJsonArray()); }
    // Nothing is sent at prepare time. The '?' marks are rewritten to :1, :2, ... and the
    // statement waits for exec().
    bool prepare(const QString& sql) override
    {
        prepared_ = NumberPlaceholders(sql);
        return true;
    }
    // Qt has already mapped named binds to positions, because NamedPlaceholders is off, so
    // boundValues() is in placeholder order.
    bool exec() override
    {
        QJsonArray binds;
        for (const QVariant& v : boundValues())
            binds.append(OracleBindValue(v));
        return Run(prepared_, binds);
    }
    // Random access is allowed, since all rows are in memory; an index out of range leaves the
    // position unchanged.
    bool fetch(int i) override
    {
        if (i < 0 || size_t(i) >= rows_.size())
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // With no rows this asks for fetch(-1), which returns false.
    bool fetchLast() override { return fetch(int(rows_.size()) - 1); }
    // -1 for a statement that is not a select, which is how Qt reports that no size is known.
    int size() override { return isSelect() ? int(rows_.size()) : -1; }
    int numRowsAffected() override { return rowsAffected_; }
    // Every field is declared as QString, matching the text that data() returns.
    QSqlRecord record() const override
    {
        QSqlRecord rec;
        if (!isActive() || !isSelect())
            return rec;
        for (const QString& name : columns_)
            rec.append(QSqlField(name, QMetaType(QMetaType::QString)));
        return rec;
    }
    // Releases the rows once Qt no longer needs them for navigation.
    void detachFromResultSet() override { Clear(); }

private:
    // shrink_to_fit hands back the row storage of a large result rather than keeping its capacity.
    void Clear()
    {
        rows_.clear();
        rows_.shrink_to_fit();
        columns_.clear();
        rowsAffected_ = -1;
    }

    // Resets every piece of result state before the request, so a failed call leaves an inactive
    // result with no rows.
    bool Run(const QString& sql, const QJsonArray& binds)
    {
        Clear();
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        setSelect(false);
        // driver() returns a const pointer, but Request is not const; the driver's own
        // createResult is the only place that builds this class.
        auto* driver = const_cast<OracleBridgeDriver*>(static_cast<const OracleBridgeDriver*>(this->driver()));
        if (!driver || !driver->isOpen()) {
            setLastError(QSqlError(QString(), QStringLiteral("未连接到 Oracle 数据库."), QSqlError::ConnectionError));
            return false;
        }
        QJsonObject answer;
        QString error;
        // Oracle's call timeout follows the current limit at the time of each statement: a limit
        // of 30000 gives a margin of 3000, and so 27000.
        if (!driver->Request(OracleStatementRequest(sql, binds, OracleCallTimeoutMs(driver->CallTimeLimit())), &answer,
                             &error)) {
            // A Refused exchange leaves the connection open; a Broken one has already closed it
            // inside Request.
            setLastError(QSqlError(QString(), WithHint(error, OracleStatementHint(error)), QSqlError::StatementError));
            return false;
        }
        OracleStatementAnswer read = ReadStatementAnswer(answer);
        columns_ = std::move(read.columns);
        rows_ = std::move(read.rows);
        setSelect(read.select);
        rowsAffected_ = read.rowsAffected;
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

// The mutex and flag make a second call, even from another thread, return without registering a
// second creator.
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

// For 1000 ms the margin is clamped up to 500, which is below 1000, so the result is 500. For 400
// the margin of 500 is not below it, so the result is half the limit, 200.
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

// A zero or negative limit is ignored, so the previous limit stays in force.
void OracleBridgeDriver::SetCallTimeLimit(int ms)
{
    if (ms > 0)
        timeoutMs_ = ms;
}

// Keeps the old limit only when the driver is the bridge driver. QPointer makes the destructor
// skip restoring it when the driver is gone.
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

// Stopping the helper closes its stdin and waits a bounded time for it to exit.
OracleBridgeDriver::~OracleBridgeDriver()
{
    helper_.Stop();
}

// Only the features listed below are claimed; transactions, BLOB and last-insert-id among others
// report false.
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
    // A letter first, then letters, digits, '_', '$' or '#'. For example, T_ORDER and v$session
    // match, while 1A and "a b" do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    return plain.match(name).hasMatch();
}

// A name wrapped in one pair of double quotes with none inside. "" is too short to count, and
// "a"b" is rejected.
bool IsQuotedIdentifier(const QString& name)
{
    return name.size() > 2 && name.startsWith(u'"') && name.endsWith(u'"')
        && !name.mid(1, name.size() - 2).contains(u'"');
}

// The catalogue spelling of a table name: plain names upper-cased, quoted ones as written.
QString CatalogueName(const QString& name)
{
    // "Mixed" becomes Mixed and t_user becomes T_USER. A name that is neither plain nor quoted
    // gives an empty string, which record() treats as no table.
    if (IsQuotedIdentifier(name))
        return name.mid(1, name.size() - 2);
    return IsPlainIdentifier(name) ? name.toUpper() : QString();
}

} // namespace

// order items becomes "order items", and a"b becomes "a""b", so an embedded quote is doubled.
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

// Runs the catalogue queries through this driver's own results. A failing query adds no names, and
// views follow tables when both are asked for.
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
    // Rejecting names that are not identifiers is what allows the name to be spliced into the SQL
    // below.
    if (!isOpen() || CatalogueName(tableName).isEmpty())
        return {};
    // The name is a checked identifier; only the column list is wanted.
    QSqlQuery q(createResult());
    // where 1 = 0 returns no rows but still brings back the column list.
    if (!q.exec(QStringLiteral("select * from %1 where 1 = 0").arg(tableName)))
        return {};
    return q.record();
}

// Reopening first closes the running helper, so each open() starts a fresh process.
bool OracleBridgeDriver::open(const QString& db, const QString& user, const QString& password, const QString& host,
                              int port, const QString& connOpts)
{
    if (isOpen())
        close();
    // Empty items between ';' separators are dropped; lookups go through OracleBridgeOption.
    const QStringList options = connOpts.split(u';', Qt::SkipEmptyParts);
    node_ = OracleBridgeOption(options, QStringLiteral("QORACLEBRIDGE_NODE"));
    script_ = OracleBridgeOption(options, QStringLiteral("QORACLEBRIDGE_SCRIPT"));
    if (script_.isEmpty())
        script_ = DefaultOracleBridgeScript();
    bool ok = false;
    int ms = OracleBridgeOption(options, QStringLiteral("QORACLEBRIDGE_CONNECT_TIMEOUT_MS")).toInt(&ok);
    // A missing, non-numeric or non-positive option falls back to the default: 30 s for the
    // connect and 120 s for other calls.
    connectTimeoutMs_ = ok && ms > 0 ? ms : 30000;
    ms = OracleBridgeOption(options, QStringLiteral("QORACLEBRIDGE_TIMEOUT_MS")).toInt(&ok);
    timeoutMs_ = ok && ms > 0 ? ms : 120000;
    const qint64 maxBytes =
        OracleBridgeOption(options, QStringLiteral("QORACLEBRIDGE_MAX_ANSWER_BYTES")).toLongLong(&ok);

    helper_.SetMaxAnswerBytes(ok && maxBytes > 0 ? qsizetype(maxBytes) : OracleBridgeHelper::kDefaultMaxAnswerBytes);

    QString error;
    // On a failed start the driver is still closed, and lastError carries the helper's text.
    if (!helper_.Start(this, node_, script_, clientDir_, &error)) {
        setLastError(QSqlError(QString(), error, QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    // Must come before the connect Request, because Request refuses to run while the driver is not
    // open.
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
    // A refused connect, such as a wrong password, also stops the helper, so a failed open leaves
    // no process behind.
    if (!Request(request, &answer, &error)) {
        helper_.Stop();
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

// Safe to call when nothing is running; Stop returns at once when there is no process.
void OracleBridgeDriver::close()
{
    helper_.Stop();
    setOpen(false);
    setOpenError(false);
}

// Kills the helper and does not wait for it to exit on its own, so a broken helper cannot delay
// the failing call for long.
void OracleBridgeDriver::Fail(const QString& text)
{
    setLastError(QSqlError(QString(), text, QSqlError::ConnectionError));
    helper_.Kill();
    setOpen(false);
}

// Checks that the helper is still running as well as that the driver is open, because the process
// can die between calls.
bool OracleBridgeDriver::Request(QJsonObject request, QJsonObject* answer, QString* error)
{
    if (!isOpen() || !helper_.IsRunning()) {
        *error = QStringLiteral("未连接到 Oracle 数据库.");
        return false;
    }
    // Only the connect request waits the connect timeout; every other request waits the current
    // call time limit.
    const bool connecting = request.value(QStringLiteral("op")).toString() == u"connect";
    switch (helper_.Request(std::move(request), connecting ? connectTimeoutMs_ : timeoutMs_, answer, error)) {
    case OracleBridgeHelper::Exchange::Ok:
        return true;
    // The helper answered with ok = false: an Oracle or helper error for this request alone, so
    // the connection stays open.
    case OracleBridgeHelper::Exchange::Refused:
        return false;
    // Falls through to Fail: the helper wrote nothing usable, so its state is unknown and the
    // connection is closed.
    case OracleBridgeHelper::Exchange::Broken:
        break;
    }
    Fail(*error);
    return false;
}
