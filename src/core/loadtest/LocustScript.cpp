#include "LocustScript.h"

#include "ErrorBreakdown.h"
#include "FormEncoder.h"
#include "HostResolver.h"
#include "HttpClient.h"
#include "RequestOutcome.h"
#include "RequestTarget.h"
#include "RunCsv.h"
#include "RunFigures.h"
#include "RunStats.h"
#include "core/base/AppError.h"
#include "core/base/FileSet.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

QByteArray Body(const TLoadTestPlan& plan, const QString& number)
{
    return EncodeFormBody(BuildFormFields(plan.ParamName, plan.ParamValue, plan.AutoName, number));
}

QByteArray TemplateText()
{
    QFile file(QStringLiteral(":/loadtest/locustfile.py.tmpl"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Locust 脚本模板缺失."));
    return file.readAll();
}

// Fills «Name» placeholders in one pass, so that a value never becomes a
// placeholder itself. Every placeholder of the template must be known.
QByteArray Fill(const QByteArray& text, const QHash<QByteArray, QByteArray>& values)
{
    static const QByteArray open = QStringLiteral("«").toUtf8();
    static const QByteArray close = QStringLiteral("»").toUtf8();
    QByteArray out;
    out.reserve(text.size() + 1024);
    qsizetype at = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, at);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(close, start + open.size());
        if (end < 0)
            break;
        const QByteArray name = text.mid(start + open.size(), end - start - open.size());
        const auto it = values.constFind(name);
        if (it == values.constEnd())
            throw AppError(QStringLiteral("Locust 脚本模板中的占位符 «%1» 未知.").arg(QString::fromUtf8(name)));
        out += text.mid(at, start - at);
        out += it.value();
        at = end + close.size();
    }
    out += text.mid(at);
    return out;
}

// A comment line's text: control characters (a line break would end the
// comment and start code) become blanks.
QByteArray CommentText(const QString& text)
{
    QString clean = text;
    for (QChar& c : clean) {
        if (c.unicode() < 32 || c.unicode() == 127 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return clean.toUtf8();
}

// The outcome labels as a Python dict and the readable error rules as a
// list of (parts, reason), from the tables the engine uses.
QByteArray OutcomeLabelsLiteral()
{
    QByteArray out = "{";
    for (const TOutcomeLabel& l : kOutcomeLabels)
        out += PythonText(QString::fromUtf8(l.Key)) + ": " + PythonText(QString::fromUtf8(l.Label)) + ", ";
    out.chop(2);
    return out + "}";
}

QByteArray ReadableErrorsLiteral()
{
    QByteArray out = "[\n";
    for (const TReadableErrorRule& rule : ReadableErrorRules()) {
        out += "    ((";
        for (const char* part : rule.Parts)
            out += PythonText(QString::fromUtf8(part)) + ", ";
        out += "), " + PythonText(QString::fromUtf8(rule.Reason)) + "),\n";
    }
    return out + "]";
}

// A text with %1, %2 … as a Python format string ("{0}", "{1}" …).
QByteArray PythonFormat(const QString& pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'{' || c == u'}') {
            out += c;
            out += c;
        } else if (c == u'%' && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            out += QStringLiteral("{%1}").arg(pattern.at(i + 1).digitValue() - 1);
            ++i;
        } else {
            out += c;
        }
    }
    return PythonText(out);
}

// The CSV's head line (without the byte-order mark), as RunCsv writes it.
QString CsvHeaderLine()
{
    QString text = QString::fromUtf8(RunCsv({}));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QByteArray PythonText(const QString& given)
{
    static const char kHex[] = "0123456789abcdef";
    const auto escape = [](QByteArray& out, char32_t u, int digits) {
        out += digits == 4 ? "\\u" : "\\U";
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            out += kHex[(u >> shift) & 0xF];
    };
    // The text as the engine sends it: its UTF-8 (a lone surrogate, which
    // has none, becomes what the conversion puts in its place). A character
    // beyond the BMP is one \UXXXXXXXX escape.
    const QString text = QString::fromUtf8(given.toUtf8());
    QByteArray out = "\"";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == '"' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u >= 32 && u < 127) {
            out += char(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            escape(out, QChar::surrogateToUcs4(u, text.at(i + 1).unicode()), 8);
            ++i;
        } else {
            escape(out, u, 4);
        }
    }
    out += '"';
    return out;
}

QByteArray PythonBytes(const QByteArray& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    QByteArray out = "b'";
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\'' || b == '\\') {
            out += '\\';
            out += char(b);
        } else if (b >= 32 && b < 127) {
            out += char(b);
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    out += '\'';
    return out;
}

TBodyParts SplitBody(const TLoadTestPlan& plan)
{
    // The number is appended to the auto-increment value and is never
    // encoded (digits only), so two bodies with numbers of different length
    // differ exactly in that place: "…1…" and "…22…".
    const QByteArray one = Body(plan, QStringLiteral("1"));
    const QByteArray two = Body(plan, QStringLiteral("22"));
    TBodyParts parts;
    if (one == two) {
        parts.Head = Body(plan, QString());
        return parts;
    }
    qsizetype head = 0;
    while (head < one.size() && head < two.size() && one.at(head) == two.at(head))
        ++head;
    parts.Head = one.left(head);
    parts.Tail = one.mid(head + 1);
    parts.Numbered = true;
    if (parts.Head + "22" + parts.Tail != two) {
        // Two parameters of the auto-increment name both carry the number.
        throw AppError(QStringLiteral("自增参数 %1 出现了多次, Locust 脚本只能为一个参数编号.").arg(plan.AutoName));
    }
    return parts;
}

QByteArray LocustScript(const TLoadTestPlan& plan, const TLocustScriptOptions& options)
{
    // An address the engine would refuse or cut is not written either.
    if (const QString problem = UrlProblem(plan.URL); !problem.isEmpty())
        throw AppError(problem);
    const TBodyParts body = SplitBody(plan);
    const TRequestTarget target = RequestTargetOf(plan.URL);
    if (!target.Valid)
        throw AppError(QStringLiteral("地址 \"%1\" 无效.").arg(plan.URL));
    const THttpLimits limits;
    const QString fileName = options.FileName.isEmpty() ? QStringLiteral("plan.py") : options.FileName;
    const QByteArray users = QByteArray::number(std::max(1, options.Users));
    const QHash<QByteArray, QByteArray> values = {
        {"File", CommentText(fileName)},
        {"PlanName", CommentText(options.PlanName.isEmpty() ? QStringLiteral("(未命名)") : options.PlanName)},
        {"Users", users},
        {"SpawnRate", QByteArray::number(options.SpawnRate > 0 ? options.SpawnRate : std::max(1, options.Users))},
        {"URL", PythonText(plan.URL)},
        {"BodyHead", PythonBytes(body.Head)},
        {"BodyTail", PythonBytes(body.Tail)},
        {"Numbered", body.Numbered ? "True" : "False"},
        {"SuccessText", PythonText(plan.SuccessText)},
        {"ConnectTimeout", QByteArray::number(double(limits.connectTimeoutMs) / 1000.0, 'f', 3)},
        {"TotalTimeout", QByteArray::number(double(limits.totalTimeoutMs) / 1000.0, 'f', 3)},
        {"MaxRedirects", QByteArray::number(kMaxRedirects)},
        {"AnswerLimit", QByteArray::number(limits.maxAnswerBytes)},
        {"Scheme", PythonText(QString::fromUtf8(target.Scheme))},
        {"Host", PythonText(QString::fromUtf8(target.Host))},
        {"HostName", PythonText(QString::fromUtf8(target.HostName))},
        {"Port", QByteArray::number(target.Port)},
        {"HostHeader", PythonBytes(target.HostHeader)},
        {"RequestTarget", PythonBytes(target.Path)},
        {"HeaderLines", PythonBytes(EngineHeaderLines())},
        {"OutcomeLabels", OutcomeLabelsLiteral()},
        {"ReadableErrors", ReadableErrorsLiteral()},
        {"TooManyRedirects", PythonText(TooManyRedirectsText())},
        {"AnswerOutOfMemory", PythonText(kAnswerOutOfMemoryText)},
        {"StatusFormat", PythonFormat(StatusTextPattern())},
        {"MaxTimerPrefix", PythonText(MaxTimerText({}))},
        {"MinTimerPrefix", PythonText(MinTimerText({}))},
        {"StoppedFormat", PythonFormat(RunEndPattern(true))},
        {"BreakdownTitle", PythonText(TErrorBreakdown::Title())},
        {"BreakdownLineFormat", PythonFormat(TErrorBreakdown::LinePattern())},
        {"BreakdownRestFormat", PythonFormat(TErrorBreakdown::RestPattern())},
        {"BreakdownShown", QByteArray::number(qulonglong(TErrorBreakdown::kShownTexts))},
        {"CsvHeader", PythonText(CsvHeaderLine())},
    };
    return Fill(TemplateText(), values);
}

void WriteLocustScript(const QString& path, const TLoadTestPlan& plan, const TLocustScriptOptions& options)
{
    const QByteArray text = LocustScript(plan, options);
    // Whole or not at all, with the system's own reason (a full disk): an
    // existing script is never replaced by a cut one.
    QString reason;
    if (!TryWriteFileWhole(path, text, &reason))
        throw AppError(QStringLiteral("无法写入 Locust 脚本 %1: %2").arg(QDir::toNativeSeparators(path), reason));
}
