#pragma once
// Qt SQL driver "QORACLEBRIDGE": Oracle through the Node.js helper
// oracle-bridge/bridge.js, which uses node-oracledb in Thin mode and so needs
// no Oracle client software (see Oracle Instant Client below for the servers
// Thin mode cannot serve). The helper process and its protocol are
// OracleBridgeHelper.h; this is the Qt side.
//
// open() starts `node <script>` and sends the connect request; every statement
// is one request/answer line on the helper's stdin/stdout (JSON). The password
// travels only on that pipe. Values are bound, never spliced: named (:name) and
// positional (?) placeholders both go to Oracle as binds by position.
// Column values arrive as text (NUMBER exact, DATE "YYYY-MM-DD HH:MM:SS",
// TIMESTAMP with its fraction, intervals as Oracle writes them), NULL as a
// null QVariant; column names are as Oracle reports them.
//
// open() hands the instance name to the listener as a SID and, when the
// listener does not know that SID, once more as a service name. A failed
// open's lastError() is the helper's message followed, for the failures a user
// can act on, by a line saying what to do (OracleConnectHints.h).
//
// Every wait on the helper is bounded, and a helper that cannot be started,
// dies or answers garbage fails the call with a clear lastError() and closes
// the connection; nothing hangs.
//
// Time limit of a statement (the call time limit, in milliseconds):
//   - the driver waits that long for the helper's answer; a helper that gives
//     none is stopped and the connection closed;
//   - Oracle itself is asked to end the statement a little earlier (the
//     session's call timeout, OracleCallTimeoutMs(limit)), so a statement
//     that waits inside the server - on a row another session has locked -
//     fails with Oracle's "NJS-123: call timeout of N ms exceeded" and the
//     connection stays open.
//   The limit is QORACLEBRIDGE_TIMEOUT_MS at open() (default 120000), can be
//   changed on the open connection with SetCallTimeLimit(), and for the
//   statements run within a scope with OracleCallTimeLimit (below).
//
// Oracle Instant Client: SetOracleClientDir() before open() names an Instant
// Client folder (19 or later). The helper then starts with that folder on its
// library path (LD_LIBRARY_PATH; PATH on Windows) and, when a Thin connect
// fails because the server is older than 12.1 (NJS-138), the user has only the
// 10G password verifier (NJS-116) or the server requires network encryption
// (NJS-533), loads the client and connects once more in Thick mode. Each
// open() is a new helper process, so the mode never carries over.
//
// Connect options (QSqlDatabase::setConnectOptions, ';'-separated):
//   QORACLEBRIDGE_NODE=<path>            node executable (default: `node` on PATH)
//   QORACLEBRIDGE_SCRIPT=<path>          helper script (default: AppDir/oracle-bridge/bridge.js)
//   QORACLEBRIDGE_CONNECT_TIMEOUT_MS=<n> wait for the connect answer (default 30000)
//   QORACLEBRIDGE_TIMEOUT_MS=<n>         call time limit of every other answer (default 120000)
//   QORACLEBRIDGE_MAX_ANSWER_BYTES=<n>   longest answer line taken (default 512 MB); a
//                                        helper that sends more fails the call
//
// Use from code that holds a QSqlDatabase:
//   {
//       OracleCallTimeLimit limit(DBA->UniConnection(), 3000);
//       query.exec(...);   // gives up after 3 s; Oracle ends it after 2.5 s
//   }                      // the previous limit is back
//   OracleBridgeDriver::Of(db)  -> the driver, or null for another driver

#include "core/db/OracleBridgeHelper.h"

#include <QJsonObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QString>

inline const QString OracleBridgeDriverName = QStringLiteral("QORACLEBRIDGE");

// Registers the driver under OracleBridgeDriverName (once; later calls do nothing).
void RegisterOracleBridgeDriver();

// The call timeout Oracle gets for a call time limit: a little below it
// (limit - limit/10, the margin kept between 500 and 5000 ms; half the limit
// when that leaves nothing), so Oracle's own error arrives before the driver
// gives up on the helper. 120000 -> 115000, 3000 -> 2500.
int OracleCallTimeoutMs(int limitMs);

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
    // The columns of a table named as in SQL (plain or "quoted").
    QSqlRecord record(const QString& tableName) const override;

    // The driver behind `db`, or null when `db` uses another driver.
    static OracleBridgeDriver* Of(const QSqlDatabase& db);

    // Call time limit of the statements that follow, in milliseconds (> 0;
    // other values are ignored). See the header comment.
    void SetCallTimeLimit(int ms);
    int CallTimeLimit() const { return timeoutMs_; }

    // Oracle Instant Client folder for the next open() (empty: Thin mode only).
    void SetOracleClientDir(const QString& dir) { clientDir_ = dir; }
    const QString& OracleClientDir() const { return clientDir_; }

    // One request/answer exchange with the helper. On failure returns false and
    // fills *error with the helper's own message or the reason the helper failed;
    // a helper failure also closes the connection.
    bool Request(QJsonObject request, QJsonObject* answer, QString* error);

private:
    void Fail(const QString& text);

    OracleBridgeHelper helper_;
    QString node_;
    QString script_;
    int connectTimeoutMs_ = 30000;
    int timeoutMs_ = 120000;
    QString clientDir_;
};

// Scope guard: the statements run on `db` while it lives have the call time
// limit `ms`; the limit before it comes back when it ends. Does nothing when
// `db` uses another driver (the catalogue-shaped SQLite target of the tests
// and the demo).
class OracleCallTimeLimit {
public:
    OracleCallTimeLimit(const QSqlDatabase& db, int ms);
    ~OracleCallTimeLimit();
    OracleCallTimeLimit(const OracleCallTimeLimit&) = delete;
    OracleCallTimeLimit& operator=(const OracleCallTimeLimit&) = delete;

private:
    QPointer<OracleBridgeDriver> driver_;
    int previous_ = 0;
};
