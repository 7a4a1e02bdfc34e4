// The session monitor's statements run unchanged on the catalogue-shaped
// SQLite target; the label rules are checked on rows in a chosen order.
#include "CatalogueFixture.h"
#include "core/base/AppError.h"
#include "core/loadtest/SessionMonitor.h"

#include <gtest/gtest.h>

namespace {

// The fixture and the monitor both reach the database by this connection name.
const QString kTarget = QStringLiteral("SessionMonitorTarget");

// Each test gets a fresh catalogue-shaped database under kTarget, removed again in TearDown.
class SessionMonitorTest : public ::testing::Test {
protected:
    void SetUp() override { db = OpenCatalogueFixture(kTarget); }
    void TearDown() override
    {
        // The handle held here is released before CloseCatalogueFixture runs, so the test keeps no
        // copy of the connection.
        db = QSqlDatabase();
        CloseCatalogueFixture(kTarget);
    }
    QSqlDatabase db;
};

} // namespace

TEST(SessionLabels, RulesForSessionRowsInTheOrderReturned)
{
    const TSessionLabels initial;
    EXPECT_EQ(initial.Status1, QStringLiteral("当前连接数:0"));
    EXPECT_EQ(initial.Status2, QStringLiteral("并发连接数:0"));
    EXPECT_EQ(initial.Status3, QStringLiteral("Oracle 最大进程数:0"));

    // An INACTIVE row sets the first label. An ACTIVE or KILLED row sets the second to its own
    // count, with the last such row winning. Statuses in other case or with a trailing space are
    // ignored, and the third label is never touched. With no matching row a label keeps the text
    // it had.
    const struct {
        const char* what;
        QList<TSessionCountRow> rows;
        QString status1, status2;
    } cases[] = {
        {"only inactive rows: the busy label keeps its text", {{"INACTIVE", "12"}}, "当前连接数:12", "并发连接数:7"},
        {"ACTIVE then KILLED: the last one shown, not summed",
         {{"ACTIVE", "3"}, {"INACTIVE", "12"}, {"KILLED", "2"}},
         "当前连接数:12",
         "并发连接数:2"},
        {"KILLED then ACTIVE", {{"KILLED", "2"}, {"ACTIVE", "3"}}, "当前连接数:5", "并发连接数:3"},
        {"the status compares exactly", {{"inactive", "4"}, {"INACTIVE ", "6"}}, "当前连接数:5", "并发连接数:6"},
        {"no rows", {}, "当前连接数:5", "并发连接数:7"},
    };
    for (const auto& c : cases) {
        TSessionLabels labels{QStringLiteral("当前连接数:5"), QStringLiteral("并发连接数:7"), QStringLiteral("x")};
        ApplySessionCounts(labels, c.rows);
        EXPECT_EQ(labels.Status1, c.status1) << c.what;
        EXPECT_EQ(labels.Status2, c.status2) << c.what;
        EXPECT_EQ(labels.Status3, QStringLiteral("x")) << c.what;
    }
}

TEST_F(SessionMonitorTest, TickOnTheTargetSetsTheThreeLabels)
{
    // 12 inactive and 3 active sessions with processes set to 300 must give exactly these three
    // labels after one Tick.
    for (int sid = 1; sid <= 12; ++sid)
        AddSession(db, sid, QStringLiteral("INACTIVE"));
    for (int sid = 13; sid <= 15; ++sid)
        AddSession(db, sid, QStringLiteral("ACTIVE"));
    SetParameter(db, QStringLiteral("processes"), 300);

    TSessionLabels labels;
    TSessionMonitor(kTarget).Tick(labels);
    EXPECT_EQ(labels,
              (TSessionLabels{QStringLiteral("当前连接数:12"), QStringLiteral("并发连接数:3"),
                              QStringLiteral("Oracle 最大进程数:300")}));
}

TEST_F(SessionMonitorTest, OnlyInactiveSessionsAndNoProcessesRowLeaveTheOtherLabels)
{
    AddSession(db, 1, QStringLiteral("INACTIVE"));
    AddSession(db, 2, QStringLiteral("INACTIVE"));
    // Only a sessions parameter is stored, so there is no processes row and the third label keeps
    // 150. With no ACTIVE row the second keeps 4.
    SetParameter(db, QStringLiteral("sessions"), 472);

    TSessionLabels labels{QStringLiteral("当前连接数:9"), QStringLiteral("并发连接数:4"),
                          QStringLiteral("Oracle 最大进程数:150")};
    TSessionMonitor(kTarget).Tick(labels);
    EXPECT_EQ(labels,
              (TSessionLabels{QStringLiteral("当前连接数:2"), QStringLiteral("并发连接数:4"),
                              QStringLiteral("Oracle 最大进程数:150")}));
}

TEST_F(SessionMonitorTest, FailingStatementIsAnErrorWithTheDatabaseTextAndTheNextTickWorks)
{
    AddSession(db, 1, QStringLiteral("ACTIVE"));
    SetParameter(db, QStringLiteral("processes"), 300);
    // A user without the right to read the view: the view is gone for a moment.
    FixtureExec(db, QStringLiteral("alter table \"v$parameter\" rename to v_parameter_hidden"));

    // The failing Tick throws before changing the labels, so the third still shows the default 0.
    // After the view is restored, a new monitor reads 0 inactive and 1 active.
    TSessionLabels labels;
    try {
        TSessionMonitor(kTarget).Tick(labels);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("v$parameter"))) << e.what();
    }
    EXPECT_EQ(labels.Status3, QStringLiteral("Oracle 最大进程数:0"));

    FixtureExec(db, QStringLiteral("alter table v_parameter_hidden rename to \"v$parameter\""));
    TSessionMonitor(kTarget).Tick(labels);
    EXPECT_EQ(labels,
              (TSessionLabels{QStringLiteral("当前连接数:0"), QStringLiteral("并发连接数:1"),
                              QStringLiteral("Oracle 最大进程数:300")}));
}

// A user who may not read a view: one error that names the grants, of its
// own kind, so the window can stop asking.
TEST_F(SessionMonitorTest, MissingRightsNameTheGrants)
{
    AddSession(db, 1, QStringLiteral("ACTIVE"));
    SetParameter(db, QStringLiteral("processes"), 300);
    // Whichever view is refused, the same ESessionMonitorNoRights message names both views and
    // both grants, so one error covers either case.
    for (const QString& view : {QStringLiteral("v$session"), QStringLiteral("v$parameter")}) {
        SCOPED_TRACE(view.toStdString());
        RefuseCatalogueView(db, view);
        TSessionLabels labels;
        try {
            TSessionMonitor(kTarget).Tick(labels);
            FAIL() << "no error";
        } catch (const ESessionMonitorNoRights& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("当前 Oracle 用户无权读取会话视图 v$session 和 v$parameter, 性能监控已停止 "
                                     "(ORA-00942: table or view does not exist).\n"
                                     "请数据库管理员以 SYS 身份执行:\n"
                                     "GRANT SELECT ON V_$SESSION TO <用户名>;\n"
                                     "GRANT SELECT ON V_$PARAMETER TO <用户名>;\n"
                                     "授权后重新打开压力测试窗口即可."));
        }
        // ApplyNoRights sets all three labels to the no-rights text.
        ApplyNoRights(labels);
        EXPECT_EQ(labels,
                  (TSessionLabels{QStringLiteral("当前连接数:无权限"), QStringLiteral("并发连接数:无权限"),
                                  QStringLiteral("Oracle 最大进程数:无权限")}));
    }
    // The user name is written upper-case into the grant lines. " TO APP;" appears twice, once per
    // view.
    EXPECT_EQ(NoViewRightsMessage(QStringLiteral("app"), QStringLiteral("ORA-01031: insufficient privileges"))
                  .count(QStringLiteral(" TO APP;")),
              2);
}

TEST(SessionMonitor, ClosedConnectionIsAClearError)
{
    TSessionLabels labels;
    // An unknown connection name throws AppError, and the labels stay equal to a default
    // TSessionLabels.
    EXPECT_THROW(TSessionMonitor(QStringLiteral("NoSuchConnection")).Tick(labels), AppError);
    EXPECT_EQ(labels, TSessionLabels());
}
