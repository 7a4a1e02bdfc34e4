#pragma once
// The tester window's view of the target database's sessions: how many are
// idle, how many are busy, and how many processes the database allows.
//
// One tick runs two statements on the target connection and turns their rows
// into the three label texts. The connection is looked up by name at every
// tick, so a reconnection is picked up without being told.

#include "core/base/AppError.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Session counts per status.
inline const QString kSessionCountStatement = QStringLiteral(
    "select status, count(*) as num from ( select sid,serial# serial,username,program,machine,status from v$session "
    ") temp group by status");
// The process limit.
inline const QString kProcessLimitStatement =
    QStringLiteral("select to_char(value) as value from v$parameter where name = 'processes'");

// How long one statement of a tick may take before it fails.
inline constexpr int kSessionMonitorCallLimitMs = 3000;

// The texts of LabelStatus1..3; a new monitor starts with the zero texts.
struct TSessionLabels {
    QString Status1 = QStringLiteral("当前连接数:0");
    QString Status2 = QStringLiteral("并发连接数:0");
    QString Status3 = QStringLiteral("Oracle 最大进程数:0");

    bool operator==(const TSessionLabels&) const = default;
};

struct TSessionCountRow {
    QString Status;
    QString Num;
};

// The label rules. Rows are taken in the order given: an INACTIVE row
// (exact, case-sensitive) sets Status1, any other status sets Status2, so
// with several busy statuses (ACTIVE, KILLED, SNIPED ...) the last one shown
// wins; nothing is summed. A label that gets no row keeps its text.
void ApplySessionCounts(TSessionLabels& labels, const QList<TSessionCountRow>& rows);
// The process limit row, when the view returned one.
void ApplyProcessLimit(TSessionLabels& labels, const QString& value);

// A tick refused because the user may not read the dynamic views (ORA-00942
// or ORA-01031 on v$session / v$parameter): no later tick can do better
// until the DBA grants the rights.
class ESessionMonitorNoRights : public AppError {
public:
    using AppError::AppError;
};

// Whether a database message says the views are out of the user's reach.
bool IsMissingViewRights(const QString& databaseText);
// The message naming the grants the DBA must give to `user` (empty: a placeholder).
QString NoViewRightsMessage(const QString& user, const QString& databaseText);
// All three labels as "无权限".
void ApplyNoRights(TSessionLabels& labels);

class TSessionMonitor {
public:
    // Runs on the named connection (by default the target connection).
    TSessionMonitor();
    explicit TSessionMonitor(QString connectionName);

    // One tick: runs the session statement and applies its rows, then the
    // process-limit statement and applies its row. Throws AppError with the
    // database's message when a statement fails or takes longer than
    // kSessionMonitorCallLimitMs; the rows of a statement that failed change
    // no label. Missing rights to the views throw ESessionMonitorNoRights.
    void Tick(TSessionLabels& labels) const;

private:
    QString connectionName_;
};
