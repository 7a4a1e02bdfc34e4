#pragma once
// Qt SQL driver "QORACLEBRIDGE": Oracle through the Node.js helper
// oracle-bridge/bridge.js, which uses node-oracledb in Thin mode and so needs
// no Oracle client software.
//
// open() starts `node <script>` and sends the connect request; every statement
// is one request/answer line on the helper's stdin/stdout (JSON). The password
// travels only on that pipe. Values are bound, never spliced: named (:name) and
// positional (?) placeholders both go to Oracle as binds by position.
// Column values arrive as text (NUMBER and DATE included), NULL as a null
// QVariant; column names are as Oracle reports them.
//
// Every wait on the helper is bounded, and a helper that cannot be started,
// dies or answers garbage fails the call with a clear lastError() and closes
// the connection; nothing hangs.
//
// Connect options (QSqlDatabase::setConnectOptions, ';'-separated):
//   QORACLEBRIDGE_NODE=<path>            node executable (default: `node` on PATH)
//   QORACLEBRIDGE_SCRIPT=<path>          helper script (default: AppDir/oracle-bridge/bridge.js)
//   QORACLEBRIDGE_CONNECT_TIMEOUT_MS=<n> wait for the connect answer (default 30000)
//   QORACLEBRIDGE_TIMEOUT_MS=<n>         wait for any other answer (default 120000)

#include <QByteArray>
#include <QJsonObject>
#include <QSqlDriver>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QString>

class QProcess;

inline const QString OracleBridgeDriverName = QStringLiteral("QORACLEBRIDGE");

// Registers the driver under OracleBridgeDriverName (once; later calls do nothing).
void RegisterOracleBridgeDriver();

// The helper script used when no QORACLEBRIDGE_SCRIPT option is given.
QString DefaultOracleBridgeScript();

class OracleBridgeDriver : public QSqlDriver {
    Q_OBJECT
public:
    explicit OracleBridgeDriver(QObject* parent = nullptr);
    ~OracleBridgeDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
              const QString& connOpts) override;
    void close() override;
    QSqlResult* createResult() const override;
    QString escapeIdentifier(const QString& identifier, IdentifierType type) const override;
    // The connected user's tables and views (user_tables / user_views).
    QStringList tables(QSql::TableType type) const override;
    // Columns and primary key of a table named as in SQL (plain or "quoted").
    QSqlRecord record(const QString& tableName) const override;
    QSqlIndex primaryIndex(const QString& tableName) const override;

    // One request/answer exchange with the helper. On failure returns false and
    // fills *error with the helper's own message or the reason the helper failed;
    // a helper failure also closes the connection.
    bool Request(QJsonObject request, QJsonObject* answer, QString* error);

private:
    bool StartHelper(QString* error);
    void StopHelper();
    bool ReadAnswer(int timeoutMs, QByteArray* line, QString* error);
    QString HelperGoneText() const;
    void Fail(const QString& text);

    QProcess* process_ = nullptr;
    QByteArray buffer_;
    qsizetype scanned_ = 0;
    qint64 nextId_ = 1;
    QString node_;
    QString script_;
    int connectTimeoutMs_ = 30000;
    int timeoutMs_ = 120000;
};
