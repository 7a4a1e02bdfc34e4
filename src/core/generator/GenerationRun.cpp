#include "core/generator/GenerationRun.h"

#include "core/base/AppError.h"
#include "core/generator/Naming.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Stands between a run's generators and the context's writer: each
// write-back of a stored row goes to the writer with the row as the run
// found it (or as the run's last write-back of it left it), so that a writer
// over a shared store writes only what the generator changed and leaves alone
// a row that the grid or another program changed during the run.
class RunWriteBacks : public ColumnRowWriter {
public:
    explicit RunWriteBacks(GeneratorContext& ctx) : ctx_(ctx), target_(ctx.Writer), asRead_(ctx.Rows)
    {
        if (target_)
            ctx_.Writer = this;
    }
    ~RunWriteBacks() override { ctx_.Writer = target_; }
    RunWriteBacks(const RunWriteBacks&) = delete;
    RunWriteBacks& operator=(const RunWriteBacks&) = delete;

    void StoreRow(const ColumnConfig& row) override
    {
        if (index_.isEmpty()) {
            for (qsizetype i = 0; i < asRead_.size(); ++i)
                if (asRead_.at(i).ID > 0)
                    index_.insert(asRead_.at(i).ID, i);
        }
        const auto at = row.ID > 0 ? index_.constFind(row.ID) : index_.constEnd();
        if (at == index_.constEnd()) {
            target_->StoreRow(row); // a row the store does not hold
            return;
        }
        ColumnConfig& expected = asRead_[*at];
        if (target_->StoreChange(expected, row))
            expected = row;
        else if (!ctx_.WriteBacksLeftAlone.contains(row.FieldName))
            ctx_.WriteBacksLeftAlone << row.FieldName;
    }

private:
    GeneratorContext& ctx_;
    ColumnRowWriter* target_;
    ColumnRows asRead_;
    QHash<qint64, qsizetype> index_;
};

bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
}

bool HasControl(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), IsControl);
}

// The text with each control character shown as "?", for a one-line message.
QString Printable(QString text)
{
    for (QChar& c : text)
        if (IsControl(c))
            c = QLatin1Char('?');
    return text;
}

// Names that become identifiers, paths or statements in the generated code
// must hold no control character: a line break in a column name (from the
// store, the catalogue or a JSON file) would make broken Java that looks
// like a success. Whatever the rows came from, the run refuses them here.
// The table, the class-name prefix, a chosen key and the column names go
// unquoted into SQL, Java, EL and the pages, and the prefix into file names:
// each must be a plain identifier (see GenerationNameProblem).
void CheckGenerationInput(const GeneratorContext& ctx)
{
    const auto refuse = [](const QString& what, const QString& text) {
        throw AppError(QStringLiteral("%1 \"%2\" 含有控制字符 (如换行符), 无法生成代码.").arg(what, Printable(text)));
    };
    const struct {
        const char* what;
        const QString& text;
    } settings[] = {
        {"表名", ctx.Settings.FEditTable},
        {"类名前缀", ctx.Settings.FEditClassName},
        {"包名", ctx.Settings.FPackage},
    };
    for (const auto& s : settings)
        if (HasControl(s.text))
            refuse(QString::fromUtf8(s.what), s.text);
    if (ctx.Key.PanelIDVisible && HasControl(ctx.Key.KeyText))
        refuse(QStringLiteral("主键"), ctx.Key.KeyText);
    for (qsizetype i = 0; i < ctx.Rows.size(); ++i) {
        const ColumnConfig& row = ctx.Rows.at(i);
        if (HasControl(row.FieldName))
            refuse(QStringLiteral("第 %1 列的名称").arg(i + 1), row.FieldName);
        if (HasControl(row.FieldType))
            refuse(QStringLiteral("第 %1 列 (%2) 的类型").arg(i + 1).arg(Printable(row.FieldName)), row.FieldType);
    }
    const QString problem = GenerationNameProblem(ctx.Settings, ctx.Key, ctx.Rows);
    if (!problem.isEmpty())
        throw AppError(problem);
}

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

const QSet<QString>& JavaKeywords()
{
    static const QSet<QString> words = {
        "abstract",  "assert",   "boolean",  "break",    "byte",    "case",         "catch",     "char",       "class",
        "const",     "continue", "default",  "do",       "double",  "else",         "enum",      "extends",    "final",
        "finally",   "float",    "for",      "goto",     "if",      "implements",   "import",    "instanceof", "int",
        "interface", "long",     "native",   "new",      "package", "private",      "protected", "public",     "return",
        "short",     "static",   "strictfp", "super",    "switch",  "synchronized", "this",      "throw",      "throws",
        "transient", "try",      "void",     "volatile", "while",   "true",         "false",     "null",       "var",
        "record",    "yield",    "_"};
    return words;
}

// Oracle's reserved words: a column or table of such a name was created
// quoted, and the unquoted SQL of the mapper would not parse.
const QSet<QString>& OracleReservedWords()
{
    static const QSet<QString> words = {
        "ACCESS",     "ADD",      "ALL",        "ALTER",    "AND",        "ANY",        "AS",        "ASC",
        "AUDIT",      "BETWEEN",  "BY",         "CHAR",     "CHECK",      "CLUSTER",    "COLUMN",    "COMMENT",
        "COMPRESS",   "CONNECT",  "CREATE",     "CURRENT",  "DATE",       "DECIMAL",    "DEFAULT",   "DELETE",
        "DESC",       "DISTINCT", "DROP",       "ELSE",     "EXCLUSIVE",  "EXISTS",     "FILE",      "FLOAT",
        "FOR",        "FROM",     "GRANT",      "GROUP",    "HAVING",     "IDENTIFIED", "IMMEDIATE", "IN",
        "INCREMENT",  "INDEX",    "INITIAL",    "INSERT",   "INTEGER",    "INTERSECT",  "INTO",      "IS",
        "LEVEL",      "LIKE",     "LOCK",       "LONG",     "MAXEXTENTS", "MINUS",      "MLSLABEL",  "MODE",
        "MODIFY",     "NOAUDIT",  "NOCOMPRESS", "NOT",      "NOWAIT",     "NULL",       "NUMBER",    "OF",
        "OFFLINE",    "ON",       "ONLINE",     "OPTION",   "OR",         "ORDER",      "PCTFREE",   "PRIOR",
        "PUBLIC",     "RAW",      "RENAME",     "RESOURCE", "REVOKE",     "ROW",        "ROWID",     "ROWNUM",
        "ROWS",       "SELECT",   "SESSION",    "SET",      "SHARE",      "SIZE",       "SMALLINT",  "START",
        "SUCCESSFUL", "SYNONYM",  "SYSDATE",    "TABLE",    "THEN",       "TO",         "TRIGGER",   "UID",
        "UNION",      "UNIQUE",   "UPDATE",     "USER",     "VALIDATE",   "VALUES",     "VARCHAR",   "VARCHAR2",
        "VIEW",       "WHENEVER", "WHERE",      "WITH"};
    return words;
}

// The name a typed key stands for, as a table name is read: blanks around it
// dropped, a quoted name taken as it stands without its quotes.
struct EnteredKey {
    QString name;
    bool quoted = false;
};

EnteredKey ReadEnteredKey(const QString& keyText)
{
    const QString entered = keyText.trimmed();
    const bool quoted =
        entered.size() >= 2 && entered.startsWith(QLatin1Char('"')) && entered.endsWith(QLatin1Char('"'));
    return {quoted ? entered.mid(1, entered.size() - 2) : entered, quoted};
}

} // namespace

bool IsPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || !IsAsciiLetter(name.front()))
        return false;
    for (const QChar c : name) {
        if (!IsAsciiLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('_'))
            return false;
    }
    // The Java names made from it: the lower-cased column (a property) and the
    // prefix with its first letter lowered (the DAO and service properties).
    return !JavaKeywords().contains(AsciiLower(name)) && !JavaKeywords().contains(LowerFirst(name));
}

bool IsPlainSqlName(const QString& name)
{
    return IsPlainIdentifier(name) && !OracleReservedWords().contains(AsciiUpper(name));
}

QString GenerationNameProblem(const GenerationSettings& settings, const KeyState& key, const ColumnRows& rows)
{
    const auto problem = [](const QString& what, const QString& name) {
        return QStringLiteral("%1 \"%2\" 不是合法的名称: 只能由英文字母、数字和下划线组成, 以字母开头, 且不能是 Java "
                              "关键字 (表名、主键和列名也不能是 Oracle 保留字). 请更正后再生成代码.")
            .arg(what, Printable(name));
    };
    // An empty table or a blank prefix is left to the callers that need one
    // (the run refuses a missing prefix with its own message; the command line
    // may leave the table out). A key is checked as the name it stands for
    // (blanks and quotes around it are how it is typed); an empty one is
    // refused as naming no column.
    if (!settings.FEditTable.isEmpty() && !IsPlainSqlName(settings.FEditTable))
        return problem(QStringLiteral("表名"), settings.FEditTable);
    if (!settings.FEditClassName.trimmed().isEmpty() && !IsPlainIdentifier(settings.FEditClassName))
        return problem(QStringLiteral("类名前缀"), settings.FEditClassName);
    if (key.PanelIDVisible) {
        const QString keyName = ReadEnteredKey(key.KeyText).name;
        if (!keyName.isEmpty() && !IsPlainSqlName(keyName))
            return problem(QStringLiteral("主键"), key.KeyText);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!IsPlainSqlName(rows.at(i).FieldName))
            return problem(QStringLiteral("第 %1 列的名称").arg(i + 1), rows.at(i).FieldName);
    }
    return QString();
}

const QList<GenerationStep>& StepsForMode(const QString& mode)
{
    // Each pane's generator joins the step that writes the pane; a pane
    // without one is written by the generator before it.
    const auto build = [](NamedGenerator PaneInfo::*generator) {
        QList<GenerationStep> steps;
        for (int number = 1; number <= RunStepCount(); ++number) {
            GenerationStep step{number, {}};
            for (const PaneInfo* info : PanesOfStep(number)) {
                if ((info->*generator).fn)
                    step.generators << info->*generator;
            }
            if (!step.generators.isEmpty())
                steps << step;
        }
        return steps;
    };
    static const QList<GenerationStep> master = build(&PaneInfo::master);
    static const QList<GenerationStep> detail = build(&PaneInfo::detail);
    static const QList<GenerationStep> none;
    if (mode == kMasterMode)
        return master;
    if (mode == kDetailMode)
        return detail;
    return none;
}

MissingRunSetting MissingSetting(const GenerationSettings& settings)
{
    if (settings.FEditClassName.trimmed().isEmpty())
        return MissingRunSetting::ClassName;
    if (settings.FPackage.isEmpty())
        return MissingRunSetting::Package;
    return MissingRunSetting::None;
}

QString MatchKeyColumn(const QString& keyText, const ColumnRows& rows)
{
    const EnteredKey key = ReadEnteredKey(keyText);
    const bool quoted = key.quoted;
    const QString name = quoted ? key.name : AsciiUpper(key.name);
    if (name.isEmpty())
        return {};
    for (const ColumnConfig& row : rows) {
        const QString upper = AsciiUpper(row.FieldName);
        if (upper == name || (quoted && row.FieldName == name))
            return upper;
    }
    return {};
}

QDateTime SystemClock()
{
    return QDateTime::currentDateTime();
}

QString UnknownModeMessage(const QString& mode)
{
    return QStringLiteral("生成方式 \"%1\" 无效, 未生成代码.").arg(mode);
}

QString WriteBacksLeftAloneMessage(const QStringList& fieldNames)
{
    return QStringLiteral("字段 %1 的配置在生成期间已被修改, 本次生成未写回其 \"Grid列\" 选项. "
                          "请重新读取表信息后再生成.")
        .arg(fieldNames.join(QStringLiteral(", ")));
}

RunOutcome RunGeneration(GeneratorContext& ctx, const Clock& clock, const RunProgress& progress)
{
    return RunGenerationSteps(ctx, StepsForMode(ctx.Settings.FEditType), clock, progress);
}

RunOutcome RunGenerationSteps(GeneratorContext& ctx, const QList<GenerationStep>& steps, const Clock& clock,
                              const RunProgress& progress)
{
    if (ctx.Rows.isEmpty())
        return RunOutcome::NothingLoaded;
    if (ctx.Key.PanelIDVisible && ctx.Key.KeyText.isEmpty())
        return RunOutcome::NoKeyChosen;
    // A run that would generate nothing must not report itself done.
    if (steps.isEmpty())
        return RunOutcome::UnknownMode;
    CheckGenerationInput(ctx);
    if (ctx.Key.PanelIDVisible) {
        const QString key = MatchKeyColumn(ctx.Key.KeyText, ctx.Rows);
        if (key.isEmpty())
            return RunOutcome::KeyNotAColumn;
        ctx.Key.KeyText = key;
    }
    switch (MissingSetting(ctx.Settings)) {
    case MissingRunSetting::ClassName:
        return RunOutcome::NoClassName;
    case MissingRunSetting::Package:
        return RunOutcome::NoPackage;
    case MissingRunSetting::None:
        break;
    }
    if (progress.proceed && !progress.proceed())
        return RunOutcome::Declined;

    ctx.WriteBacksLeftAlone.clear();
    const RunWriteBacks writeBacks(ctx);
    ctx.Date = FormatRunDate(clock ? clock() : SystemClock());
    if (progress.started)
        progress.started(RunStepCount());
    const QString className = ctx.Settings.FEditClassName;
    const ScopedTemplateSet templates(ctx.Templates);
    for (const GenerationStep& step : steps) {
        for (const NamedGenerator& generator : step.generators)
            generator.fn(ctx, className);
        if (progress.stepDone)
            progress.stepDone(step.number);
    }
    return RunOutcome::Done;
}
