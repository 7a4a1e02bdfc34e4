#pragma once
// Test plans in the local store: tables test_plan (ID, PLANNAME, URL, SAVE)
// and test_plan_param (ID, PID, PARAMNAME, PARAMVALUE, AUTO).
//
// A plan row with SAVE 0 is a scratch plan: it lives only while a new plan is
// edited and is deleted the next time any plan is opened. Parameters added
// before their plan was saved carry an empty PID ('') until the save gives
// them the plan's ID; opening a plan deletes those that are left over.
// Every value is bound; nothing is spliced into statement text. Failures
// throw AppError with the store's message.

#include "LoadTestRun.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

struct TTestPlanRow {
    qint64 ID = 0; // 0: not stored yet
    QString PLANNAME;
    QString URL;
    int SAVE = 0;
};

struct TTestPlanParamRow {
    qint64 ID = 0; // 0: not stored yet
    QVariant PID;  // the plan's ID, or '' while the plan was never saved
    QString PARAMNAME;
    QString PARAMVALUE;
    bool AUTO = false;
};

struct TOpenedPlan {
    std::optional<TTestPlanRow> Plan; // the first row with the name; none for an empty plan
    QList<TTestPlanParamRow> Params;
};

class TTestPlanStore {
public:
    // Works on the given connection; by default the "SQLite" connection.
    TTestPlanStore();
    explicit TTestPlanStore(QSqlDatabase db);

    // Deletes scratch plans and parameters without a plan, then reads the
    // first plan named `planName` and its parameters.
    TOpenedPlan OpenTestQuery(const QString& planName);
    // The first saved plan named `planName` and its parameters, without
    // touching the store (the command line's --plan); none when no saved plan
    // has that name.
    std::optional<TOpenedPlan> ReadSavedPlan(const QString& planName);
    // Names of the saved plans, newest (highest ID) first.
    QStringList OpenPlanList();

    // Stores a new scratch plan row (SAVE 0) and returns it with its ID.
    TTestPlanRow InsertPlan(const QString& planName, const QString& url);

    // Stores a new parameter row with an empty PID.
    TTestPlanParamRow AddParam(const QString& name, const QString& value, bool autoIncrement);
    // Stores name, value and flag of an existing parameter row.
    void UpdateParam(const TTestPlanParamRow& param);
    void DeleteParam(qint64 id);

    // Saves a plan: stores the plan row (inserting it when new) with SAVE 1,
    // stores every parameter with PID = the plan's ID (inserting new ones).
    // All or nothing. Updates the IDs in `plan` and `params`.
    void SavePlan(TTestPlanRow& plan, QList<TTestPlanParamRow>& params);

    // Deletes the parameter rows, then the plan row. All or nothing.
    void DeletePlan(qint64 planId, const QList<TTestPlanParamRow>& params);

    // The run's lists from the parameter rows in order; the last row marked
    // auto-increment names the auto-increment parameter.
    static TLoadTestPlan RunPlan(const QString& url, const QList<TTestPlanParamRow>& params,
                                 const QString& successText);

private:
    TOpenedPlan ReadPlan(const QString& planName, bool savedOnly);

    QSqlDatabase db_;
};
