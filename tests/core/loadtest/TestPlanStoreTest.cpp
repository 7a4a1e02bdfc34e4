/*
 * Exercises TTestPlanStore against a fresh SQLite file set up with the local store schema under
 * the shared connection name. Plans live in test_plan and their parameters in test_plan_param,
 * joined by pid. A plan that is inserted but not saved is left out of the plan list, and its
 * parameters keep an empty pid until a save. Opening a plan by name discards such scratch rows.
 * The tests cover save, update, delete, name binding, unnamed plans and rollback on failure, plus
 * the step that turns stored parameters into a TLoadTestPlan for a run.
 */
#include "core/base/AppError.h"
#include "core/frame/DataModule.h"
#include "core/frame/LocalStore.h"
#include "core/loadtest/TestPlanStore.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A fresh local store under the connection name "SQLite".
class PlanStore : public ::testing::Test {
protected:
    // The local handle lives in an inner block so that it goes out of scope before the tests,
    // leaving only the named connection open. A failed ASSERT in SetUp stops the test before its
    // body runs.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SQLiteConnectionName);
            db.setDatabaseName(dir_.filePath(QStringLiteral("Quorvane.db")));
            ASSERT_TRUE(db.open());
            EnsureLocalStoreSchema(db);
        }
    }
    void TearDown() override
    {
        // database(name, false) does not try to open the connection. It is closed and then
        // removed, so the next test can add it again.
        QSqlDatabase::database(SQLiteConnectionName, false).close();
        QSqlDatabase::removeDatabase(SQLiteConnectionName);
    }

    // Returns the first column of the first row as an int, or -1 when no row comes back. A failed
    // statement is also recorded as a test failure.
    int Count(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(SQLiteConnectionName));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toInt() : -1;
    }

    QTemporaryDir dir_;
};

// Formats each parameter as name=value in list order, so one comparison checks names, values and
// order together.
QStringList Names(const QList<TTestPlanParamRow>& params)
{
    QStringList names;
    for (const auto& p : params)
        names << p.PARAMNAME + QLatin1Char('=') + p.PARAMVALUE;
    return names;
}

} // namespace

TEST_F(PlanStore, ScratchPlanAndItsParametersVanishAtTheNextOpen)
{
    TTestPlanStore store;
    // The empty name opens no plan and no parameters.
    const TOpenedPlan empty = store.OpenTestQuery(QString());
    EXPECT_FALSE(empty.Plan.has_value());
    EXPECT_TRUE(empty.Params.isEmpty());

    store.InsertPlan(QStringLiteral("draft"), QStringLiteral("http://127.0.0.1/x"));
    store.AddParam(QStringLiteral("a"), QStringLiteral("1"), false);
    store.AddParam(QStringLiteral("b"), QStringLiteral("2"), true);
    // Parameters added before any save carry an empty pid.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from test_plan_param where pid = ''")), 2);
    EXPECT_TRUE(store.OpenPlanList().isEmpty()) << "a scratch plan is not listed";

    // Opening by the scratch plan's name does not find it. It deletes the scratch plan and its
    // parameters, leaving both tables empty.
    const TOpenedPlan reopened = store.OpenTestQuery(QStringLiteral("draft"));
    EXPECT_FALSE(reopened.Plan.has_value());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from test_plan")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from test_plan_param")), 0);
}

TEST_F(PlanStore, SaveGivesParametersThePlanIdAndTheyOpenWithIt)
{
    TTestPlanStore store;
    store.OpenTestQuery(QString());
    TTestPlanRow plan = store.InsertPlan(QStringLiteral("login"), QStringLiteral("http://127.0.0.1/login"));
    QList<TTestPlanParamRow> params{store.AddParam(QStringLiteral("user"), QStringLiteral("u"), true),
                                    store.AddParam(QStringLiteral("pwd"), QStringLiteral("p"), false)};
    TTestPlanParamRow unsaved;
    unsaved.PARAMNAME = QStringLiteral("extra"); // appended in the grid, not stored yet
    unsaved.PARAMVALUE = QStringLiteral("e");
    params << unsaved;

    // Saving sets SAVE to 1 and gives every parameter the plan's ID as its pid. The row that was
    // never stored also gets a non-zero ID, so SavePlan inserts it.
    store.SavePlan(plan, params);
    EXPECT_EQ(plan.SAVE, 1);
    for (const auto& p : params) {
        EXPECT_EQ(p.PID.toLongLong(), plan.ID);
        EXPECT_NE(p.ID, 0);
    }

    // A second plan saved later comes first in the list.
    TTestPlanRow other;
    other.PLANNAME = QStringLiteral("search");
    QList<TTestPlanParamRow> none;
    store.SavePlan(other, none);
    // The list shows the newest saved plan first.
    EXPECT_EQ(store.OpenPlanList(), (QStringList{QStringLiteral("search"), QStringLiteral("login")}));

    const TOpenedPlan opened = store.OpenTestQuery(QStringLiteral("login"));
    ASSERT_TRUE(opened.Plan.has_value());
    EXPECT_EQ(opened.Plan->ID, plan.ID);
    EXPECT_EQ(opened.Plan->URL, QStringLiteral("http://127.0.0.1/login"));
    // Parameters open in the order they were added, including the one inserted during the save.
    EXPECT_EQ(Names(opened.Params), (QStringList{"user=u", "pwd=p", "extra=e"}));

    // Saving an opened plan again updates it in place.
    TTestPlanRow again = *opened.Plan;
    again.URL = QStringLiteral("http://127.0.0.1/login2");
    QList<TTestPlanParamRow> againParams = opened.Params;
    againParams[1].PARAMVALUE = QStringLiteral("p2");
    // The ID is kept and test_plan still has two rows, so the save updated the row rather than
    // adding one.
    store.SavePlan(again, againParams);
    EXPECT_EQ(again.ID, plan.ID);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from test_plan")), 2);
    const TOpenedPlan updated = store.OpenTestQuery(QStringLiteral("login"));
    EXPECT_EQ(updated.Plan->URL, QStringLiteral("http://127.0.0.1/login2"));
    EXPECT_EQ(Names(updated.Params), (QStringList{"user=u", "pwd=p2", "extra=e"}));
}

TEST_F(PlanStore, DeleteRemovesThePlanAndAllItsParameters)
{
    TTestPlanStore store;
    TTestPlanRow plan;
    plan.PLANNAME = QStringLiteral("three");
    QList<TTestPlanParamRow> params;
    for (const char* n : {"a", "b", "c"})
        params << store.AddParam(QString::fromLatin1(n), QStringLiteral("v"), false);
    store.SavePlan(plan, params);
    TTestPlanRow keep;
    keep.PLANNAME = QStringLiteral("keep");
    QList<TTestPlanParamRow> keepParams{store.AddParam(QStringLiteral("k"), QStringLiteral("v"), false)};
    store.SavePlan(keep, keepParams);

    const TOpenedPlan opened = store.OpenTestQuery(QStringLiteral("three"));
    // DeletePlan takes the plan's ID and its parameters. Only that plan's rows go, and the other
    // plan and its parameter stay.
    store.DeletePlan(opened.Plan->ID, opened.Params);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from test_plan")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from test_plan_param")), 1);
    EXPECT_EQ(store.OpenPlanList(), QStringList{QStringLiteral("keep")});
}

TEST_F(PlanStore, SameNameOpensTheFirstRowAndNamesAreBoundNotSpliced)
{
    TTestPlanStore store;
    // The name holds quotes and SQL text. The table surviving and the name matching exactly show
    // that the name is passed as a value.
    const QString name = QStringLiteral("it's'; drop table test_plan; --");
    for (const char* value : {"first", "second"}) {
        TTestPlanRow plan;
        plan.PLANNAME = name;
        QList<TTestPlanParamRow> params{store.AddParam(QStringLiteral("which"), QString::fromLatin1(value), false)};
        store.SavePlan(plan, params);
    }
    // Two plans share the name, and opening it gives the first one saved, whose parameter is
    // "first". The list shows both.
    const TOpenedPlan opened = store.OpenTestQuery(name);
    ASSERT_TRUE(opened.Plan.has_value());
    EXPECT_EQ(Names(opened.Params), QStringList{"which=first"});
    EXPECT_EQ(store.OpenPlanList(), (QStringList{name, name}));
}

TEST_F(PlanStore, PlanSavedWithoutANameIsNotOpenedByTheEmptyName)
{
    TTestPlanStore store;
    TTestPlanRow plan;
    plan.URL = QStringLiteral("http://127.0.0.1/unnamed");
    QList<TTestPlanParamRow> params{store.AddParam(QStringLiteral("a"), QStringLiteral("1"), false)};
    store.SavePlan(plan, params);
    // A plan saved without a name is stored with a NULL name, and the list shows it as an empty
    // string.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from test_plan where planname is null and save = 1")), 1);
    EXPECT_EQ(store.OpenPlanList(), QStringList{QString()});

    // The window opens the empty name when it is created: an empty plan, and
    // the unnamed plan's parameters stay where they are.
    const TOpenedPlan opened = store.OpenTestQuery(QString());
    EXPECT_FALSE(opened.Plan.has_value());
    EXPECT_TRUE(opened.Params.isEmpty());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from test_plan_param")), 1);

    // Saving the same row again with a name renames it in place, and the list then holds only the
    // new name.
    plan.PLANNAME = QStringLiteral("named later");
    store.SavePlan(plan, params);
    EXPECT_EQ(store.OpenPlanList(), QStringList{QStringLiteral("named later")});
}

TEST_F(PlanStore, FailedSaveLeavesTheStoreAsItWas)
{
    TTestPlanStore store;
    TTestPlanRow plan = store.InsertPlan(QStringLiteral("p"), QStringLiteral("u"));
    QList<TTestPlanParamRow> params{store.AddParam(QStringLiteral("a"), QStringLiteral("1"), false)};
    QSqlQuery q(QSqlDatabase::database(SQLiteConnectionName));
    // The parameter write fails after the plan row was already updated.
    ASSERT_TRUE(q.exec(QStringLiteral("create trigger no_param_update before update on test_plan_param "
                                      "begin select raise(abort, 'param store locked'); end")));
    // On failure SavePlan leaves plan.SAVE unchanged. The stored save flag stays 0 and the
    // parameter keeps its empty pid, so the plan update was rolled back with the failed parameter
    // write.
    const TTestPlanRow before = plan;
    EXPECT_THROW(store.SavePlan(plan, params), AppError);
    EXPECT_EQ(plan.SAVE, before.SAVE);
    EXPECT_EQ(Count(QStringLiteral("select save from test_plan")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from test_plan_param where pid = ''")), 1);
}

TEST_F(PlanStore, MissingTableIsAnError)
{
    QSqlQuery q(QSqlDatabase::database(SQLiteConnectionName));
    // With the parameter table dropped, opening fails with an error that names the missing table.
    ASSERT_TRUE(q.exec(QStringLiteral("drop table test_plan_param")));
    TTestPlanStore store;
    try {
        store.OpenTestQuery(QString());
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("test_plan_param"))) << e.what();
    }
}

TEST(PlanStoreRun, ListsInOrderAndTheLastMarkedParameterIsTheAutoOne)
{
    QList<TTestPlanParamRow> params;
    // RunPlan copies names and values in list order. Of the two parameters marked AUTO, the last
    // one, c, becomes AutoName. The URL and success text are passed through.
    for (const auto& [n, v, a] : {std::tuple{"a", "1", true}, {"b", "2", false}, {"c", "3", true}}) {
        TTestPlanParamRow p;
        p.PARAMNAME = QString::fromLatin1(n);
        p.PARAMVALUE = QString::fromLatin1(v);
        p.AUTO = a;
        params << p;
    }
    const TLoadTestPlan plan = TTestPlanStore::RunPlan(QStringLiteral("http://h/"), params, QStringLiteral("ok"));
    EXPECT_EQ(plan.ParamName, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(plan.ParamValue, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(plan.AutoName, QStringLiteral("c"));
    EXPECT_EQ(plan.URL, QStringLiteral("http://h/"));
    EXPECT_EQ(plan.SuccessText, QStringLiteral("ok"));
}
