// The generated pages are JSP that Tomcat's Jasper translates and compiles
// (with JSTL's core and functions tags, and stand-ins for the application's
// /easyui and /errors tags, tests/fixtures/generator/jsp): the escapes in the
// pages are expressions and tags the server accepts, with ordinary captions
// and with captions full of quotes, markup and expressions.
#include "GeneratorTestRows.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace gentest;

namespace {

// The directory where every Jasper and JSTL jar below is looked up. A missing jar stops the test.
const QString kJava = QStringLiteral("/usr/share/java/");
const QStringList kJasperJars = {"ant.jar",
                                 "tomcat9-jasper.jar",
                                 "tomcat9-jasper-el.jar",
                                 "tomcat9-el-api.jar",
                                 "tomcat9-jsp-api.jar",
                                 "tomcat9-servlet-api.jar",
                                 "tomcat9-juli.jar",
                                 "tomcat9-api.jar",
                                 "tomcat9-util.jar",
                                 "tomcat9-util-scan.jar",
                                 "eclipse-jdt-core.jar"};
// The JSTL jars go on the JspC classpath and are also copied into WEB-INF/lib of the web root.
const QStringList kJstlJars = {"taglibs-standard-impl.jar", "taglibs-standard-spec.jar"};

// Empty when the tool succeeds, else what it printed. JspC exits with 0
// even when a page fails: its complaints are exceptions in the output.
QString RunTool(const QString& program, const QStringList& args)
{
    // Channels are merged so that the returned text also carries what the tool writes to stderr.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits up to five minutes. A timeout returns a message instead of the empty success value.
    if (!p.waitForFinished(300000))
        return program + QStringLiteral(" did not finish");
    const QString out = QString::fromUtf8(p.readAll());
    // A log line marked SEVERE counts as a failure too, not only an exception text.
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !out.contains("Exception")
        && !out.contains("SEVERE");
    return ok ? QString() : out;
}

bool Copy(const QString& from, const QString& to)
{
    // QFile::copy does not create directories, so the parent directory is made first. The copy
    // fails if the target file already exists.
    QDir().mkpath(QFileInfo(to).path());
    return QFile::copy(from, to);
}

} // namespace

// Checks the tools and jars, then copies the fixture WEB-INF tree into a temporary web root. It
// compiles the two Java classes the pages need into WEB-INF/classes and writes the generated pages
// for three cases. Finally it runs JspC with -compile and counts the page classes it produced.
TEST(JspCompile, GeneratedPagesTranslateAndCompile)
{
    const QString java = QStandardPaths::findExecutable("java"), javac = QStandardPaths::findExecutable("javac");
    ASSERT_FALSE(java.isEmpty() || javac.isEmpty()) << "java/javac not found: run scripts/setup-deps";
    QStringList classpath;
    for (const QString& jar : kJasperJars + kJstlJars) {
        ASSERT_TRUE(QFile::exists(kJava + jar)) << jar.toStdString() << " missing: run scripts/setup-deps";
        classpath << kJava + jar;
    }

    QTemporaryDir tmp;
    const QString web = tmp.filePath("web"), fixtures = QStringLiteral(QUORVANE_FIXTURES_DIR "/generator/jsp");
    for (QDirIterator it(fixtures + "/WEB-INF", QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        // mid(fixtures.size()) keeps the path from /WEB-INF on, so the tree is rebuilt under the
        // web root.
        ASSERT_TRUE(Copy(file, web + file.mid(fixtures.size())));
    }
    for (const QString& jar : kJstlJars)
        ASSERT_TRUE(Copy(kJava + jar, web + "/WEB-INF/lib/" + jar));
    const QString classes = web + "/WEB-INF/classes";
    // An empty result means javac succeeded.
    ASSERT_EQ(RunTool(javac,
                      {"-cp", classpath.join(':'), "-d", classes, fixtures + "/stub/GridWidth.java",
                       fixtures + "/stub/Value.java"}),
              QString());

    ColumnRows hostile = TUserRows();
    // Row 1's caption holds quotes, markup, ${} and #{} expressions, a scriptlet and a trailing
    // backslash. The NotRepeat, Search and List_FixOut flags make the caption appear in more parts
    // of the pages.
    hostile[1].Title = QStringLiteral("名称\"'<b>${x}</b> #{y} <%= 1 %> \\");
    hostile[1].Validate_NotRepeat = hostile[1].Search = hostile[1].List_FixOut = true;
    hostile[2].Title = QStringLiteral("邮件 </script>");
    hostile[2].Search = true;
    struct Case {
        const char* name;
        ColumnRows rows;
        QString key;
        bool velmora;
    } cases[] = {
        {"plain", TUserRows(), {}, false},
        {"velmora", TUserRows(), {}, true},
        {"hostile captions, chosen key", hostile.mid(1), QStringLiteral("NAME"), false},
    };
    int pages = 0;
    for (const Case& c : cases) {
        Harness h(c.rows);
        h.key.KeyText = c.key;
        h.ctx.Velmora = c.velmora;
        ASSERT_EQ(RunGeneration(h.ctx, FixedMoment), RunOutcome::Done) << c.name;
        // Each run of characters other than lowercase letters becomes "_". For example, "hostile
        // captions, chosen key" becomes "hostile_captions_chosen_key".
        const QString prefix = web + "/" + QString::fromLatin1(c.name).replace(QRegularExpression("[^a-z]+"), "_");
        for (const auto& [name, pane] : {std::pair{"list", &h.panes.ListMemo}, std::pair{"edit", &h.panes.EditMemo},
                                         std::pair{"form", &h.panes.BootstrapMemo}}) {
            if (pane->Text().isEmpty())
                continue; // the form page with the Velmora option
            QFile f(prefix + "_" + name + ".jsp");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pane->Text().toUtf8());
            ++pages;
        }
    }
    // Three cases with three pages each make 9. The Velmora case leaves its form pane empty, which
    // gives 8.
    ASSERT_EQ(pages, 8);

    const QString out = tmp.filePath("out");
    // The compiled classes directory is added to the classpath so the translated pages can resolve
    // those types. -failFast stops at the first failing page.
    EXPECT_EQ(RunTool(java,
                      {"-cp", (classpath + QStringList{classes}).join(':'), "org.apache.jasper.JspC", "-webapp", web,
                       "-d", out, "-javaEncoding", "UTF-8", "-compile", "-failFast"}),
              QString());
    int compiled = 0;
    // The number of *_jsp.class files must equal the number of pages written.
    for (QDirIterator it(out, {"*_jsp.class"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++compiled;
    EXPECT_EQ(compiled, pages);
}
