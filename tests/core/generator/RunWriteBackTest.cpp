// The page generators' write-backs of a generation run on a real store file,
// with another program editing the same rows between the run's read and its
// write-backs.
#include "StoreTestSupport.h"
#include "core/base/AppError.h"
#include "core/generator/ColumnStore.h"
#include "core/generator/FormPageGenerator.h"
#include "core/generator/GenerationRun.h"
#include "core/generator/ListPageGenerator.h"

namespace {

using RunWriteBackTest = LocalStoreTest;

// What another program does while the run is under way (a step of its own,
// before the page generators write back).
std::function<void()> g_meanwhile;
void Meanwhile(GeneratorContext&, const QString&)
{
    if (g_meanwhile)
        g_meanwhile();
}

QDateTime FixedMoment()
{
    return QDateTime(QDate(2024, 5, 6), QTime(7, 8));
}

// A second connection to the same store file.
class OtherProgram {
public:
    explicit OtherProgram(const QString& file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
    }
    ~OtherProgram()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    void exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(kName));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    static inline const QString kName = QStringLiteral("other-program");
};

} // namespace

TEST_F(RunWriteBackTest, AnEditMadeDuringTheRunIsNeverUndone)
{
    ColumnStore store;
    ColumnConfig id = MakeRow(QStringLiteral("T_USER"), QStringLiteral("id"), QStringLiteral("NUMBER"));
    id.List_Out = false;
    ColumnConfig code = MakeRow(QStringLiteral("T_USER"), QStringLiteral("code")); // fixed and plain: written back
    code.List_FixOut = true;
    ColumnConfig name = MakeRow(QStringLiteral("T_USER"), QStringLiteral("name")); // fixed and plain: written back
    name.List_FixOut = true;
    ColumnConfig remark = MakeRow(QStringLiteral("T_USER"), QStringLiteral("remark")); // no write-back
    for (ColumnConfig* r : {&id, &code, &name, &remark})
        store.Append(*r);

    ColumnRows rows = store.Rows(QStringLiteral("T_USER"));
    OtherProgram other(local().databaseName());
    g_meanwhile = [&] {
        other.exec(QStringLiteral("update sys_column set Title = '改过' where FieldName in ('code', 'remark')"));
    };
    const QList<GenerationStep> steps = {
        {1, {{"Meanwhile", Meanwhile}}},
        {8, {{"BuildListPage", BuildListPage}}},
        {9, {{"BuildFormPage", BuildFormPage}}},
    };
    GenerationSettings settings;
    settings.FEditType = kMasterMode;
    settings.FEditTable = QStringLiteral("T_USER");
    settings.FEditClassName = QStringLiteral("User");
    settings.FPackage = QStringLiteral("com.acme.shop");
    KeyState key;
    DeriveKeyState(rows, key);
    RunState run;
    CodePanes panes;
    GeneratorContext ctx(rows, settings, key, run, panes);
    ctx.Writer = &store;
    const RunOutcome outcome = RunGenerationSteps(ctx, steps, FixedMoment, {});
    g_meanwhile = nullptr;
    ASSERT_EQ(outcome, RunOutcome::Done);

    // code was edited meanwhile: the edit stays and its write-back is left
    // alone and named; name was not: only its List_Out is written.
    ColumnConfig codeAfter = code, nameAfter = name, remarkAfter = remark;
    codeAfter.Title = remarkAfter.Title = QStringLiteral("改过");
    nameAfter.List_Out = false;
    EXPECT_EQ(Dump(store.Rows(QStringLiteral("T_USER"))), Dump(ColumnRows{id, codeAfter, nameAfter, remarkAfter}));
    EXPECT_EQ(ctx.WriteBacksLeftAlone, QStringList{QStringLiteral("code")});
    EXPECT_EQ(ctx.Writer, &store);
}

TEST_F(RunWriteBackTest, OnlyTheChangedFieldIsWrittenAndARowGoneMeanwhileIsAnError)
{
    ColumnStore store;
    ColumnConfig a = MakeRow(QStringLiteral("T"), QStringLiteral("a"));
    a.List_FixOut = true;
    store.Append(a);
    ColumnConfig changed = a;
    changed.List_Out = false;
    changed.Title = QStringLiteral("not the run's to write"); // the row as read holds it too below
    ColumnConfig asRead = a;
    asRead.Title = changed.Title;
    // The stored row does not hold what the run read (its title differs): left alone.
    EXPECT_FALSE(store.StoreChange(asRead, changed));
    EXPECT_EQ(Dump(store.Rows(QStringLiteral("T"))), Dump(ColumnRows{a}));

    // The stored row holds what was read: only List_Out is written.
    changed.Title = a.Title;
    EXPECT_TRUE(store.StoreChange(a, changed));
    EXPECT_EQ(Dump(store.Rows(QStringLiteral("T"))), Dump(ColumnRows{changed}));

    store.DeleteTable(QStringLiteral("T"));
    EXPECT_THROW(store.StoreChange(changed, a), AppError);
    EXPECT_TRUE(store.Rows(QStringLiteral("T")).isEmpty());
}
