#pragma once
// The Oracle helper process (oracle-bridge/bridge.js run by Node.js) and its
// line protocol, apart from the Qt SQL driver that uses it
// (OracleBridgeDriver.h):
//   - one request per line on the helper's stdin and one answer per line on
//     its stdout, each a JSON object; an answer carries the request's id and
//     "ok", and either the results or the helper's "error";
//   - a statement's SQL with Oracle's numbered binds (:1, :2, ...) and its
//     values encoded as JSON (OracleBindValue); a query's answer as columns
//     and rows of text (OracleStatementAnswer);
//   - the helper started ahead of its connection (PrestartOracleHelper) and
//     handed to the next open() with the same settings.
// Every wait on the helper is bounded; a helper that cannot be started,
// dies, answers garbage or floods the pipe fails the exchange with a text
// saying so.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QProcess;

// The helper script used when no QORACLEBRIDGE_SCRIPT option is given.
QString DefaultOracleBridgeScript();

// Starts a helper now for the next open() with these connect options and
// Instant Client folder, so that open() pays only Oracle's own login: the
// helper's start-up and the loading of its driver module happen while the
// user fills in the login dialog. Returns at once; call it on the thread that
// will open the connection. open() takes the helper when node, script and
// folder are the same, and otherwise ends it and starts its own. One such
// helper at a time (a second call with the same settings keeps the running
// one); one never used exits with the program. Nothing happens when node or
// the script is missing: open() says so.
void PrestartOracleHelper(const QString& connectOptions, const QString& clientDir);
// The process id of the helper started ahead and not yet taken; 0 for none.
qint64 PrestartedOracleHelperPid();

// The value of `key` among ';'-separated "KEY=value" connect options; empty
// when it is not there.
QString OracleBridgeOption(const QStringList& options, const QString& key);

// ---- statements

// The first keyword of a statement, lower-cased, past blanks, comments and
// parentheses ("select", "with", "update", ...).
QString LeadingKeyword(const QString& sql);
// Qt hands a prepared statement over with every placeholder turned into '?'
// (outside '...' literals); Oracle wants :1, :2, ... in their place.
QString NumberPlaceholders(const QString& sql);
// A bound value as the helper takes it: null, a number (integers beyond
// 2^53 as text), or text (dates "yyyy-MM-dd HH:mm:ss", bytes as UTF-8).
QJsonValue OracleBindValue(const QVariant& value);

// The request that runs `sql` with `binds`: a query for select/with, an
// execute otherwise; Oracle ends the call after `callTimeoutMs`.
QJsonObject OracleStatementRequest(const QString& sql, const QJsonArray& binds, int callTimeoutMs);

// A statement's answer: a query's column names and rows (values as text,
// null as null), the rows an execute changed.
struct OracleStatementAnswer {
    bool select = false;
    QStringList columns;
    std::vector<QJsonArray> rows;
    int rowsAffected = -1; // -1: not said
};
OracleStatementAnswer ReadStatementAnswer(const QJsonObject& answer);

// ---- the process

// One helper process and the exchanges with it. Lives on the thread of the
// connection that owns it.
class OracleBridgeHelper {
public:
    OracleBridgeHelper() = default;
    ~OracleBridgeHelper();
    OracleBridgeHelper(const OracleBridgeHelper&) = delete;
    OracleBridgeHelper& operator=(const OracleBridgeHelper&) = delete;

    // The longest answer line taken when none is set.
    static constexpr qsizetype kDefaultMaxAnswerBytes = qsizetype(512) * 1024 * 1024;

    // Starts `node` (empty: node on PATH) with `script`, with `clientDir`
    // first on the library path when set; takes a helper started ahead with
    // the same settings. `owner` becomes the process's parent. False and the
    // text the user reads when node or the script is missing or the process
    // does not start.
    bool Start(QObject* owner, const QString& node, const QString& script, const QString& clientDir, QString* error);
    // Closing the helper's input asks it to close its session and exit;
    // one that does not within seconds is killed.
    void Stop();
    // Kills the helper at once (it failed), then Stop().
    void Kill();
    bool IsRunning() const { return process_ != nullptr; }

    void SetMaxAnswerBytes(qsizetype bytes) { maxAnswerBytes_ = bytes; }

    // Sends `request` with the next id and reads its answer, waiting at most
    // `timeoutMs`. Returns Ok with the answer, Refused with the helper's own
    // error text (the helper goes on), or Broken with the reason the helper
    // failed (it is then of no more use: the caller stops it).
    enum class Exchange { Ok, Refused, Broken };
    Exchange Request(QJsonObject request, int timeoutMs, QJsonObject* answer, QString* error);

private:
    bool ReadAnswer(int timeoutMs, QByteArray* line, QString* error);
    QString GoneText() const;

    QProcess* process_ = nullptr;
    QByteArray buffer_;
    qsizetype scanned_ = 0;
    qint64 nextId_ = 1;
    qsizetype maxAnswerBytes_ = kDefaultMaxAnswerBytes;
};
