// edit.jsp: whole pages against hand-assembled expected texts, and the rule
// list and edit table for the field layouts and validation combinations
// that change their shape.

#include "PageTestRows.h"
#include "core/generator/EditPageGenerator.h"

#include <gtest/gtest.h>

namespace {

using namespace pagetest;

// Marker lines that bound the rule list and the edit table in the generated page. An empty block
// between them compares as one empty string, which is why every expected list ends with QString().
const QString kRulesStart = QStringLiteral("            validForm.addRule([");
const QString kRulesEnd = QStringLiteral("            ]);");
const QString kTableStart = QStringLiteral(R"~(            <table width="100%" class="table-xs table-bo">)~");
const QString kTableEnd = QStringLiteral("            </table>");

const QString kRowOpen = QStringLiteral("                <tr>");
const QString kRowEnd = QStringLiteral("                </tr>");

// Builds the two cells of one field: a right-aligned label, marked with an asterisk span when
// required, then a text input bound to userEntity.<field>. The input takes its maxlength from
// length and is read-only in view mode. Required fields also get a Validform check-tip span after
// the input.
QStringList Cell(const QString& field, const QString& title, const QString& length, bool required)
{
    QStringList lines{QStringLiteral(R"~(                    <td width="75" bgcolor="#f4f9ff" align="right">)~")};
    lines << (required
                  ? QStringLiteral(
                        R"~(                        <div style="width:75px;"><span class="RText">* </span>%1</div>)~")
                        .arg(title)
                  : QStringLiteral(R"~(                        <div style="width:75px;">%1</div>)~").arg(title));
    lines
        << QStringLiteral("                    </td>")
        << QStringLiteral(R"~(                    <td width="50%" class="input-group-xs">)~")
        << QStringLiteral(
               R"~(                        <input class="form-control" type="text" id="%1" name="userEntity.%1" style="width: 99%;" maxlength="%2" value="${fn:escapeXml(userEntity.%1)}" <c:if test="${method eq 'view'}">readonly</c:if> />)~")
               .arg(field, length);
    if (required)
        lines
            << QStringLiteral(
                   R"~(                        <span class="Validform_checktip"><v:value value="${errors.%1}"/></span>)~")
                   .arg(field);
    lines << QStringLiteral("                    </td>");
    return lines;
}

// The label is the upper-cased field name, matching the titles the Row calls below are given.
QStringList Cell(const char* field) // a shown field without validation, length 10
{
    return Cell(QString::fromLatin1(field), QString::fromLatin1(field).toUpper(), QStringLiteral("10"), false);
}

// Two blank cells and the row close, expected when an odd number of fields leaves the last table
// row half filled.
const QStringList kFiller = {
    QStringLiteral(R"~(                    <td width="75" bgcolor="#f4f9ff" align="right">)~"),
    QStringLiteral("                        &nbsp;"),
    QStringLiteral("                    </td>"),
    QStringLiteral(R"~(                    <td width="50%" class="input-group-xs">)~"),
    QStringLiteral("                        &nbsp;"),
    QStringLiteral("                    </td>"),
    QStringLiteral("                </tr>"),
};

// Opens one rule object whose selector is the field id prefixed with #.
QStringList RuleHead(const char* field)
{
    return {QStringLiteral("                {"),
            QStringLiteral(R"~(                    ele:"#%1",)~").arg(QLatin1String(field))};
}

// Length rule: a datatype of *2-<length> plus error and empty-field messages built from the title;
// an unset length leaves the number empty.
QStringList LengthRule(const QString& title, const QString& length)
{
    return {QStringLiteral(R"~(                    datatype:"*2-%1",)~").arg(length),
            QStringLiteral(R"~(                    errormsg:"提示:%1至少2个字符,最多%2个字符!",)~").arg(title, length),
            QStringLiteral(R"~(                    nullmsg:"提示:请输入%1!",)~").arg(title)};
}

QStringList EmailRule(const QString& title)
{
    return {QStringLiteral(R"~(                    datatype:"e",)~"),
            QStringLiteral(R"~(                    errormsg:"请输入正确的邮件格式!",)~"),
            QStringLiteral(R"~(                    nullmsg:"提示:请输入%1!",)~").arg(title)};
}

// The extra line a not-repeated field gets, pointing at the page's _validated action with the menu
// id and the record id.
const QString kUniqueRule = QStringLiteral(
    R"~(                    ajaxurl:pageURI + "_validated.action?menuid=" + encodeURIComponent(pageMenuid) + "&idValue=" + encodeURIComponent(pageRecordId),)~");

// Closes a rule; every rule but the last one ends with a comma.
QStringList RuleTail(const QString& title, bool last)
{
    return {QStringLiteral(R"~(                    sucmsg:"提示:当前%1验证通过!")~").arg(title),
            last ? QStringLiteral("                }") : QStringLiteral("                },")};
}

} // namespace

TEST(EditPageGenerator, WholePageReadsRowsOnly)
{
    // Runs both variants against whole stored pages. Building the page must not store rows, change
    // their count or flags, or move CurrentRow.
    for (const bool velmora : {false, true}) {
        SCOPED_TRACE(velmora ? "Velmora" : "plain");
        PageRun r(UserTable(), velmora);
        const ColumnRows before = r.rows;
        EXPECT_EQ(r.Edit(), Expected(velmora ? "edit-velmora.jsp" : "edit-plain.jsp"));
        EXPECT_TRUE(r.writer.stored.isEmpty());
        EXPECT_EQ(r.rows.size(), before.size());
        EXPECT_EQ(r.rows[1].List_Out, before[1].List_Out);
        EXPECT_EQ(r.ctx.CurrentRow, 0);
    }
}

TEST(EditPageGenerator, FieldsFillTheTableTwoPerRow)
{
    struct Case {
        const char* name;
        ColumnRows rows;
        QStringList table;
    } cases[] = {
        {"no shown field", {Row(1, "a1", "A1", "LS")}, {QString()}},
        {"one shown field, completed by the filler",
         {Row(1, "a1", "A1", "E")},
         QStringList{kRowOpen} + Cell("a1") + kFiller + QString()},
        {"rows 2, 3 and 5 of five shown",
         {Row(1, "a1", "A1", ""), Row(2, "a2", "A2", "E"), Row(3, "a3", "A3", "E"), Row(4, "a4", "A4", ""),
          Row(5, "a5", "A5", "E")},
         QStringList{kRowOpen} + Cell("a2") + Cell("a3") + kRowEnd + kRowOpen + Cell("a5") + kFiller + QString()},
        {"rows 1 and 2 of five shown",
         {Row(1, "a1", "A1", "E"), Row(2, "a2", "A2", "E"), Row(3, "a3", "A3", ""), Row(4, "a4", "A4", ""),
          Row(5, "a5", "A5", "")},
         QStringList{kRowOpen} + Cell("a1") + Cell("a2") + kRowEnd + QString()},
    };
    // Only rows whose flag string contains E get cells, two per table row in row order. So rows 2,
    // 3 and 5 give one full table row and one row completed by the filler.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun r(c.rows);
        const QString page = r.Edit();
        EXPECT_EQ(Between(page, kTableStart, kTableEnd), c.table);
        // None of these rows is required, so the rule list stays empty.
        EXPECT_EQ(Between(page, kRulesStart, kRulesEnd), QStringList{QString()});
    }
}

TEST(EditPageGenerator, RulesOfRequiredFields)
{
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    const QString odd = QStringLiteral("«class» %1 $1"); // a title that looks like template syntax
    struct Case {
        const char* name;
        ColumnRows rows;
        QStringList rules;
        QStringList table;
    } cases[] = {
        {"not null with e-mail takes the e-mail lines",
         {Row(1, "aa", "A", "ENM", 30)},
         RuleHead("aa") + EmailRule(a) + RuleTail(a, true) + QString(),
         QStringList{kRowOpen} + Cell("aa", a, "30", true) + kFiller + QString()},
        {"not repeated alone: head, uniqueness line, tail",
         {Row(1, "aa", "A", "ER", 30)},
         RuleHead("aa") + kUniqueRule + RuleTail(a, true) + QString(),
         QStringList{kRowOpen} + Cell("aa", a, "30", true) + kFiller + QString()},
        {"two required fields, only the last rule without comma; unset length is empty",
         {Row(1, "aa", "A", "EN", 30), Row(2, "bb", "B", "ENR", std::nullopt)},
         RuleHead("aa") + LengthRule(a, "30") + RuleTail(a, false) + RuleHead("bb") + LengthRule(b, QString())
             + kUniqueRule + RuleTail(b, true) + QString(),
         QStringList{kRowOpen} + Cell("aa", a, "30", true) + Cell("bb", b, QString(), true) + kRowEnd + QString()},
        {"title inserted as it stands; field name with its first letter lowered",
         {Row(1, "Aa", "«class» %1 $1", "EN", 30)},
         RuleHead("aa") + LengthRule(odd, "30") + RuleTail(odd, true) + QString(),
         QStringList{kRowOpen} + Cell("aa", odd, "30", true) + kFiller + QString()},
    };
    // Each case checks the rules and the table together, because a required field also changes its
    // cell: the asterisk and the check-tip span.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun r(c.rows);
        const QString page = r.Edit();
        EXPECT_EQ(Between(page, kRulesStart, kRulesEnd), c.rules);
        EXPECT_EQ(Between(page, kTableStart, kTableEnd), c.table);
    }
}

TEST(EditPageGenerator, DetailModeMarksThePaneOnly)
{
    // Detail mode only replaces whatever the edit pane held with a fixed placeholder text.
    PageRun r(UserTable());
    r.panes.EditMemo.Append(QStringLiteral("previous page"));
    BuildDetailEditPage(r.ctx, QStringLiteral("User"));
    EXPECT_EQ(r.panes.EditMemo.Text(), QStringLiteral("<无>"));
}
