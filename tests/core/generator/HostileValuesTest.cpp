// Generated applications with hostile data: record values, request
// parameters, titles and a unique column of a table whose key is chosen.
// The grid scripts of list.jsp and form.jsp run in node on hostile rows
// (tests/fixtures/generator/pages/grid_cells.js); the other texts are read.

#include "GeneratorTestRows.h"
#include "core/base/AppError.h"
#include "core/generator/ProjectWriter.h"
#include "core/generator/TemplateStore.h"
#include "core/generator/TextEscape.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

using namespace gentest;

namespace {

const QStringList kHostile = {
    QStringLiteral("<img src=x onerror=alert(1)>"), QStringLiteral("\")'><img src=x onerror=alert(2)>"),
    QStringLiteral("'\"><svg onload=alert(3)>\\"),  QStringLiteral("</script><script>alert(4)</script>"),
    QStringLiteral("\\\"); alert(5); //"),          QStringLiteral("a&amp;b &lt;i&gt; ${x} <%= 1 %>"),
};

// T_USER with a unique NAME column; without the ID column the key is chosen (CODE).
ColumnRows Table(bool chosenKey)
{
    ColumnRows rows = TUserRows();
    rows.insert(1, FirstReadRow("CODE", "VARCHAR2", 20, QStringLiteral("代码")));
    rows[2].Validate_NotRepeat = true; // NAME
    // Captions from column comments: quotes, markup, expressions, scriptlets.
    rows[1].Title = QStringLiteral("代码\"</script><script>alert(10)</script>");
    rows[2].Title = QStringLiteral("名称 ${x} #{y} <%= 1 %> '\\u0022");
    rows[3].Title = QStringLiteral("<img src=x onerror=alert(11)> {min} \\");
    rows[3].Validate_NotNull = rows[3].Validate_NotRepeat = false;
    rows[1].List_FixOut = true; // a fixed link column, then scrolling plain ones
    rows[3].List_FixOut = true; // a fixed plain column
    if (chosenKey)
        rows.removeFirst();
    return rows;
}

struct HostileRun {
    explicit HostileRun(bool chosenKey, bool velmora, const TemplateSet* templates = nullptr) : h(Table(chosenKey))
    {
        h.ctx.Velmora = velmora;
        h.ctx.Templates = templates;
        if (chosenKey)
            h.key.KeyText = QStringLiteral("CODE");
        EXPECT_EQ(RunGeneration(h.ctx, FixedMoment), RunOutcome::Done);
    }
    Harness h;
};

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

// Runs the page's grid script in node; empty when every cell is plain text
// and every link calls its function with the row's id, else node's report.
QString GridProblems(const QString& page, const QJsonObject& request)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return QStringLiteral("node not found: run scripts/setup-deps (nodejs)");
    QJsonArray rows;
    int n = 0;
    for (const QString& v : kHostile)
        rows.append(QJsonObject{{"id", v}, {"rowno", ++n}, {"value", v}});
    rows.append(QJsonObject{{"id", "2401"}, {"rowno", ++n}, {"value", QJsonValue::Null}}); // an empty cell
    rows.append(QJsonObject{{"id", "2402"}, {"rowno", ++n}, {"value", "张三"}});

    QTemporaryDir dir;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(node,
            {QStringLiteral(QUORVANE_FIXTURES_DIR "/generator/pages/grid_cells.js"),
             WriteFile(dir, "page.jsp", page.toUtf8()), WriteFile(dir, "request.json", QJsonDocument(request).toJson()),
             WriteFile(dir, "rows.json", QJsonDocument(rows).toJson())});
    if (!p.waitForFinished(60000))
        return QStringLiteral("node did not finish");
    const QString out = QString::fromUtf8(p.readAll());
    return p.exitCode() == 0 ? QString() : out;
}

// Request values that break out of a script string or an attribute when
// written unescaped (URI may carry what the request path carries), end a
// script line (CR, LF, U+2028, U+2029) or add parameters to a URL.
const QJsonObject kHostileRequest{{"URI", "/shop/user';alert(6)//\\"},
                                  {"path", "/shop\"><img src=x onerror=alert(12)>"},
                                  {"pageSize", "20;alert(13)"},
                                  {"menuid",
                                   QString::fromUtf8("12\n\");alert(7);//</script><img src=x onerror=alert(8)>"
                                                     "\u2028&x=1")},
                                  {"storeid", QString::fromUtf8("s'); alert(9); //\\\r\u2029#&storeid=2")},
                                  {"LOGINSESSION", QJsonObject{{"id", "u1\n&userid=admin"}}}};

} // namespace

TEST(HostileValues, GridCellsShowRecordValuesAsText)
{
    for (const bool chosenKey : {false, true}) {
        for (const bool velmora : {false, true}) {
            SCOPED_TRACE(std::string(chosenKey ? "chosen key" : "ID key") + (velmora ? ", Velmora" : ""));
            HostileRun r(chosenKey, velmora);
            EXPECT_EQ(GridProblems(r.h.panes.ListMemo.Text(), kHostileRequest), QString()) << "list.jsp";
            if (!velmora) {
                EXPECT_EQ(GridProblems(r.h.panes.BootstrapMemo.Text(), kHostileRequest), QString()) << "form.jsp";
            }
        }
    }
}

TEST(HostileValues, MapperBindsEveryValue)
{
    for (const bool chosenKey : {false, true}) {
        SCOPED_TRACE(chosenKey ? "chosen key" : "ID key");
        HostileRun r(chosenKey, false);
        const QString mapper = r.h.panes.MyBatisMemo.Text();
        EXPECT_FALSE(mapper.contains(QStringLiteral("${"))) << mapper.toStdString();
        // The uniqueness check names its column itself.
        EXPECT_TRUE(mapper.contains(QStringLiteral("            and name = #{value}\r\n")));
    }
}

TEST(HostileValues, EditPageEscapesEveryValueInAttributes)
{
    for (const bool velmora : {false, true}) {
        SCOPED_TRACE(velmora ? "Velmora" : "plain");
        HostileRun r(false, velmora);
        const QString page = r.h.panes.EditMemo.Text();
        ASSERT_TRUE(
            page.contains(QStringLiteral(R"(<%@taglib prefix="fn" uri="http://java.sun.com/jsp/jstl/functions"%>)")));
        // Every EL value of an HTML attribute (not of a JSP tag's attribute) is escaped.
        static const QRegularExpression attr(QStringLiteral(R"~(<(?![a-z]+:)[^<>]*?\s[\w-]+="([^"]*\$\{[^"]*)")~"));
        int checked = 0;
        for (auto it = attr.globalMatch(page); it.hasNext();) {
            const QString value = it.next().captured(1);
            static const QRegularExpression el(QStringLiteral(R"(\$\{([^}]*)\})"));
            for (auto e = el.globalMatch(value); e.hasNext();) {
                const QString expr = e.next().captured(1);
                EXPECT_TRUE(expr.startsWith(QStringLiteral("fn:escapeXml("))) << value.toStdString();
                ++checked;
            }
        }
        EXPECT_GE(checked, 5) << "the record fields and the hidden inputs";
    }
}

// Values that come from the request or the record reach a page one way
// only: HTML-escaped by fn:escapeXml (in text, in an attribute, in the
// element the scripts read them from). No value is written into a script's
// text; what is left is the server's own tests and a JSP tag's attribute.
TEST(HostileValues, RequestAndRecordValuesReachThePagesEscaped)
{
    static const QRegularExpression el(QStringLiteral(R"(\$\{((?:[^}']|'[^']*')*)\})"));
    const QStringList serverValues = {"easyGrid",
                                      "writePower ne true",
                                      "writePower eq true",
                                      "method eq 'view'",
                                      "method eq 'append' || method eq 'modify'",
                                      "errors.validateError"};
    for (const bool velmora : {false, true}) {
        HostileRun r(true, velmora);
        for (const PaneText* pane : {&r.h.panes.ListMemo, &r.h.panes.EditMemo, &r.h.panes.BootstrapMemo}) {
            SCOPED_TRACE(pane->Text().left(120).toStdString());
            if (velmora && pane == &r.h.panes.BootstrapMemo) {
                EXPECT_TRUE(pane->Text().isEmpty()); // no form page with Velmora
                continue;
            }
            int found = 0;
            int escaped = 0;
            for (auto it = el.globalMatch(pane->Text()); it.hasNext();) {
                const QString expr = it.next().captured(1);
                ++found;
                if (expr.startsWith(QStringLiteral("fn:escapeXml(")) && expr.count(QLatin1Char('(')) == 1) {
                    ++escaped;
                    continue;
                }
                EXPECT_TRUE(serverValues.contains(expr) || expr.startsWith(QStringLiteral("errors.")))
                    << "raw ${" << expr.toStdString() << "}";
            }
            // The page's expressions were found and checked: the values among them escaped.
            EXPECT_GT(found, 0);
            EXPECT_GT(escaped, 0);
            // Inside a script's text there is no expression at all.
            static const QRegularExpression script(QStringLiteral(R"(<script>((?:(?!</script>)[\s\S])*)</script>)"));
            for (auto it = script.globalMatch(pane->Text()); it.hasNext();) {
                const QString body = it.next().captured(1);
                static const QRegularExpression inScript(QStringLiteral(R"(\$\{(?!writePower |easyGrid\})[^}]*\})"));
                EXPECT_FALSE(body.contains(inScript)) << body.toStdString();
            }
        }
    }
}

// Captions stay text in every page: no markup, scriptlet or script end of
// their own (the expressions are checked above).
TEST(HostileValues, TitlesStayText)
{
    for (const bool velmora : {false, true}) {
        HostileRun r(false, velmora);
        for (const PaneText* pane : {&r.h.panes.ListMemo, &r.h.panes.EditMemo, &r.h.panes.BootstrapMemo}) {
            const QString page = pane->Text();
            SCOPED_TRACE(page.left(120).toStdString());
            EXPECT_FALSE(page.contains(QStringLiteral("<%=")));
            EXPECT_FALSE(page.contains(QStringLiteral("<img src=x")));
            EXPECT_EQ(page.count(QStringLiteral("</script>")), page.count(QStringLiteral("<script")));
            EXPECT_FALSE(page.contains(QStringLiteral("eval("))) << "answers are parsed as JSON";
        }
    }
}

TEST(HostileValues, StrutsActionsListTheirMethods)
{
    for (const bool velmora : {false, true}) {
        HostileRun r(false, velmora);
        const QString struts = r.h.panes.StrutsMemo.Text();
        const qsizetype actions = struts.count(QStringLiteral("<action "));
        EXPECT_EQ(actions, velmora ? 1 : 2);
        static const QRegularExpression listed(
            QStringLiteral(R"(<allowed-methods>[A-Za-z_,]+</allowed-methods>\r\n    </action>)"));
        EXPECT_EQ(struts.count(listed), actions) << struts.toStdString();
    }
}

// 导出模板 gives a team the safe forms to start from: a run with the exported
// folder is as safe as one with the built-in templates.
TEST(HostileValues, ExportedTemplatesAreTheSafeForms)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("templates"));
    ExportBuiltInTemplates(folder);
    const auto set = LoadTemplateSet(folder);
    ASSERT_EQ(set->Files(), BuiltInTemplateFiles());
    HostileRun r(true, false, set.get());
    EXPECT_FALSE(r.h.panes.MyBatisMemo.Text().contains(QStringLiteral("${")));
    EXPECT_EQ(GridProblems(r.h.panes.ListMemo.Text(), kHostileRequest), QString());
    EXPECT_TRUE(r.h.panes.EditMemo.Text().contains(QStringLiteral("value=\"${fn:escapeXml(userEntity.name)}\"")));
}

TEST(CaptionEscapes, EachPlaceGetsItsForm)
{
    struct Case {
        QString title, html, js, java, message;
    } cases[] = {
        // Ordinary captions come back as they are.
        {"用户名称 (Name) 1-50 #a", "用户名称 (Name) 1-50 #a", "用户名称 (Name) 1-50 #a", "用户名称 (Name) 1-50 #a",
         "用户名称 (Name) 1-50 #a"},
        {"a\"b'c<d>&e", "a&quot;b&#39;c&lt;d&gt;&amp;e", "a\\\"b\\'c\\x3Cd>&e", "a\\\"b'c<d>&e", "a\\\"b'c<d>&e"},
        {"${x} #{y} <%= z %>", "&#36;{x} &#35;{y} &lt;%= z %&gt;", "\\x24{x} \\x23{y} \\x3C%= z %>",
         "${x} #{y} <%= z %>", "\\\\$\\\\{x\\\\} #\\\\{y\\\\} <%= z %>"},
        {"a\\b\r\nc\u2028", "a\\b\r\nc\u2028", "a\\\\b\\r\\nc\\u2028", "a\\\\b\\r\\nc\u2028",
         "a\\\\\\\\b\\r\\nc\u2028"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(HtmlText(c.title), c.html);
        EXPECT_EQ(JsStringText(c.title), c.js);
        EXPECT_EQ(JavaStringText(c.title), c.java);
        EXPECT_EQ(ValidationMessageText(c.title), c.message);
    }
    const QString plain = QString::fromUtf8("姓名");
    EXPECT_TRUE(HtmlText(plain).isSharedWith(plain)) << "no copy for an ordinary caption";
}

// ---- the mapper: a record is changed only as itself, in its store, under its master

namespace {

// The lines of the statement `id` (from its opening tag to its closing one).
QString Statement(const QString& mapper, const QString& tag, const QString& id)
{
    const qsizetype from = mapper.indexOf(QStringLiteral("<%1 id=\"%2\"").arg(tag, id));
    const qsizetype to = mapper.indexOf(QStringLiteral("</%1>").arg(tag), from);
    return from < 0 || to < 0 ? QString() : mapper.mid(from, to - from);
}

} // namespace

TEST(HostileValues, MapperChangesARecordOnlyAsItself)
{
    // Rows: T_DEPT without an ID column, key CODE (unique too), a STOREID
    // column; T_ORDER_ITEM as a detail table with its master's PID.
    const auto dept = [] {
        ColumnRows rows = {FirstReadRow("CODE", "VARCHAR2", 20, QStringLiteral("代码")),
                           FirstReadRow("NAME", "VARCHAR2", 50, QStringLiteral("名称")),
                           FirstReadRow("STOREID", "VARCHAR2", 10, QStringLiteral("门店"))};
        rows[0].Validate_NotRepeat = true;
        return rows;
    };
    const auto item = [] {
        return ColumnRows{FirstReadRow("ID", "VARCHAR2", 32), FirstReadRow("PID", "VARCHAR2", 32),
                          FirstReadRow("QTY", "NUMBER", 8, QStringLiteral("数量"))};
    };
    struct Case {
        const char* name;
        ColumnRows rows;
        bool detail, velmora;
        const char* tag;
        const char* statement;
        QStringList present, absent;
    } cases[] = {
        // An edited key: the update finds the record by the key it was read
        // with, and the check excludes only that record.
        {"chosen key: update",
         dept(),
         false,
         false,
         "update",
         "update",
         {"        where code = #{id}\r\n", "                code = #{code},\r\n"},
         {"where code = #{code}"}},
        {"chosen key: exists",
         dept(),
         false,
         false,
         "select",
         "exists",
         {"            <if test=\"id != null and id != ''\">\r\n                and code &lt;&gt; #{id}\r\n",
          "            and code = #{code} \r\n"},
         {"code &lt;&gt; #{code}"}},
        // Velmora: one store exactly, in the search and in the update.
        {"store: search",
         dept(),
         false,
         true,
         "sql",
         "whereSearch",
         {"            and storeid = #{storeid}\r\n"},
         {"storeid like", "<if test=\"storeid"}},
        {"store: update",
         dept(),
         false,
         true,
         "update",
         "update",
         {"        where code = #{id}\r\n        and storeid = #{storeid}\r\n"},
         {}},
        {"store column without Velmora: an ordinary search column",
         dept(),
         false,
         false,
         "sql",
         "whereSearch",
         {"                and storeid like '%' || #{storeid} || '%'\r\n"},
         {}},
        // A detail row is changed only under its own master, and never moved.
        {"detail: update",
         item(),
         true,
         false,
         "update",
         "update",
         {"        where id = #{id}\r\n        and pid = #{pid}\r\n", "                qty = #{qty},\r\n"},
         {"pid = #{pid},"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(c.rows);
        h.settings.FEditType = c.detail ? kDetailMode : kMasterMode;
        h.settings.FEditTable = c.detail ? QStringLiteral("T_ORDER_ITEM") : QStringLiteral("T_DEPT");
        h.ctx.Velmora = c.velmora;
        if (h.key.PanelIDVisible)
            h.key.KeyText = QStringLiteral("CODE");
        ASSERT_EQ(RunGeneration(h.ctx, FixedMoment), RunOutcome::Done);
        const QString statement =
            Statement(h.panes.MyBatisMemo.Text(), QLatin1String(c.tag), QLatin1String(c.statement));
        ASSERT_FALSE(statement.isEmpty()) << h.panes.MyBatisMemo.Text().toStdString();
        for (const QString& p : c.present)
            EXPECT_TRUE(statement.contains(p)) << p.toStdString() << "\nin\n" << statement.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(statement.contains(a)) << a.toStdString() << "\nin\n" << statement.toStdString();
    }
}

// ---- the Struts fragment: every method the pages call is allowed, and only those

namespace {

// The methods the generated pages call, read from the page texts as a
// browser would send them: URLs on the page's address, and the page
// scripts' functions by the method each reaches.
QStringList MethodsCalledBy(const QString& page)
{
    QStringList methods;
    static const QRegularExpression url(QStringLiteral(R"(URI[)}"+ ]{0,5}_(\w+)\.action)"));
    for (auto it = url.globalMatch(page); it.hasNext();)
        methods << it.next().captured(1);
    const std::pair<const char*, const char*> scripts[] = {
        {"appendAction(", "append"},     {"ajaxAppend(", "append"},       {"modifyAction(", "modify"},
        {"ajaxModify(", "modify"},       {"deleteAction(", "delete"},     {"ajaxDelete(", "delete"},
        {"\"cancel(", "enter"},          {"refreshPage(", "enter"},       {"saveAction(", "save"},
        {"ajaxSave(", "save"},           {"ajaxSearch(", "search"},       {"ajaxurl=\"", "validated"},
        {"exportExcel(", "exportExcel"}, {"importExcel(", "importExcel"},
    };
    for (const auto& [call, method] : scripts)
        if (page.contains(QLatin1String(call)))
            methods << QLatin1String(method);
    methods.removeDuplicates();
    return methods;
}

QStringList AllowedMethods(const QString& struts, int action)
{
    static const QRegularExpression allowed(QStringLiteral("<allowed-methods>([^<]*)</allowed-methods>"));
    auto it = allowed.globalMatch(struts);
    for (int i = 0; i < action && it.hasNext(); ++i)
        it.next();
    return it.hasNext() ? it.next().captured(1).split(QLatin1Char(',')) : QStringList();
}

} // namespace

TEST(HostileValues, StrutsAllowsWhatThePagesCall)
{
    struct Case {
        const char* name;
        bool velmora;
        QString baseMethods;
        QStringList extra; // the base methods as listed
    } cases[] = {
        {"default base methods", false, kDefaultActionMethods, {"exportExcel", "importExcel"}},
        {"Velmora", true, kDefaultActionMethods, {"exportExcel", "importExcel"}},
        {"a team's own, a pattern left out",
         false,
         "doExport, doImport regex:.* exportExcel",
         {"doExport", "doImport", "exportExcel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostileRun r(true, c.velmora);
        r.h.settings.FActionMethods = c.baseMethods;
        ASSERT_EQ(RunGeneration(r.h.ctx, FixedMoment), RunOutcome::Done);
        const QString struts = r.h.panes.StrutsMemo.Text();
        const QStringList listEdit = AllowedMethods(struts, 0);
        QStringList called = MethodsCalledBy(r.h.panes.ListMemo.Text() + r.h.panes.EditMemo.Text());
        called << "enter"
               << "append"; // the redirects after saving
        called.removeAll("exportExcel");
        called.removeAll("importExcel");
        for (const QString& m : called)
            EXPECT_TRUE(listEdit.contains(m)) << "list/edit action lacks " << m.toStdString();
        for (const QString& m : c.extra)
            EXPECT_TRUE(listEdit.contains(m)) << "list/edit action lacks base method " << m.toStdString();
        EXPECT_EQ(listEdit.size(), QSet<QString>(called.begin(), called.end()).size() + c.extra.size())
            << listEdit.join(',').toStdString();
        for (const QString& m : listEdit)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z_]\\w*$")).match(m).hasMatch()) << m.toStdString();
        if (c.velmora)
            continue;
        const QStringList form = AllowedMethods(struts, 1);
        QStringList formCalled = MethodsCalledBy(r.h.panes.BootstrapMemo.Text());
        formCalled.removeAll("exportExcel");
        formCalled.removeAll("importExcel");
        EXPECT_TRUE(formCalled.contains("validated")) << "the form page checks the unique column";
        for (const QString& m : formCalled + c.extra)
            EXPECT_TRUE(form.contains(m)) << "form action lacks " << m.toStdString();
    }
}

TEST(HostileValues, RedirectsEncodeTheRequestValues)
{
    for (const bool velmora : {false, true}) {
        HostileRun r(false, velmora);
        const QString struts = r.h.panes.StrutsMemo.Text();
        static const QRegularExpression redirect(QStringLiteral(
            R"~(<result name="(\w+)" type="redirect">\r\n\s*<param name="location">([^\r\n]*)</param>\r\n)~"
            R"~(\s*<param name="encode">true</param>\r\n\s*</result>)~"));
        int n = 0;
        for (auto it = redirect.globalMatch(struts); it.hasNext(); ++n)
            EXPECT_TRUE(it.next().captured(2).contains(QStringLiteral("menuid=${menuid}")));
        EXPECT_EQ(n, 2) << struts.toStdString();
        EXPECT_FALSE(struts.contains(QStringLiteral("type=\"redirect\">/"))) << "a redirect without encode";
    }
}

// ---- the form page: Validform shows its messages as HTML

TEST(HostileValues, ValidformMessagesAreHtmlTextOnceDecoded)
{
    HostileRun r(false, false);
    const QString page = r.h.panes.BootstrapMemo.Text();
    static const QRegularExpression message(QStringLiteral(R"~((sucmsg|nullmsg|errormsg)="([^"]*)")~"));
    const auto decode = [](QString s) {
        s.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
            .replace(QStringLiteral("&#36;"), QStringLiteral("$"))
            .replace(QStringLiteral("&#35;"), QStringLiteral("#"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        return s;
    };
    int checked = 0;
    for (auto it = message.globalMatch(page); it.hasNext(); ++checked) {
        const QString attribute = decode(it.next().captured(2)); // what the browser hands Validform
        SCOPED_TRACE(attribute.toStdString());
        EXPECT_FALSE(attribute.contains(QLatin1Char('<'))) << "markup once decoded";
        EXPECT_FALSE(attribute.contains(QLatin1Char('"'))) << "a quote once decoded";
        const QString shown = decode(attribute); // what .html() shows
        const bool known =
            shown.contains(r.h.rows[1].Title) || shown.contains(r.h.rows[2].Title) || shown.contains(r.h.rows[3].Title);
        EXPECT_TRUE(known) << shown.toStdString();
    }
    EXPECT_EQ(checked, 3) << "the unique NAME column's three messages";
}

// ---- names: refused before anything is written, whatever front end runs

TEST(HostileNames, EveryNameMustBeAPlainIdentifier)
{
    struct Case {
        const char* name;
        std::function<void(Harness&)> set;
        QString named; // the name the message quotes
    } cases[] = {
        {"column with ${…} and %{…}", [](Harness& h) { h.rows[1].FieldName = "d${x}%{y}"; }, "d${x}%{y}"},
        {"column with a quote", [](Harness& h) { h.rows[2].FieldName = "a\"b"; }, "a\"b"},
        {"column with a blank", [](Harness& h) { h.rows[1].FieldName = "first name"; }, "first name"},
        {"column named like a Java keyword", [](Harness& h) { h.rows[2].FieldName = "class"; }, "class"},
        {"column with a national letter", [](Harness& h) { h.rows[1].FieldName = QStringLiteral("名称"); },
         QStringLiteral("名称")},
        {"column named like an Oracle reserved word", [](Harness& h) { h.rows[2].FieldName = "size"; }, "size"},
        {"table named like an Oracle reserved word", [](Harness& h) { h.settings.FEditTable = "ORDER"; }, "ORDER"},
        {"column with Oracle's $", [](Harness& h) { h.rows[1].FieldName = "name$1"; }, "name$1"},
        {"table spliced into SQL", [](Harness& h) { h.settings.FEditTable = "T t, (select 1 from dual) u --"; },
         "T t, (select 1 from dual) u --"},
        {"table with a schema", [](Harness& h) { h.settings.FEditTable = "SHOP.T_USER"; }, "SHOP.T_USER"},
        {"class prefix leading out of a folder", [](Harness& h) { h.settings.FEditClassName = "../../x"; }, "../../x"},
        {"class prefix starting with a digit", [](Harness& h) { h.settings.FEditClassName = "1User"; }, "1User"},
        {"class prefix whose property is a keyword", [](Harness& h) { h.settings.FEditClassName = "Int"; }, "Int"},
        {"chosen key",
         [](Harness& h) {
             h.rows.removeFirst();
             DeriveKeyState(h.rows, h.key);
             h.key.KeyText = "NAME or 1=1";
         },
         "NAME or 1=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        c.set(h);
        try {
            RunGeneration(h.ctx, FixedMoment);
            ADD_FAILURE() << "generated with " << c.named.toStdString();
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(c.named))) << e.message().toStdString();
        }
        for (const PaneInfo& info : AllPanes())
            EXPECT_TRUE((h.panes.*info.pane).Text().isEmpty()) << info.objectName << " was written";
    }
    // Plain names of every kind pass: letters, digits, underscores, any case.
    EXPECT_TRUE(IsPlainIdentifier(QStringLiteral("T_ORDER_ITEM2")));
    EXPECT_TRUE(IsPlainIdentifier(QStringLiteral("user_name")));
    EXPECT_TRUE(IsPlainIdentifier(QStringLiteral("OrderItem")));
    EXPECT_TRUE(IsPlainIdentifier(QStringLiteral("Classes")));
    EXPECT_FALSE(IsPlainIdentifier(QStringLiteral("_x")));
    // A class-name prefix never goes into SQL: Order and User are fine there.
    EXPECT_TRUE(IsPlainIdentifier(QStringLiteral("Order")));
    EXPECT_FALSE(IsPlainSqlName(QStringLiteral("Order")));
    EXPECT_TRUE(IsPlainSqlName(QStringLiteral("T_ORDER")));
    EXPECT_FALSE(IsPlainIdentifier(QString()));
}

// 导出全部 names its files inside the chosen folder, whatever a prefix or a
// pane (edited by hand) holds.
TEST(HostileNames, ExportStaysInItsFolder)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("a/b/export"));
    ASSERT_TRUE(QDir().mkpath(folder));
    CodePanes panes;
    panes.SpringMemo.Append(QStringLiteral("<bean/>"));
    panes.MyBatisMemo.Append(QStringLiteral("<mapper namespace=\"x.y/../../../../evil\">\r\n</mapper>"));
    panes.EntityMemo.Append(QStringLiteral("package x;\r\npublic class UserEntity {}"));
    for (const QString& prefix : {QStringLiteral("../../x"), QStringLiteral("/tmp/x"), QStringLiteral(".."),
                                  QStringLiteral("a\\..\\..\\b"), QStringLiteral("C:x")}) {
        SCOPED_TRACE(prefix.toStdString());
        for (const FileText& f : PaneExportFiles(panes, prefix)) {
            EXPECT_FALSE(f.name.contains(QLatin1Char('/')) || f.name.contains(QLatin1Char('\\'))
                         || f.name.contains(QLatin1Char(':')) || f.name.startsWith(QLatin1Char('.')))
                << f.name.toStdString();
        }
        ExportPaneFiles(folder, panes, prefix);
    }
    // Nothing but files in the folder itself; nothing above it.
    QDirIterator all(tmp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath()) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("x-spring.xml"))));
}
