/*
 * Checks how a load-test plan becomes a Locust script. SplitBody cuts the engine's form body
 * around the auto-increment number. PythonText and PythonBytes write texts and bytes as Python
 * literals. LocustScript and WriteLocustScript assemble the file and refuse URLs that UrlProblem
 * rejects. Where python3 or locust is installed, the tests run Python to read literals back,
 * compile the file and compare its texts with the engine's own labels, error texts, summary lines
 * and CSV head.
 */
#include "core/base/AppError.h"
#include "core/loadtest/ErrorBreakdown.h"
#include "core/loadtest/FormEncoder.h"
#include "core/loadtest/HostResolver.h"
#include "core/loadtest/LocustScript.h"
#include "core/loadtest/RequestOutcome.h"
#include "core/loadtest/RunCsv.h"
#include "core/loadtest/RunFigures.h"
#include "core/loadtest/RunStats.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Port 1 on the loopback address: these tests only build scripts and send nothing.
TLoadTestPlan Plan(QStringList names, QStringList values, QString autoName)
{
    TLoadTestPlan plan;
    plan.URL = QStringLiteral("http://127.0.0.1:1/login");
    plan.ParamName = std::move(names);
    plan.ParamValue = std::move(values);
    plan.AutoName = std::move(autoName);
    plan.SuccessText = QStringLiteral("ok");
    return plan;
}

// What python3 makes of a literal: its value printed as UTF-8 (text) or hex (bytes).
QByteArray PythonValue(const QByteArray& literal, bool bytes)
{
    // With no python3 it returns a marker text that matches no expected value.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return "no python3";
    QProcess p;
    // Bytes come back as hex, so any byte can be compared. Text comes back as its UTF-8 bytes, so
    // it matches QString::toUtf8.
    const QByteArray code = bytes ? "import sys; sys.stdout.write((" + literal + ").hex())"
                                  : "import sys; sys.stdout.buffer.write((" + literal + ").encode('utf-8'))";
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(code)});
    // Waits up to 20000 ms, then reads whatever output there is.
    p.waitForFinished(20000);
    return p.readAllStandardOutput();
}

} // namespace

TEST(LocustScript, BodyPartsAroundTheNumberGiveTheEngineBodyForEveryNumber)
{
    // The number lands in the middle, at the end after an empty value, and after a field whose
    // leading blank is trimmed from the whole body.
    const TLoadTestPlan plans[] = {
        Plan({"user", "pw"}, {"u", "x y"}, QStringLiteral("user")),       // number in the middle
        Plan({"a", "n"}, {"1&2", ""}, QStringLiteral("n")),               // at the end, empty value
        Plan({" lead", "n", "z"}, {"中", "2", "="}, QStringLiteral("n")), // a trimmed blank before it
    };
    for (const TLoadTestPlan& plan : plans) {
        const TBodyParts parts = SplitBody(plan);
        // Numbers of one to six digits, so Head and Tail must not depend on the number's width.
        for (const char* number : {"0", "9", "10", "299", "123456"}) {
            const QByteArray engine = EncodeFormBody(
                BuildFormFields(plan.ParamName, plan.ParamValue, plan.AutoName, QString::fromLatin1(number)));
            EXPECT_TRUE(parts.Numbered);
            // For the first plan with "9": Head "user=u" + "9" + Tail "&pw=x%20y" must equal the
            // engine's "user=u9&pw=x%20y".
            EXPECT_EQ(parts.Head + number + parts.Tail, engine) << plan.ParamName.join(',').toStdString();
        }
    }
    // The engine numbers every parameter of the auto-increment name; one
    // number slot cannot say that, so such a plan is refused with its name.
    EXPECT_THROW(SplitBody(Plan({"n", "n"}, {"7", "8"}, QStringLiteral("n"))), AppError);

    // Without an auto name the whole body is in Head and Numbered is false.
    const TBodyParts fixed = SplitBody(Plan({"a", "b"}, {"1", "2"}, QString()));
    EXPECT_FALSE(fixed.Numbered);
    EXPECT_EQ(fixed.Head, QByteArray("a=1&b=2"));
    // No parameters give an empty Head even when an auto name is set.
    EXPECT_EQ(SplitBody(Plan({}, {}, QStringLiteral("n"))).Head, QByteArray());
}

TEST(LocustScript, PlanTextsBecomeLiteralsThatPythonReadsBack)
{
    // Quotes, backslashes, line breaks, text shaped like code, CJK, a character beyond the BMP,
    // empty text, lone surrogates and a NUL.
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral("a\"b\\c'd"),
        QStringLiteral("line\nbreak\r\t"),
        QStringLiteral("\"); import os; os.system(\"x\") #"),
        QStringLiteral("中文 成功"),
        QString::fromUtf8("emoji \xF0\x9F\x98\x80 end"),
        QString(),
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" high, lone ") + QChar(0xDC00)
            + QStringLiteral(" low"),
        QString(QChar(0xDBFF)), // a high surrogate at the very end
        QStringLiteral("nul") + QChar(0) + QStringLiteral("kept"),
    };
    for (const QString& text : texts) {
        const QByteArray literal = PythonText(text);
        // Every literal byte must be printable ASCII (32 to 126), which also keeps the literal on
        // one line.
        for (const char c : literal)
            ASSERT_TRUE(c >= 32 && c < 127) << literal.toStdString(); // ASCII only, one line
        // What Python reads is what the engine sends: the text's UTF-8.
        EXPECT_EQ(PythonValue(literal, false), text.toUtf8()) << literal.toStdString();
    }
    // A character beyond the BMP is written as one \U escape of eight hex digits, not as a
    // surrogate pair.
    EXPECT_EQ(PythonText(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("\"\\U0001f600\""));
    // The explicit length keeps NUL bytes in the array instead of stopping at the first one.
    const QByteArray bytes("a'b\\c\x00\xff\n%20", 12);
    // Compared as hex, so non-UTF-8 bytes such as 0xff survive the round trip.
    EXPECT_EQ(PythonValue(PythonBytes(bytes), true), bytes.toHex());
}

TEST(LocustScript, TheFileHoldsThePlanAsDataAndCompiles)
{
    TLoadTestPlan plan = Plan({"user", "pw"}, {"u", "x y"}, QStringLiteral("user"));
    plan.URL = QStringLiteral("http://127.0.0.1:1/a\"b");
    plan.SuccessText = QStringLiteral("登录成功");
    TLocustScriptOptions options;
    options.Users = 250;
    // A line break in the plan name must not start a new line of code: the header comment shows it
    // joined with a blank.
    options.PlanName = QStringLiteral("login\nimport os");
    options.FileName = QStringLiteral("login.py");
    const QByteArray script = LocustScript(plan, options);

    EXPECT_TRUE(script.contains("URL = \"http://127.0.0.1:1/a\\\"b\"\n"));
    EXPECT_TRUE(script.contains("BODY_HEAD = b'user=u'\n"));
    EXPECT_TRUE(script.contains("BODY_TAIL = b'&pw=x%20y'\n"));
    EXPECT_TRUE(script.contains("NUMBERED = True\n"));
    EXPECT_TRUE(script.contains("SUCCESS_TEXT = \"\\u767b\\u5f55\\u6210\\u529f\"\n"));
    EXPECT_TRUE(script.contains("PLANNED_USERS = 250\n"));
    // The user count 250 is used for both -u and -r in the command line shown.
    EXPECT_TRUE(script.contains("locust -f login.py --headless -u 250 -r 250"));
    EXPECT_TRUE(script.contains("# Generated by Quorvane from the plan login import os;"));
    EXPECT_FALSE(script.contains("\xC2\xAB")) << "a placeholder was left";

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // The text checks above still ran. Only compiling needs python3.
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("login.py")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    QProcess p;
    // py_compile only checks that the file parses. Exit code 0 means it compiled.
    p.start(python, {QStringLiteral("-m"), QStringLiteral("py_compile"), file.fileName()});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// A stored URL with a NUL (the engine's request would stop there) or a lone
// surrogate (no UTF-8 form) is refused with the address named, by the run
// and by the export alike; a character beyond the BMP is written so that
// the file loads and holds it.
TEST(LocustScript, AUrlTheEngineCannotSendIsRefused)
{
    TLoadTestPlan plan = Plan({"a"}, {"1"}, QString());
    const struct {
        QString url;
        const char* problem; // nullptr: written
    } cases[] = {
        {QStringLiteral("http://127.0.0.1/a") + QChar(0) + QStringLiteral("b"), "第 19 个字符 U+0000 不能用在地址中"},
        {QStringLiteral("http://127.0.0.1/") + QChar(0xD83D), "第 18 个字符 U+D83D 不能用在地址中"},
        {QStringLiteral("http://127.0.0.1/") + QChar(0xDE00) + QStringLiteral("x"),
         "第 18 个字符 U+DE00 不能用在地址中"},
        {QString::fromUtf8("http://127.0.0.1/\xF0\x9F\x98\x80"), nullptr},
    };
    for (const auto& c : cases) {
        plan.URL = c.url;
        // Traced as UTF-8 hex because the URLs hold NUL and lone surrogates.
        SCOPED_TRACE(c.url.toUtf8().toHex().toStdString());
        if (!c.problem) {
            // A character beyond the BMP passes UrlProblem and is written as a \U escape.
            EXPECT_EQ(UrlProblem(c.url), QString());
            EXPECT_TRUE(LocustScript(plan, {}).contains("URL = \"http://127.0.0.1/\\U0001f600\"\n"));
            continue;
        }
        EXPECT_TRUE(UrlProblem(c.url).contains(QString::fromUtf8(c.problem))) << UrlProblem(c.url).toStdString();
        try {
            LocustScript(plan, {});
            ADD_FAILURE() << "written";
        } catch (const AppError& e) {
            // The export throws exactly UrlProblem's text, and that text holds no NUL.
            EXPECT_EQ(e.message(), UrlProblem(c.url));
            EXPECT_FALSE(e.message().contains(QChar(0)));
        }
    }
}

// The locustfile's texts come from the engine's own tables: its outcome
// labels, readable errors, summary lines and CSV head are the engine's,
// checked by running the file's code in the Python that runs Locust.
TEST(LocustScript, ItsTextsAreTheEngines)
{
    // The locust launcher is read as a file to learn which Python runs Locust.
    QFile locust(QStandardPaths::findExecutable(QStringLiteral("locust")));
    if (!locust.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "locust is not installed (scripts/setup-deps installs python3-locust)";
    // Drops the first two characters of the first line, then keeps the first word as the
    // interpreter path.
    const QString python = QString::fromUtf8(locust.readLine().trimmed().mid(2)).section(QLatin1Char(' '), 0, 0);
    QTemporaryDir dir;
    WriteLocustScript(dir.filePath(QStringLiteral("plan.py")), Plan({"a"}, {"1"}, QString()), {});

    // Each rule part, in upper case and padded with other text, must be found by both
    // implementations inside a longer text.
    QStringList samples;
    for (const TReadableErrorRule& rule : ReadableErrorRules())
        for (const char* part : rule.Parts)
            samples << QStringLiteral("x %1 y").arg(QString::fromUtf8(part).toUpper());
    // Also a status line, text no rule matches, and empty text.
    samples << QStringLiteral("HTTP/1.1 502 Bad Gateway") << QStringLiteral("something else") << QString();

    QStringList expected;
    // The Python side reads the labels in the order success, failure, error, so the table must be
    // in that order for the lists to line up.
    for (const TOutcomeLabel& l : kOutcomeLabels)
        expected << QString::fromUtf8(l.Label);
    // The same values as the Python code below uses: 12, 5, 7, 3 for the status, both timer texts,
    // 4 of 9 for the stop, and one breakdown entry "a" with count 2.
    expected << StatusText({12, 5, 7, 3, {}, {}}) << MaxTimerText({0, 0, 0, 0, QStringLiteral("00:00:01.500"), {}})
             << MinTimerText({0, 0, 0, 0, {}, QStringLiteral("00:00:00.001")}) << RunEndText(true, 4, 9)
             << TErrorBreakdown::LinesOf({{QStringLiteral("a"), 2}}).join(QLatin1Char('|'))
             << QString::fromUtf8(RunCsv({})).remove(QChar(0xFEFF)).trimmed();
    for (const QString& s : samples)
        expected << ReadableRequestError(s);

    // Imports the generated file from the temporary directory and prints each text on its own line
    // as UTF-8, in the same order as `expected`.
    QByteArray code = "import sys\nsys.path.insert(0, sys.argv[1])\nimport plan as p\nout = []\n"
                      "out += [p.OUTCOME_LABELS[k] for k in ('success', 'failure', 'error')]\n"
                      "out.append(p.STATUS_FORMAT.format(12, 5, 7, 3))\n"
                      "out.append(p.MAX_TIMER_PREFIX + '00:00:01.500')\n"
                      "out.append(p.MIN_TIMER_PREFIX + '00:00:00.001')\n"
                      "out.append(p.STOPPED_FORMAT.format(4, 9))\n"
                      "out.append('|'.join([p.BREAKDOWN_TITLE, p.BREAKDOWN_LINE_FORMAT.format(2, 'a')]))\n"
                      "out.append(p.CSV_HEADER_LINE.strip())\n"
                      "out += [p.readable_error(s) for s in sys.argv[2:]]\n"
                      "sys.stdout.buffer.write('\\n'.join(out).encode('utf-8'))\n";
    QProcess p;
    // The directory is argv[1]; the samples follow as argv[2:].
    p.start(python, QStringList{QStringLiteral("-c"), QString::fromUtf8(code), dir.path()} + samples);
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The whole output is compared as one string, so a missing or extra line shows in the diff.
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}
