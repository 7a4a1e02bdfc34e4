// Generated applications with hostile data: record values, request
// parameters, titles and a unique column of a table whose key is chosen.
// The grid scripts of list.jsp and form.jsp run in node on hostile rows
// (tests/fixtures/generator/pages/grid_cells.js); the other texts are read.

#include "GeneratorTestRows.h"
#include "core/generator/TemplateStore.h"
#include "core/generator/TextEscape.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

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
// written unescaped (URI may carry what the request path carries).
const QJsonObject kHostileRequest{{"URI", "/shop/user';alert(6)//\\"},
                                  {"path", "/shop"},
                                  {"pageSize", "20"},
                                  {"menuid", "\");alert(7);//</script><img src=x onerror=alert(8)>"},
                                  {"storeid", "s'); alert(9); //\\"},
                                  {"LOGINSESSION", QJsonObject{{"id", "u1"}}}};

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

// Values that come from the request or the record reach a page only escaped:
// fn:escapeXml in HTML, a JS string escape in scripts. What is left raw is
// set by the application itself (the context path, the page size, the
// logged-in user, the grid widths) or read by a JSP tag.
TEST(HostileValues, RequestAndRecordValuesReachThePagesEscaped)
{
    static const QRegularExpression el(QStringLiteral(R"(\$\{((?:[^}']|'[^']*')*)\})"));
    static const QRegularExpression jsEscape(QStringLiteral(
        R"(^fn:replace\(fn:replace\(fn:replace\([\w.]+, '\\\\', '\\\\\\\\'\), '"', '\\\\"'\), '<', '\\\\x3C'\)$)"));
    const QStringList serverValues = {"path",
                                      "pageSize",
                                      "LOGINSESSION.id",
                                      "easyGrid",
                                      "writePower ne true",
                                      "writePower eq true",
                                      "method eq 'view'",
                                      "method eq 'append' || method eq 'modify'",
                                      "errors.validateError"};
    for (const bool velmora : {false, true}) {
        HostileRun r(true, velmora);
        for (const PaneText* pane : {&r.h.panes.ListMemo, &r.h.panes.EditMemo, &r.h.panes.BootstrapMemo}) {
            SCOPED_TRACE(pane->Text().left(120).toStdString());
            for (auto it = el.globalMatch(pane->Text()); it.hasNext();) {
                const QString expr = it.next().captured(1);
                const bool escaped =
                    expr.startsWith(QStringLiteral("fn:escapeXml(")) || jsEscape.match(expr).hasMatch();
                EXPECT_TRUE(escaped || serverValues.contains(expr) || expr.startsWith(QStringLiteral("errors.")))
                    << "raw ${" << expr.toStdString() << "}";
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
            QStringLiteral(R"(<allowed-methods>[a-z,]+</allowed-methods>\r\n    </action>)"));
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
