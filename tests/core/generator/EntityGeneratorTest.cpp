// Entity generator: the T_USER example in both modes, the chosen key, and
// the annotation and type rules per column.
#include "GeneratorTestRows.h"
#include "core/generator/EntityGenerator.h"

#include <QRegularExpression>

using namespace gentest;

namespace {

// Compared as std::string so that a failed comparison prints the text.
std::string S(const QString& s)
{
    return s.toStdString();
}

// The entity lines of one table of rows (master mode unless `detail`).
QStringList EntityLines(const ColumnRows& rows, bool detail = false, const QString& key = {})
{
    // The key text is set before the build, since the build reads it; the class prefix is always
    // User.
    Harness h(rows);
    h.key.KeyText = key;
    detail ? BuildDetailEntity(h.ctx, "User") : BuildEntity(h.ctx, "User");
    return Lines(h.panes.EntityMemo);
}

// The lines between the previous property (or E3) and `private ... <field>;`.
QStringList PropertyBlock(const QStringList& lines, const QString& field)
{
    // QStringList::indexOf needs the whole line to match. The optional type and blank also accept
    // "private  id;", where the type came out empty.
    const qsizetype at =
        lines.indexOf(QRegularExpression("    private \\S* ?" + QRegularExpression::escape(field) + ";"));
    if (at < 0)
        return {"<no property " + field + ">"};
    // Walks back to the nearest empty line so the block holds the property's annotations. A marker
    // line is returned when the property is absent, so the failure shows what was missing.
    qsizetype from = at;
    while (from > 0 && !lines[from - 1].isEmpty())
        --from;
    if (from > 0)
        --from; // the empty line that opens the block
    return lines.mid(from, at - from + 1);
}

} // namespace

TEST(EntityGenerator, TUserMasterMode)
{
    Harness h;
    h.run.ExistsField = "stale"; // kept: no row has Validate_NotRepeat
    BuildEntity(h.ctx, "User");
    EXPECT_EQ(S(h.panes.EntityMemo.Text()), S(Expected("t_user/master/entity.java")));
    // Master mode also fills run state: the delflag field name in lower case and the id's Java
    // type.
    EXPECT_EQ(S(h.run.DelflagField), "delflag");
    EXPECT_EQ(S(h.run.ExistsField), "stale");
    EXPECT_EQ(S(h.key.EntityIDType), "BigDecimal");
}

TEST(EntityGenerator, TUserDetailModeSetsNoRunState)
{
    Harness h;
    BuildDetailEntity(h.ctx, "User");
    EXPECT_EQ(S(h.panes.EntityMemo.Text()), S(Expected("t_user/detail/entity.java")));
    // Detail mode leaves DelflagField empty.
    EXPECT_TRUE(h.run.DelflagField.isEmpty());
}

TEST(EntityGenerator, ChosenKeyWithoutIdColumn)
{
    // There is no ID column, so the key panel is shown, and the chosen key CODE, a VARCHAR2, makes
    // the id type String.
    ColumnRows rows = {FirstReadRow("CODE", "VARCHAR2", 20, QStringLiteral("编码"), true),
                       FirstReadRow("AMOUNT", "NUMBER", 8, QStringLiteral("金额"))};
    Harness h(rows);
    ASSERT_TRUE(h.key.PanelIDVisible);
    h.key.KeyText = "CODE";
    BuildEntity(h.ctx, "User");
    EXPECT_EQ(S(h.panes.EntityMemo.Text()), S(Expected("chosen_key/entity.java")));
    EXPECT_EQ(S(h.key.EntityIDType), "String"); // later generators of the run read it
}

TEST(EntityGenerator, KeyMatchingNoColumnLeavesKeyTypeEmptyAndIdTypeAsItWas)
{
    const ColumnRows rows = {FirstReadRow("CODE", "VARCHAR2", 20)};
    for (const QString& previous : {QString(), QStringLiteral("BigDecimal")}) {
        Harness h(rows);
        h.key.KeyText = "code"; // the list holds upper-cased names; a typed lower-case name matches nothing
        h.key.EntityIDType = previous;
        BuildEntity(h.ctx, "User");
        const QStringList lines = Lines(h.panes.EntityMemo);
        // Without a matching column the key type is empty, leaving double blanks in the property
        // and accessor lines. The TEntity parameter shows whatever EntityIDType held before.
        EXPECT_TRUE(lines.contains("    private  id;"));
        EXPECT_TRUE(lines.contains("    public  getId() { "));
        EXPECT_TRUE(lines.contains("    public void setId( id) { "));
        EXPECT_TRUE(lines.contains("public class UserEntity implements TEntity<" + previous + "> {"));
        EXPECT_EQ(S(h.key.EntityIDType), S(previous));
    }
}

TEST(EntityGenerator, AnnotationRulesPerColumn)
{
    // Each row starts as a FirstReadRow with length 50 and the shared title, then change adjusts
    // it.
    auto row = [](const char* name, const char* type, auto change) {
        ColumnConfig r = FirstReadRow(name, type, 50, QStringLiteral("标题"));
        change(r);
        return r;
    };
    struct Case {
        ColumnConfig row;
        QStringList block; // empty line, annotations, property
    };
    // In these cases annotations come in the order Excel, NotEmpty, Length, Email. Only VARCHAR2
    // types get Length: -1 drops it, while 0 and unset still write it. CLOB, TIMESTAMP and
    // lower-case type names map to the placeholder type.
    const QList<Case> cases = {
        {row("NOIO", "VARCHAR2",
             [](ColumnConfig& r) {
                 r.Import = r.Export = false;
                 r.Validate_Length = -1;
             }),
         {"", "    private String noio;"}},
        {row("ONLYIMP", "NUMBER",
             [](ColumnConfig& r) {
                 r.Export = false;
                 r.Title.clear();
             }),
         {"", "    @Excel(Import=true)", "    private BigDecimal onlyimp;"}},
        {row("ONLYEXP", "DATE", [](ColumnConfig& r) { r.Import = false; }),
         {"", "    @Excel(Export=true, Title=\"标题\")", "    private Date onlyexp;"}},
        {row("LEN0", "VARCHAR2",
             [](ColumnConfig& r) {
                 r.Import = r.Export = false;
                 r.Validate_Length = 0;
             }),
         {"", "    @Length(min=0, max=0, message=\"#len0#标题长度需要在0和0之间.\")", "    private String len0;"}},
        {row("LENUNSET", "VARCHAR2",
             [](ColumnConfig& r) {
                 r.Import = r.Export = false;
                 r.Validate_Length.reset();
             }),
         {"", "    @Length(min=0, max=, message=\"#lenunset#标题长度需要在0和之间.\")",
          "    private String lenunset;"}},
        // the length rule compares the type upper-cased, the Java type exactly
        {row("LOWERTYPE", "varchar2", [](ColumnConfig& r) { r.Import = r.Export = false; }),
         {"", "    @Length(min=0, max=50, message=\"#lowertype#标题长度需要在0和50之间.\")",
          "    private <人工定义> lowertype;"}},
        {row("ALL", "VARCHAR2", [](ColumnConfig& r) { r.Validate_NotNull = r.Validate_Email = true; }),
         {"", "    @Excel(Import=true, Export=true, Title=\"标题\")", "    @NotEmpty(message=\"#all#标题不能为空!\")",
          "    @Length(min=0, max=50, message=\"#all#标题长度需要在0和50之间.\")",
          "    @Email(message=\"#all#标题非法Email地址!\")", "    private String all;"}},
        // the ID column gets no annotation, whatever its options
        {row("Id", "NUMBER", [](ColumnConfig& r) { r.Import = r.Validate_NotNull = r.Validate_Email = true; }),
         {"", "    private BigDecimal id;"}},
        {row("CLOBCOL", "CLOB", [](ColumnConfig& r) { r.Import = r.Export = false; }),
         {"", "    private <人工定义> clobcol;"}},
        {row("CHARCOL", "CHAR", [](ColumnConfig& r) { r.Import = r.Export = false; }),
         {"", "    private String charcol;"}},
    };
    ColumnRows rows;
    for (const Case& c : cases)
        rows << c.row;
    // All the cases go through one build, and each block is then found by its field name in that
    // output.
    const QStringList lines = EntityLines(rows);
    for (const Case& c : cases)
        EXPECT_EQ(PropertyBlock(lines, c.row.FieldName), c.block) << S(c.row.FieldName);
}

TEST(EntityGenerator, JavaTypesAndNamesInBothModes)
{
    const ColumnRows rows = {FirstReadRow("ID", "NUMBER", 8), FirstReadRow("USER_NAME", "VARCHAR2", 30),
                             FirstReadRow("MEMO", "CLOB", 0), FirstReadRow("FLAG", "CHAR", 1),
                             FirstReadRow("STAMP", "TIMESTAMP(6)", 0)};
    const QStringList master = EntityLines(rows);
    const QStringList detail = EntityLines(rows, /*detail=*/true);
    struct Case {
        const char* line;
        bool inMaster, inDetail;
    };
    // CHAR maps to String in master mode but to the placeholder type in detail mode; CLOB and
    // TIMESTAMP(6) map to the placeholder in both.
    const QList<Case> cases = {
        {"    private String user_name;", true, true},
        {"    public String getUser_name() { ", true, true},
        {"    public void setUser_name(String user_name) { ", true, true},
        {"        this.user_name = user_name;", true, true},
        {"    private <人工定义> memo;", true, true},
        {"    public <人工定义> getMemo() { ", true, true},
        {"    private String flag;", true, false},
        {"    private <人工定义> flag;", false, true},
        {"    public void setFlag(<人工定义> flag) { ", false, true},
        {"    private <人工定义> stamp;", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(master.contains(c.line), c.inMaster) << c.line;
        EXPECT_EQ(detail.contains(c.line), c.inDetail) << c.line;
    }
}

TEST(EntityGenerator, RunStateComesFromEveryRowIncludedOrNot)
{
    ColumnRows rows = {FirstReadRow("ID", "NUMBER", 8), FirstReadRow("CODE", "VARCHAR2", 10),
                       FirstReadRow("NAME", "VARCHAR2", 10), FirstReadRow("DelFlag", "NUMBER", 8)};
    rows[1].Validate_NotRepeat = true;
    rows[2].Validate_NotRepeat = true; // the last such row wins
    rows[2].Field = false;             // not included: no property, but it still counts
    // DelFlag is excluded too, yet DelflagField below is still filled from it, in lower case.
    rows[3].Field = false;
    Harness h(rows);
    BuildEntity(h.ctx, "User");
    EXPECT_EQ(S(h.run.ExistsField), "name");
    EXPECT_EQ(S(h.run.DelflagField), "delflag");
    const QStringList lines = Lines(h.panes.EntityMemo);
    EXPECT_TRUE(lines.contains("    private String code;"));
    EXPECT_FALSE(lines.contains("    private String name;"));
    EXPECT_FALSE(lines.contains("    public String getName() { "));
    EXPECT_FALSE(lines.contains("    private BigDecimal delflag;"));
}

TEST(EntityGenerator, ClassPrefixes)
{
    Harness h;
    // The prefix goes into the alias as given and into the detail dao name with its first letter
    // lowered; an empty prefix leaves the bare class name Entity.
    BuildEntity(h.ctx, "OrderItem");
    EXPECT_TRUE(Lines(h.panes.EntityMemo).contains("@Alias(\"OrderItemEntity\")"));
    BuildDetailEntity(h.ctx, "OrderItem");
    EXPECT_TRUE(Lines(h.panes.EntityMemo).contains("@DetailDaoRef(DaoName=\"orderItemDetailDao\")"));
    BuildEntity(h.ctx, "");
    EXPECT_TRUE(Lines(h.panes.EntityMemo).contains("public class Entity implements TEntity<BigDecimal> {"));
}

TEST(EntityGenerator, StripTrailingComma)
{
    // Blanks are trimmed at both ends and one final comma is dropped, so " x,\t" becomes "x"; the
    // comma inside the Title value stays.
    const QList<std::pair<QString, QString>> cases = {
        {"Import=true, Export=true, ", "Import=true, Export=true"},
        {"Import=true, ", "Import=true"},
        {"", ""},
        {"Title=\"a, b\"", "Title=\"a, b\""},
        {" x,\t", "x"},
        {"x ,", "x ,"}, // the second-to-last character is a blank: nothing removed
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(S(StripTrailingComma(in)), S(out)) << S(in);
}
