/*
 * Reads the target database's session counts and process limit into label texts, and turns a
 * missing-rights error into a message that names the needed grants. Tick opens the named
 * connection and limits each call's time. It runs the session statement, then the process-limit
 * statement, and passes their rows to ApplySessionCounts and ApplyProcessLimit. A SqlError whose
 * text holds one of the two rights codes is rethrown as ESessionMonitorNoRights; any other error
 * is rethrown unchanged.
 */
#include "SessionMonitor.h"

#include "core/base/AppError.h"
#include "core/db/OracleBridgeDriver.h"
#include "core/db/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

bool IsMissingViewRights(const QString& databaseText)
{
    // Oracle: the view is not there for this user, or no privilege.
    return databaseText.contains(QLatin1String("ORA-00942")) || databaseText.contains(QLatin1String("ORA-01031"));
}

QString NoViewRightsMessage(const QString& user, const QString& databaseText)
{
    // A blank user name gives the placeholder. A real name is trimmed and upper-cased, then fills
    // both GRANT lines through %2.
    const QString who = user.trimmed().isEmpty() ? QStringLiteral("<用户名>") : user.trimmed().toUpper();
    return QStringLiteral("当前 Oracle 用户无权读取会话视图 v$session 和 v$parameter, 性能监控已停止 (%1).\n"
                          "请数据库管理员以 SYS 身份执行:\n"
                          "GRANT SELECT ON V_$SESSION TO %2;\n"
                          "GRANT SELECT ON V_$PARAMETER TO %2;\n"
                          "授权后重新打开压力测试窗口即可.")
        .arg(databaseText.trimmed(), who);
}

void ApplyNoRights(TSessionLabels& labels)
{
    labels.Status1 = QStringLiteral("当前连接数:无权限");
    labels.Status2 = QStringLiteral("并发连接数:无权限");
    labels.Status3 = QStringLiteral("Oracle 最大进程数:无权限");
}

void ApplySessionCounts(TSessionLabels& labels, const QList<TSessionCountRow>& rows)
{
    for (const TSessionCountRow& row : rows) {
        if (row.Status == QLatin1String("INACTIVE"))
            labels.Status1 = QStringLiteral("当前连接数:") + row.Num;
        else
            labels.Status2 = QStringLiteral("并发连接数:") + row.Num;
    }
}

void ApplyProcessLimit(TSessionLabels& labels, const QString& value)
{
    labels.Status3 = QStringLiteral("Oracle 最大进程数:") + value;
}

TSessionMonitor::TSessionMonitor() : connectionName_(TargetConnectionName) { }

TSessionMonitor::TSessionMonitor(QString connectionName) : connectionName_(std::move(connectionName)) { }

void TSessionMonitor::Tick(TSessionLabels& labels) const
{
    const QSqlDatabase db = OpenTarget(connectionName_);
    // The tick runs on the user-interface thread every few seconds: a
    // database that does not answer must not hold the window for minutes.
    const OracleCallTimeLimit limit(db, kSessionMonitorCallLimitMs);
    try {
        {
            QSqlQuery query = Exec(db, kSessionCountStatement);
            const QSqlRecord record = query.record();
            // Column positions are looked up by name once, before the rows are read.
            const int status = record.indexOf(QStringLiteral("STATUS"));
            const int num = record.indexOf(QStringLiteral("NUM"));
            QList<TSessionCountRow> rows;
            while (query.next())
                rows << TSessionCountRow{query.value(status).toString(), query.value(num).toString()};
            // Labels change only after CheckFetched passes, so an error during the fetch leaves
            // them as they were.
            CheckFetched(query);
            ApplySessionCounts(labels, rows);
        }
        {
            QSqlQuery query = Exec(db, kProcessLimitStatement);
            const int value = query.record().indexOf(QStringLiteral("VALUE"));
            // Only the first row is read. When there is none, Status3 keeps its text.
            const bool found = query.next();
            CheckFetched(query);
            if (found)
                ApplyProcessLimit(labels, query.value(value).toString());
        }
    } catch (const SqlError& e) {
        // Other database errors propagate unchanged; only the two rights codes become
        // ESessionMonitorNoRights, whose message uses the connection's user name.
        if (IsMissingViewRights(e.databaseText()))
            throw ESessionMonitorNoRights(NoViewRightsMessage(db.userName(), e.databaseText()));
        throw;
    }
}
