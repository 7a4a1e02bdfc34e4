/*
 * Stores load-test plans and their parameters in the SQLite connection, running statements through
 * Exec with named binds. Unsaved work lives as plan rows with save = 0 and parameter rows with an
 * empty pid. OpenTestQuery deletes those leftovers before it reads a plan. AddParam, UpdateParam
 * and DeleteParam edit parameter rows one statement at a time. SavePlan then writes the plan with
 * save = 1 in one transaction and ties each parameter to the plan's id. DeletePlan removes the
 * listed parameters and the plan together, and RunPlan turns a plan's parameters into the
 * TLoadTestPlan a run uses.
 */
#include "TestPlanStore.h"

#include "core/db/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Runs `work` inside a transaction: all of it is stored, or none.
template <typename Work>
void InTransaction(QSqlDatabase db, Work work)
{
    SqlTransaction transaction(db);
    // commit is reached only when work returns normally.
    work();
    transaction.commit();
}

TTestPlanParamRow ParamFrom(const QSqlQuery& q)
{
    const QSqlRecord r = q.record();
    TTestPlanParamRow p;
    p.ID = q.value(r.indexOf(QStringLiteral("ID"))).toLongLong();
    // PID stays a raw variant: the empty text for an unsaved parameter, or the plan's id once
    // saved.
    p.PID = q.value(r.indexOf(QStringLiteral("PID")));
    p.PARAMNAME = q.value(r.indexOf(QStringLiteral("PARAMNAME"))).toString();
    p.PARAMVALUE = q.value(r.indexOf(QStringLiteral("PARAMVALUE"))).toString();
    // AUTO is true only when the stored value is 1.
    p.AUTO = q.value(r.indexOf(QStringLiteral("AUTO"))).toInt() == 1;
    return p;
}

// A plan saved without a name is stored with a NULL name: opening the empty
// name (as the tester window does when it opens) must show an empty plan and
// not the first unnamed plan, which would then be edited by mistake.
QVariant PlanNameValue(const QString& name)
{
    return name.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(name);
}

qint64 InsertedId(const QSqlQuery& q)
{
    return q.lastInsertId().toLongLong();
}

} // namespace

// Takes the existing SQLite connection by name without opening it.
TTestPlanStore::TTestPlanStore() : db_(QSqlDatabase::database(SQLiteConnectionName, false)) { }

TTestPlanStore::TTestPlanStore(QSqlDatabase db) : db_(std::move(db)) { }

TOpenedPlan TTestPlanStore::OpenTestQuery(const QString& planName)
{
    // These statements clear leftovers of earlier unsaved work: plans never saved and parameters
    // not yet tied to a plan.
    Exec(db_, QStringLiteral("delete from test_plan where save = 0"));
    Exec(db_, QStringLiteral("delete from test_plan_param where pid = ''"));

    // With savedOnly false, any plan row of that name matches, saved or not.
    return ReadPlan(planName, false);
}

std::optional<TOpenedPlan> TTestPlanStore::ReadSavedPlan(const QString& planName)
{
    TOpenedPlan opened = ReadPlan(planName, true);
    if (!opened.Plan)
        return std::nullopt;
    return opened;
}

TOpenedPlan TTestPlanStore::ReadPlan(const QString& planName, bool savedOnly)
{
    TOpenedPlan opened;
    // A null name binds NULL, which matches nothing, as the empty name does.
    QSqlQuery plan =
        Exec(db_,
             savedOnly ? QStringLiteral("select * from test_plan where planname = :planname and save = 1 order by id")
                       : QStringLiteral("select * from test_plan where planname = :planname"),
             {{QStringLiteral("planname"), planName.isNull() ? QString(QLatin1String("")) : planName}});
    // id stays a null QString when no plan matched, and then binds as the empty text. The
    // parameter query then picks only rows with pid '', which OpenTestQuery has just deleted and
    // ReadSavedPlan discards by returning nullopt.
    QString id;
    // Only the first row is used; a saved-only read orders by id, so the oldest saved plan of that
    // name wins.
    if (plan.next()) {
        const QSqlRecord r = plan.record();
        TTestPlanRow row;
        row.ID = plan.value(r.indexOf(QStringLiteral("ID"))).toLongLong();
        row.PLANNAME = plan.value(r.indexOf(QStringLiteral("PLANNAME"))).toString();
        row.URL = plan.value(r.indexOf(QStringLiteral("URL"))).toString();
        row.SAVE = plan.value(r.indexOf(QStringLiteral("SAVE"))).toInt();
        id = QString::number(row.ID);
        opened.Plan = row;
    }
    QSqlQuery params = Exec(db_, QStringLiteral("select * from test_plan_param where pid = :pid"),
                            {{QStringLiteral("pid"), id.isNull() ? QString(QLatin1String("")) : id}});
    while (params.next())
        opened.Params << ParamFrom(params);
    return opened;
}

QStringList TTestPlanStore::OpenPlanList()
{
    QStringList names;
    // The newest saved plans come first; an unnamed plan comes back as an empty text.
    QSqlQuery q = Exec(db_, QStringLiteral("select planname from test_plan where save = 1 order by id desc"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

TTestPlanRow TTestPlanStore::InsertPlan(const QString& planName, const QString& url)
{
    // A new plan starts with save = 0, so the next OpenTestQuery deletes it unless SavePlan marks
    // it saved first.
    QSqlQuery q = Exec(db_, QStringLiteral("insert into test_plan (PLANNAME, URL, SAVE) values (:planname, :url, 0)"),
                       {{QStringLiteral("planname"), PlanNameValue(planName)}, {QStringLiteral("url"), url}});
    TTestPlanRow row;
    row.ID = InsertedId(q);
    row.PLANNAME = planName;
    row.URL = url;
    row.SAVE = 0;
    return row;
}

TTestPlanParamRow TTestPlanStore::AddParam(const QString& name, const QString& value, bool autoIncrement)
{
    // A parameter starts with pid '', tied to no plan, until SavePlan sets its pid.
    QSqlQuery q = Exec(db_,
                       QStringLiteral("insert into test_plan_param (PID, PARAMNAME, PARAMVALUE, AUTO) "
                                      "values ('', :name, :value, :auto)"),
                       {{QStringLiteral("name"), name},
                        {QStringLiteral("value"), value},
                        {QStringLiteral("auto"), autoIncrement ? 1 : 0}});
    TTestPlanParamRow row;
    row.ID = InsertedId(q);
    row.PID = QString(QLatin1String(""));
    row.PARAMNAME = name;
    row.PARAMVALUE = value;
    row.AUTO = autoIncrement;
    return row;
}

void TTestPlanStore::UpdateParam(const TTestPlanParamRow& param)
{
    Exec(db_,
         QStringLiteral("update test_plan_param set PARAMNAME = :name, PARAMVALUE = :value, AUTO = :auto "
                        "where ID = :id"),
         {{QStringLiteral("name"), param.PARAMNAME},
          {QStringLiteral("value"), param.PARAMVALUE},
          {QStringLiteral("auto"), param.AUTO ? 1 : 0},
          {QStringLiteral("id"), param.ID}});
}

void TTestPlanStore::DeleteParam(qint64 id)
{
    Exec(db_, QStringLiteral("delete from test_plan_param where ID = :id"), {{QStringLiteral("id"), id}});
}

void TTestPlanStore::SavePlan(TTestPlanRow& plan, QList<TTestPlanParamRow>& params)
{
    // The method works on copies and copies them back only after commit. If anything throws, the
    // caller's plan and params keep their old ids.
    TTestPlanRow savedPlan = plan;
    QList<TTestPlanParamRow> savedParams = params;
    InTransaction(db_, [&] {
        // ID 0 means the plan was never stored, so it is inserted and takes the new id; otherwise
        // the existing row is updated and marked saved.
        if (savedPlan.ID == 0) {
            QSqlQuery q =
                Exec(db_, QStringLiteral("insert into test_plan (PLANNAME, URL, SAVE) values (:planname, :url, 1)"),
                     {{QStringLiteral("planname"), PlanNameValue(savedPlan.PLANNAME)},
                      {QStringLiteral("url"), savedPlan.URL}});
            savedPlan.ID = InsertedId(q);
        } else {
            Exec(db_, QStringLiteral("update test_plan set PLANNAME = :planname, URL = :url, SAVE = 1 where ID = :id"),
                 {{QStringLiteral("planname"), PlanNameValue(savedPlan.PLANNAME)},
                  {QStringLiteral("url"), savedPlan.URL},
                  {QStringLiteral("id"), savedPlan.ID}});
        }
        savedPlan.SAVE = 1;
        for (TTestPlanParamRow& p : savedParams) {
            const QVariantMap binds = {{QStringLiteral("pid"), savedPlan.ID},
                                       {QStringLiteral("name"), p.PARAMNAME},
                                       {QStringLiteral("value"), p.PARAMVALUE},
                                       {QStringLiteral("auto"), p.AUTO ? 1 : 0}};
            // The same rule applies to parameters: ID 0 is inserted under this plan, and any other
            // ID is updated and moved to this plan.
            if (p.ID == 0) {
                QSqlQuery q = Exec(db_,
                                   QStringLiteral("insert into test_plan_param (PID, PARAMNAME, PARAMVALUE, AUTO) "
                                                  "values (:pid, :name, :value, :auto)"),
                                   binds);
                p.ID = InsertedId(q);
            } else {
                QVariantMap withId = binds;
                withId.insert(QStringLiteral("id"), p.ID);
                Exec(db_,
                     QStringLiteral("update test_plan_param set PID = :pid, PARAMNAME = :name, "
                                    "PARAMVALUE = :value, AUTO = :auto where ID = :id"),
                     withId);
            }
            // PID now holds the plan's id as a number instead of the empty text.
            p.PID = savedPlan.ID;
        }
    });
    plan = savedPlan;
    params = savedParams;
}

void TTestPlanStore::DeletePlan(qint64 planId, const QList<TTestPlanParamRow>& params)
{
    InTransaction(db_, [&] {
        // Only the parameters passed in are deleted; other rows with this plan's pid remain.
        for (const TTestPlanParamRow& p : params)
            Exec(db_, QStringLiteral("delete from test_plan_param where ID = :id"), {{QStringLiteral("id"), p.ID}});
        Exec(db_, QStringLiteral("delete from test_plan where ID = :id"), {{QStringLiteral("id"), planId}});
    });
}

TLoadTestPlan TTestPlanStore::RunPlan(const QString& url, const QList<TTestPlanParamRow>& params,
                                      const QString& successText)
{
    // Builds the plan from the given values alone, without touching the database.
    TLoadTestPlan plan;
    plan.URL = url;
    plan.SuccessText = successText;
    for (const TTestPlanParamRow& p : params) {
        plan.ParamName << p.PARAMNAME;
        plan.ParamValue << p.PARAMVALUE;
        // When several parameters have AUTO set, the last one in the list becomes AutoName.
        if (p.AUTO)
            plan.AutoName = p.PARAMNAME;
    }
    return plan;
}
