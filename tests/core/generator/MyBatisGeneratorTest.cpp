// The master and detail mappers against expected texts assembled by hand
// from the mapper blocks (tests/fixtures/generator/mybatis/*.xml, CR LF,
// no final line break), and every generated mapper through xmllint.

#include "core/generator/GenerationRun.h"
#include "core/generator/MyBatisGenerator.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

QByteArray Expected(const QString& name)
{
    QFile f(QStringLiteral(QUORVANE_FIXTURES_DIR "/generator/mybatis/") + name + QStringLiteral(".xml"));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return f.readAll();
}

// Empty when xmllint finds the text well-formed, else its complaint. The DTD
// is never fetched: without --valid xmllint only reads the document itself.
QString XmlProblems(const QByteArray& text)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QStringLiteral("xmllint not installed (package libxml2-utils)");
    QTemporaryFile file;
    if (!file.open())
        return QStringLiteral("cannot create a temporary file");
    file.write(text);
    file.flush();
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"), file.fileName()});
    if (!p.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardError());
    return {};
}

ColumnRows RowsNamed(const QStringList& names)
{
    ColumnRows rows;
    for (const QString& name : names) {
        ColumnConfig row;
        row.FieldName = name;
        row.FieldType = QStringLiteral("VARCHAR2");
        rows << row;
    }
    return rows;
}

struct MapperCase {
    const char* fixture;
    bool detail;
    QStringList rows;
    QString key; // non-empty: the key panel is shown with this chosen key
    bool velmora;
    QString exists;  // run state ExistsField
    QString delflag; // run state DelflagField
    QString className;
    QString table;
};

void PrintTo(const MapperCase& c, std::ostream* os)
{
    *os << c.fixture << (c.detail ? " detail" : " master") << " key=" << c.key.toStdString() << " velmora=" << c.velmora
        << " exists='" << c.exists.toStdString() << "'";
}

class MapperText : public ::testing::TestWithParam<MapperCase> { };

TEST_P(MapperText, MatchesExpectedTextAndIsWellFormed)
{
    const MapperCase& c = GetParam();
    ColumnRows rows = RowsNamed(c.rows);
    GenerationSettings settings;
    settings.FPackage = QStringLiteral("com.acme.shop");
    settings.FEditTable = c.table;
    KeyState key;
    key.PanelIDVisible = !c.key.isEmpty();
    key.KeyText = c.key;
    RunState run{c.exists, c.delflag};
    CodePanes panes;
    panes.MyBatisMemo.Append(QStringLiteral("text of an earlier run"));
    GeneratorContext ctx(rows, settings, key, run, panes);
    ctx.Velmora = c.velmora;

    (c.detail ? BuildDetailMyBatis : BuildMyBatis)(ctx, c.className);

    const QByteArray text = panes.MyBatisMemo.Text().toUtf8();
    EXPECT_EQ(text, Expected(QString::fromLatin1(c.fixture)));
    EXPECT_EQ(XmlProblems(text), QString());
    // ${...} is spliced into the SQL as text: every value the mapper takes
    // from a caller is bound with #{...} instead.
    EXPECT_FALSE(text.contains("${")) << "a text substitution in the mapper";
    EXPECT_EQ(ctx.CurrentRow, rows.size() - 1) << "the grid is left on the last row";
    EXPECT_EQ(run.ExistsField, c.exists) << "the mapper writes no run state";
}

const QString kUser = QStringLiteral("User");
const QString kUserTable = QStringLiteral("T_User");
const QString kDept = QStringLiteral("Dept");
const QString kDeptTable = QStringLiteral("T_DEPT");
const QString kOrder = QStringLiteral("Order");
const QString kItemTable = QStringLiteral("T_Order_Item");
const QString kDelflag = QStringLiteral("delflag");
const QStringList kIdNameDelflag = {"id", "name", "delflag"};
const QStringList kDetailRows = {"id", "name", "delflag", "rowtime", "rowver"};

INSTANTIATE_TEST_SUITE_P(
    MyBatis, MapperText,
    ::testing::Values(
        // ID key, no unique column, logical delete: table sequence unless Velmora.
        MapperCase{"master_id_name_delflag", false, kIdNameDelflag, {}, false, {}, kDelflag, kUser, kUserTable},
        MapperCase{"master_id_name_delflag_velmora", false, kIdNameDelflag, {}, true, {}, kDelflag, kUser, kUserTable},
        // ExistsField of blanks and control characters only counts as empty.
        MapperCase{"master_id_name_delflag", false, kIdNameDelflag, {}, false, " \t ", kDelflag, kUser, kUserTable},
        MapperCase{"master_id_name_delflag",
                   false,
                   kIdNameDelflag,
                   {},
                   false,
                   QStringLiteral("\x01 \x1f\r\n"),
                   kDelflag,
                   kUser,
                   kUserTable},
        // A unique column, system columns scattered among the others.
        MapperCase{"master_unique",
                   false,
                   {"id", "rowtime", "name", "code", "rowver", "delflag"},
                   {},
                   false,
                   QStringLiteral("code"),
                   kDelflag,
                   kUser,
                   kUserTable},
        // Chosen key: no key generator, so Velmora changes nothing.
        MapperCase{"master_chosen_key",
                   false,
                   {"code", "name", "delflag"},
                   QStringLiteral("CODE"),
                   false,
                   QStringLiteral("name"),
                   kDelflag,
                   kDept,
                   kDeptTable},
        MapperCase{"master_chosen_key",
                   false,
                   {"code", "name", "delflag"},
                   QStringLiteral("CODE"),
                   true,
                   QStringLiteral("name"),
                   kDelflag,
                   kDept,
                   kDeptTable},
        // Chosen key typed in mixed case, no unique column, physical delete.
        MapperCase{"master_chosen_key_plain",
                   false,
                   {"code", "title"},
                   QStringLiteral("Code"),
                   false,
                   {},
                   {},
                   kDept,
                   kDeptTable},
        // No DELFLAG: no "delflag = 0" anywhere, physical delete; ExistsField lower-cased.
        MapperCase{"master_no_delflag",
                   false,
                   {"id", "name", "rowtime"},
                   {},
                   false,
                   QStringLiteral("Name"),
                   {},
                   kUser,
                   kUserTable},
        MapperCase{"master_system_only",
                   false,
                   {"id", "delflag", "rowtime", "rowver"},
                   {},
                   false,
                   {},
                   kDelflag,
                   kUser,
                   kUserTable},
        // Classes by ASCII upper case only: "ıd" (dotless i) is not the ID column.
        MapperCase{"master_mixed_case",
                   false,
                   {"Id", "Name", "RowVer", "RowTime", "DelFlag", QStringLiteral("ıd"), QStringLiteral("KÄSE")},
                   {},
                   false,
                   {},
                   kDelflag,
                   kUser,
                   kUserTable},
        // Detail: DELFLAG is an ordinary column, the run state is ignored,
        // and Velmora selects the other sequence than in the master mapper.
        MapperCase{
            "detail_id_delflag", true, kDetailRows, {}, false, QStringLiteral("name"), kDelflag, kOrder, kItemTable},
        MapperCase{"detail_id_delflag_velmora", true, kDetailRows, {}, true, {}, {}, kOrder, kItemTable},
        MapperCase{"detail_chosen_key",
                   true,
                   {"code", "name", "rowver"},
                   QStringLiteral("CODE"),
                   true,
                   {},
                   {},
                   kOrder,
                   kItemTable}));

// The search clause as the search map holds the values: with the entity
// field's type. A DATE row is searched by its day and a NUMBER row by its
// value, tested as text only against empty text (a date compared with ''
// throws in MyBatis, a 0 reads as ''); text rows stay a part search. The key
// generator reads a NUMBER ID as BigDecimal.
TEST(MyBatisSearch, DateAndNumberRowsAreComparedByValue)
{
    ColumnRows rows = RowsNamed({"id", "name", "birthday", "amount", "remark", "delflag"});
    rows[0].FieldType = QStringLiteral("NUMBER");
    rows[2].FieldType = QStringLiteral("DATE");
    rows[3].FieldType = QStringLiteral("NUMBER");
    rows[4].FieldType = QStringLiteral("CLOB");
    rows[5].FieldType = QStringLiteral("NUMBER");
    GenerationSettings settings;
    settings.FPackage = QStringLiteral("com.acme.shop");
    settings.FEditTable = kUserTable;
    KeyState key;
    DeriveKeyState(rows, key);
    RunState run{{}, kDelflag};
    CodePanes panes;
    GeneratorContext ctx(rows, settings, key, run, panes);
    BuildMyBatis(ctx, kUser);
    const QByteArray text = panes.MyBatisMemo.Text().toUtf8();
    EXPECT_EQ(text, Expected(QStringLiteral("master_typed_search")));
    EXPECT_EQ(XmlProblems(text), QString());
}

// A fixture's key generator line for a NUMBER ID.
QByteArray NumberKey(QByteArray text)
{
    const QByteArray from = "<selectKey resultType=\"String\" keyProperty=\"id\"";
    EXPECT_EQ(text.count(from), 1);
    return text.replace(from, "<selectKey resultType=\"BigDecimal\" keyProperty=\"id\"");
}

// The mapper inside a whole run: the master entity generator sets the run
// state from the rows, and the mapper of the same run reads it.
TEST(MyBatisInRun, ReadsRunStateLeftByTheEntityGenerator)
{
    ColumnRows rows = RowsNamed({"id", "rowtime", "name", "code", "rowver", "delflag"});
    rows[0].FieldType = QStringLiteral("NUMBER");
    rows[2].Validate_NotRepeat = true; // the last flagged row is the unique column
    rows[3].Validate_NotRepeat = true;
    GenerationSettings settings;
    settings.FPackage = QStringLiteral("com.acme.shop");
    settings.FEditTable = kUserTable;
    settings.FEditClassName = kUser;
    KeyState key;
    DeriveKeyState(rows, key);
    key.KeyText = QStringLiteral("NAME"); // a leftover choice: unused while the key panel is hidden
    RunState run;
    CodePanes panes;
    GeneratorContext ctx(rows, settings, key, run, panes);

    ASSERT_EQ(RunGeneration(ctx), RunOutcome::Done);
    // The ID row is a NUMBER: the key generator reads the key as the
    // entity's BigDecimal (the fixtures show the String of a character key;
    // MyBatis refuses to set a String into a BigDecimal field).
    EXPECT_EQ(panes.MyBatisMemo.Text().toUtf8(), NumberKey(Expected(QStringLiteral("master_unique"))));

    settings.FEditType = kDetailMode;
    ctx.Velmora = true;
    ctx.Rows = RowsNamed(kDetailRows);
    settings.FEditTable = kItemTable;
    settings.FEditClassName = kOrder;
    DeriveKeyState(rows, key);
    ASSERT_EQ(RunGeneration(ctx), RunOutcome::Done);
    EXPECT_EQ(panes.MyBatisMemo.Text().toUtf8(), Expected(QStringLiteral("detail_id_delflag_velmora")));
}

} // namespace
