// form.jsp: the whole page against a hand-assembled expected text, the
// Velmora option, the unique field named after the pass, and the column,
// search and edit parts for the cases that change their shape.

#include "PageTestRows.h"
#include "core/generator/FormPageGenerator.h"

#include <gtest/gtest.h>

namespace {

using namespace pagetest;

// The search and edit tables open with different attributes, but their closing lines differ only
// in leading spaces, so these markers must match the generator's indentation exactly or Between
// will pick the wrong closing line.
const QString kSearchStart = QStringLiteral(R"~(                        <table class="table-xs">)~");
const QString kSearchEnd = QStringLiteral("                        </table>");
const QString kEditStart =
    QStringLiteral(R"~(                       <table width="100%" class="table-xs" style="table-layout:fixed;">)~");
const QString kEditEnd = QStringLiteral("                       </table>");

// %1 is the unique field's selector as it appears inside a JSP string, with double quotes
// backslash-escaped, or the bare word null when the table has no such field.
QString ScrollLinkLine(const QString& escapedSelector)
{
    return QStringLiteral(
               R"~(                                        return "<a href='###' onclick='ajaxModify(pageMenuid, pageURI, " + jsArg(row.id) + ", validForm , grid, %1, true)'>" + htmlText(value) + "</a>";)~")
        .arg(escapedSelector);
}

// A linked scrolling column takes five lines: the column line from Column with a trailing comma,
// the formatter opening, the link line with a null selector, and two closing lines.
QStringList ScrollLink(const QString& field, const QString& title)
{
    return {Column(30, field, title, QStringLiteral(",")),
            QStringLiteral("                                    formatter:function(value, row) {"),
            ScrollLinkLine(QStringLiteral("null")), QStringLiteral("                                    }"),
            QStringLiteral("                              },")};
}

// Only the first edit row carries the 15% and 53% width attributes. Later rows leave widths to the
// first, so a test with several rows must pass first=false after the first.
QStringList EditRow(bool first, const QString& title, const QString& input, const QString& tip)
{
    return {
        QStringLiteral("                       <tr>"),
        first
            ? QStringLiteral(
                  R"~(                           <td width="15%" height="30" align="right"><span class="RText">* </span>%1</td>)~")
                  .arg(title)
            : QStringLiteral(
                  R"~(                           <td height="30" align="right"><span class="RText">* </span>%1</td>)~")
                  .arg(title),
        first ? QStringLiteral(R"~(                           <td width="53%" class="input-group-xs">)~")
              : QStringLiteral(R"~(                           <td class="input-group-xs">)~"),
        input,
        QStringLiteral("                           </td>"),
        QStringLiteral("                           <td>"),
        tip,
        QStringLiteral("                           </td>"),
        QStringLiteral("                       </tr>")};
}

} // namespace

// With the user table, the whole form must match the stored expected text. Generating it stores
// two rows, IDs 2 and 5, both with List_Out cleared, and leaves the current row at 0.
TEST(FormPageGenerator, WholePageAndWriteBack)
{
    PageRun r(UserTable());
    EXPECT_EQ(r.Form(), Expected("form-plain.jsp"));
    ASSERT_EQ(r.writer.stored.size(), 2);
    EXPECT_EQ(r.writer.stored[0].ID, 2);
    EXPECT_FALSE(r.writer.stored[0].List_Out);
    EXPECT_EQ(r.writer.stored[1].ID, 5);
    // The in-memory row is checked as well as the stored copy, so clearing List_Out must reach the
    // caller's rows and not only what the writer receives.
    EXPECT_FALSE(r.rows[1].List_Out);
    EXPECT_EQ(r.ctx.CurrentRow, 0);
}

// When the second PageRun argument is true, generation clears the pane and writes nothing. No row
// is stored, and row 1 keeps its List_Out flag.
TEST(FormPageGenerator, VelmoraEmptiesThePaneAndTouchesNoRow)
{
    PageRun r(UserTable(), true);
    // The pane is filled beforehand so that an empty result proves the pane was cleared, not
    // merely never written.
    r.panes.BootstrapMemo.Append(QStringLiteral("previous page"));
    EXPECT_EQ(r.Form(), QString());
    EXPECT_TRUE(r.writer.stored.isEmpty());
    EXPECT_TRUE(r.rows[1].List_Out);
}

TEST(FormPageGenerator, UniqueFieldIsNamedWhereverItIsUsed)
{
    // fifthFlags are row 5's flag letters. selector is the jQuery form used in the append button,
    // and escaped is the same selector inside a JSP string literal. The second case drops E and
    // the selector still appears, and the third has no R, so all three places read null.
    struct Case {
        const char* name;
        const char* fifthFlags;
        QString selector, escaped;
    } cases[] = {
        {"not-repeated field in the fifth row", "SER", QStringLiteral("$('#a5')"), QStringLiteral(R"~($(\"#a5\"))~")},
        {"not-repeated field in the fifth row, not on the edit dialog", "SR", QStringLiteral("$('#a5')"),
         QStringLiteral(R"~($(\"#a5\"))~")},
        {"no not-repeated field", "SE", QStringLiteral("null"), QStringLiteral("null")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 carries the L flag, which gives the first column the link line searched for below.
        // Rows 2 to 4 have no flags.
        PageRun r({Row(1, "a1", "A1", "L"), Row(2, "a2", "A2", ""), Row(3, "a3", "A3", ""), Row(4, "a4", "A4", ""),
                   Row(5, "a5", "A5", c.fifthFlags)});
        // Lines are compared whole after splitting on CR LF, so each expected line must carry its
        // exact leading spaces.
        const QStringList lines = r.Form().split(QStringLiteral("\r\n"));
        const QString link = ScrollLinkLine(c.escaped);
        const QString modify =
            QStringLiteral(
                R"~(                                                           "<a class='green' href='#' onclick='ajaxModify(pageMenuid, pageURI, " + jsArg(row.id) + ", validForm , grid, %1, false)'>" +)~")
                .arg(c.escaped);
        const QString append =
            QStringLiteral(
                R"~(                                    <button type="button" class="btn btn-sm btn-primary" data-rel="tooltip" data-placement="bottom" title="新建" onclick="ajaxAppend(pageMenuid, pageURI, validForm, %1);">)~")
                .arg(c.selector);
        EXPECT_TRUE(lines.contains(link)) << link.toStdString();
        EXPECT_TRUE(lines.contains(modify)) << modify.toStdString();
        EXPECT_TRUE(lines.contains(append)) << append.toStdString();
    }
}

TEST(FormPageGenerator, FrozenAndScrollingColumns)
{
    const QString aa = QStringLiteral("aa"), a = QStringLiteral("A"), bb = QStringLiteral("bb"),
                  b = QStringLiteral("B");
    // The checkbox column ends with a comma only when a fixed column follows it in the frozen
    // block. Without one it stands alone, followed by an empty line.
    const QString checkWithComma =
        QStringLiteral(R"~(                                    {field:"ck", checkbox:true},)~");
    const QString checkAlone = QStringLiteral(R"~(                                    {field:"ck", checkbox:true})~");
    struct Case {
        const char* name;
        ColumnRows rows;
        // Each expected list ends blocks with an empty QString, which is the empty line the
        // generator leaves after the frozen and scrolling column groups.
        QStringList columns;
    } cases[] = {
        {"no fixed column",
         {Row(1, "aa", "A", "L")},
         QStringList{checkAlone, QString()} + kFrozenEnd + ScrollLink(aa, a) + QString()},
        {"scrolling column before the fixed one carries the link",
         {Row(1, "aa", "A", "L"), Row(2, "bb", "B", "FL")},
         QStringList{checkWithComma, Column(36, bb, b, QStringLiteral(", formatter:plainCell}")), QString()}
             + kFrozenEnd + ScrollLink(aa, a) + QString()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the second case, row 2 has F and L and goes to the frozen block with a plainCell
        // formatter and no link. The link moves to row 1, the first scrolling column.
        PageRun r(c.rows);
        EXPECT_EQ(Between(r.Form(), kRownoColumn, kOperationColumn), c.columns);
    }
}

TEST(FormPageGenerator, SearchAndEditRows)
{
    const QString a = QStringLiteral("A");
    // maxlength="30" comes from the length 30 given to Row. The input line stays open here, so
    // each case appends its own attributes and closing.
    const QString inputStart = QStringLiteral(
        R"~(                               <input class="form-control" type="text" id="aa" name="userEntity.aa" style="width: 300px;" maxlength="30" )~");
    // With E but no R, the input closes plainly and the tip cell holds &nbsp;. With R, it gains
    // sucmsg and ajaxurl attributes and a checktip span stating the 1~30 range. Neither case has
    // S, so no search row is written.
    struct Case {
        const char* name;
        const char* flags;
        QStringList edit;
    } cases[] = {
        {"e-mail only: no validation attributes", "EM",
         EditRow(true, a, inputStart + QStringLiteral("/>"), QStringLiteral("                               &nbsp;"))
             + QString()},
        {"not repeated only", "ER",
         EditRow(true, a, inputStart + QStringLiteral(R"~(sucmsg="当前A验证通过!" ajaxurl=""  />)~"),
                 QStringLiteral(
                     R"~(                               <span class="Validform_checktip">A为1~30个字符</span>)~"))
             + QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun r({Row(1, "aa", "A", c.flags, 30)});
        const QString page = r.Form();
        EXPECT_EQ(Between(page, kEditStart, kEditEnd), c.edit);
        // A list holding one empty string means only a blank line lies between the search table
        // markers.
        EXPECT_EQ(Between(page, kSearchStart, kSearchEnd), QStringList{QString()}); // no search row, no buttons
    }
}

// Detail mode only writes its fixed notice into the Bootstrap pane and stores no rows, unlike the
// master form page.
TEST(FormPageGenerator, DetailModeMarksThePaneOnly)
{
    PageRun r(UserTable());
    BuildDetailFormPage(r.ctx, QStringLiteral("User"));
    EXPECT_EQ(r.panes.BootstrapMemo.Text(), QStringLiteral("<Bootstrap 方式不支持子表展现>"));
    EXPECT_TRUE(r.writer.stored.isEmpty());
}

TEST(PageGenerators, MasterRunFillsThePagePanesAndStoresFixedRows)
{
    PageRun r(UserTable());
    // Class name, package and table are set, and the key state is derived from the rows, because
    // RunGeneration refuses a run that lacks a class name, a package or a key.
    r.settings.FEditClassName = QStringLiteral("User");
    r.settings.FPackage = QStringLiteral("com.acme.shop");
    r.settings.FEditTable = QStringLiteral("T_USER");
    DeriveKeyState(r.rows, r.key);
    ASSERT_EQ(RunGeneration(r.ctx, gentest::FixedMoment), RunOutcome::Done);
    EXPECT_EQ(r.panes.ListMemo.Text(), Expected("list-plain.jsp"));
    EXPECT_EQ(r.panes.EditMemo.Text(), Expected("edit-plain.jsp"));
    EXPECT_EQ(r.panes.BootstrapMemo.Text(), Expected("form-plain.jsp"));
    // The list page and then the form page each store both fixed rows.
    QList<qint64> ids;
    for (const ColumnConfig& row : std::as_const(r.writer.stored)) {
        ids << row.ID;
        EXPECT_FALSE(row.List_Out);
    }
    EXPECT_EQ(ids, (QList<qint64>{2, 5, 2, 5}));
    EXPECT_EQ(r.ctx.CurrentRow, 0);
}
