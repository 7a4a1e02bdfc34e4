/*
 * Fills the Spring and Struts configuration panes from blocks of springstruts.tmpl. For Struts, it
 * works out each action's allowed methods by scanning the lines of page templates for action URLs
 * and script calls. Known methods go first in a fixed order, then other found ones, then the valid
 * configured base methods. A Velmora run leaves out the Form-page action. Detail tables get the
 * not-applicable block in both panes instead.
 */
#include "core/generator/SpringStrutsGenerator.h"

#include <QRegularExpression>

namespace {

// What the application's page scripts call on the page's action.
struct PageScriptMethod {
    const char* call; // a function the pages call, or the attribute "ajaxurl="
    const char* method;
};
// Each entry is checked at its first occurrence in a line only, so a call that first appears
// inside a longer name on that line is not counted.
constexpr PageScriptMethod kPageScriptMethods[] = {
    {"appendAction(", "append"}, {"ajaxAppend(", "append"}, {"modifyAction(", "modify"}, {"ajaxModify(", "modify"},
    {"deleteAction(", "delete"}, {"ajaxDelete(", "delete"}, {"cancel(", "enter"},        {"refreshPage(", "enter"},
    {"saveAction(", "save"},     {"ajaxSave(", "save"},     {"ajaxSearch(", "search"},   {"ajaxurl=", "validated"},
};

// Known methods come out in this order wherever they were found; unknown ones follow in the order
// they were first found.
const char* const kMethodOrder[] = {"enter",     "append", "modify", "view",   "save",
                                    "validated", "list",   "page",   "search", "delete"};

bool IsMethodName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QStringList Block(const char* label)
{
    return TemplateBlock(QStringLiteral("springstruts.tmpl"), QString::fromLatin1(label));
}

// Clears the pane and writes "<无>": the fragment does not apply to a detail table.
void WriteNotApplicable(PaneText& pane)
{
    pane.Clear();
    pane.Append(QString()); // dropped by the empty pane
    AppendBlock(pane, Block("NONE"), Placeholders());
}

} // namespace

QStringList ActionMethodList(const QString& setting)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    // Example: "enter, list  list,save" gives enter, list, save, since commas and whitespace both
    // separate names.
    QStringList names = setting.split(separators, Qt::SkipEmptyParts);
    names.removeDuplicates();
    return names;
}

QStringList PageActionMethods(const QStringList& templateFiles, const QStringList& baseMethods)
{
    // This matches URLs such as URI + "_list.action" or «lowerclass»_save.action, allowing up to
    // five of ) } " + or space before the underscore, and captures the method name.
    static const QRegularExpression url(
        QStringLiteral("(?:URI|\u00ABlowerclass\u00BB)[)}\"+ ]{0,5}_([A-Za-z_][A-Za-z0-9_]*)\\.action"));
    QStringList found;
    for (const QString& file : templateFiles) {
        const QHash<QString, QStringList> blocks = TemplateFileBlocks(file);
        QStringList labels = blocks.keys();
        labels.sort(); // the same list whatever the hash order
        for (const QString& label : std::as_const(labels)) {
            // Blocks are scanned in sorted label order and line order, which fixes the order of
            // discovery for methods outside kMethodOrder.
            for (const QString& line : blocks.value(label)) {
                for (auto it = url.globalMatch(line); it.hasNext();)
                    found << it.next().captured(1);
                for (const PageScriptMethod& m : kPageScriptMethods) {
                    const QString call = QLatin1String(m.call);
                    const qsizetype at = line.indexOf(call);
                    // A call, not the end of a longer name (ajaxCancel( is not cancel().
                    if (at >= 0 && (at == 0 || !(line.at(at - 1).isLetterOrNumber() || line.at(at - 1) == u'_')))
                        found << QLatin1String(m.method);
                }
            }
        }
    }
    QStringList methods;
    for (const char* known : kMethodOrder) {
        if (found.contains(QLatin1String(known)))
            methods << QLatin1String(known);
    }
    // found may hold a name many times; the contains check keeps only the first.
    for (const QString& name : std::as_const(found)) {
        if (!methods.contains(name))
            methods << name;
    }
    for (const QString& name : baseMethods) {
        // Configured names that are not identifiers are dropped, and names already found are not
        // repeated.
        if (IsMethodName(name) && !methods.contains(name))
            methods << name;
    }
    return methods;
}

void BuildSpring(GeneratorContext& ctx, const QString& className)
{
    PaneText& pane = ctx.Panes.SpringMemo;
    pane.Clear();
    pane.Append(QString()); // dropped by the empty pane
    AppendBlock(pane, Block("SPRING"), RunPlaceholders(ctx, className));
}

void BuildStruts(GeneratorContext& ctx, const QString& className)
{
    Placeholders values = RunPlaceholders(ctx, className);
    PaneText& pane = ctx.Panes.StrutsMemo;
    pane.Clear();
    // The configured methods are parsed once and used for both actions.
    const QStringList base = ActionMethodList(ctx.Settings.FActionMethods);
    AppendBlock(pane, Block("S1"), values);
    // S2a carries the store identifier and S2b does not.
    AppendBlock(pane, Block(ctx.Velmora ? "S2a" : "S2b"), values);
    // The List / Edit action serves list.jsp, edit.jsp and the redirects after saving.
    values.Set(
        QStringLiteral("allowed methods"),
        PageActionMethods(
            {QStringLiteral("list.tmpl"), QStringLiteral("edit.tmpl"), QStringLiteral("springstruts.tmpl")}, base)
            .join(QLatin1Char(',')));
    // S3 receives the list and edit methods set just above; for a non-Velmora run the same map is
    // then reset for S4.
    AppendBlock(pane, Block("S3"), values);
    // Only a non-Velmora run has a Form action block.
    if (!ctx.Velmora) {
        values.Set(QStringLiteral("allowed methods"),
                   PageActionMethods({QStringLiteral("form.tmpl")}, base).join(QLatin1Char(',')));
        AppendBlock(pane, Block("S4"), values); // the Form-page action
    }
}

void BuildDetailSpring(GeneratorContext& ctx, const QString&)
{
    WriteNotApplicable(ctx.Panes.SpringMemo);
}

void BuildDetailStruts(GeneratorContext& ctx, const QString&)
{
    WriteNotApplicable(ctx.Panes.StrutsMemo);
}
