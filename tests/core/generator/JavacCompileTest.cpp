// The generated Java classes compile: entity, DAO, service, service
// implementation and action of tables without hand-defined types (with a
// character key and with T_USER's numeric key, which the DAO imports), built
// with javac against stand-in framework types (tests/fixtures/generator/javac)
// and Debian's Hibernate Validator constraints.
#include "GeneratorTestRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace gentest;

namespace {

const QStringList kValidatorJars = {"/usr/share/java/hibernate-validator4.jar",
                                    "/usr/share/java/geronimo-validation-1.0-spec.jar"};

void WriteSource(const QString& root, const QString& relative, const QString& text)
{
    const QString path = root + "/" + relative;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// Compiles every generated file under `root`; returns javac's output on failure.
void ExpectCompiles(const QString& root, const QStringList& files)
{
    const QString javac = QStandardPaths::findExecutable("javac");
    ASSERT_FALSE(javac.isEmpty()) << "javac not found: run scripts/setup-deps (default-jdk-headless)";
    for (const QString& jar : kValidatorJars)
        ASSERT_TRUE(QFile::exists(jar)) << jar.toStdString() << " missing: run scripts/setup-deps";

    QStringList args = {"-encoding",
                        "UTF-8",
                        "-proc:none",
                        "-d",
                        root + "/classes",
                        "-cp",
                        kValidatorJars.join(':'),
                        "-sourcepath",
                        QStringLiteral(QUORVANE_FIXTURES_DIR "/generator/javac")};
    for (const QString& f : files)
        args << root + "/" + f;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(javac, args);
    ASSERT_TRUE(p.waitForFinished(240000)) << "javac did not finish";
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    for (const QString& f : files) {
        const QString cls = root + "/classes/" + QString(f).replace(".java", ".class");
        EXPECT_TRUE(QFile::exists(cls)) << cls.toStdString();
    }
}

// Every type the mappings produce without a hand-defined marker, each
// validation option, and a character key (the DAO names the key type).
ColumnRows PlainTypesRows()
{
    ColumnRows rows = {FirstReadRow("ID", "VARCHAR2", 32),
                       FirstReadRow("USER_NAME", "VARCHAR2", 50, QStringLiteral("名称"), true),
                       FirstReadRow("EMAIL", "VARCHAR2", 100, QStringLiteral("邮件")),
                       FirstReadRow("AGE", "NUMBER", 8, QStringLiteral("年龄"), true),
                       FirstReadRow("BIRTHDAY", "DATE", 20),
                       FirstReadRow("DELFLAG", "NUMBER", 8, {}, true)};
    rows[2].Validate_Email = true;
    rows[2].Validate_NotRepeat = true;
    return rows;
}

// Captions (column comments) that a Java string or a validation message
// would otherwise end early or read as code: in the @Excel title and in the
// messages of @NotEmpty, @Length and @Email.
ColumnRows HostileTitleRows()
{
    ColumnRows rows = PlainTypesRows();
    rows[1].Title = QStringLiteral("名称\"); } class X { //");
    rows[1].Import = true;
    rows[2].Title = QStringLiteral("邮件 \\u0022 \\ ${x} {min} */");
    rows[3].Title = QStringLiteral("年龄\r\n\"");
    return rows;
}

} // namespace

TEST(JavacCompile, MasterClassesCompileWithAndWithoutVelmora)
{
    struct Case {
        const char* name;
        ColumnRows rows;
        QString key;
        bool velmora;
    };
    ColumnRows chosenKey = PlainTypesRows();
    chosenKey.removeFirst(); // no ID column: the key is chosen
    const QList<Case> cases = {
        {"ID key", PlainTypesRows(), {}, false},
        {"ID key, Velmora", PlainTypesRows(), {}, true},
        {"chosen key", chosenKey, "USER_NAME", false},
        {"T_USER, NUMBER key", TUserRows(), {}, false},
        {"captions with quotes, backslashes and braces", HostileTitleRows(), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(c.rows);
        h.key.KeyText = c.key;
        h.ctx.Velmora = c.velmora;
        ASSERT_EQ(RunGeneration(h.ctx, FixedMoment), RunOutcome::Done);

        QTemporaryDir tmp;
        const QString root = tmp.path();
        const QStringList files = {"com/acme/shop/entity/UserEntity.java", "com/acme/shop/dao/UserDao.java",
                                   "com/acme/shop/service/UserService.java",
                                   "com/acme/shop/service/impl/UserServiceImpl.java",
                                   "com/acme/shop/action/UserAction.java"};
        WriteSource(root, files[0], h.panes.EntityMemo.Text());
        WriteSource(root, files[1], h.panes.DaoMemo.Text());
        WriteSource(root, files[2], h.panes.ServiceMemo.Text());
        WriteSource(root, files[3], h.panes.ServiceImplMemo.Text());
        WriteSource(root, files[4], h.panes.ActionMemo.Text());
        ExpectCompiles(root, files);
    }
}

TEST(JavacCompile, DetailEntityAndDaoCompile)
{
    for (const ColumnRows& rows : {PlainTypesRows(), TUserRows()}) {
        SCOPED_TRACE(rows.first().FieldType.toStdString() + " key");
        Harness h(rows);
        h.settings.FEditType = kDetailMode;
        ASSERT_EQ(RunGeneration(h.ctx, FixedMoment), RunOutcome::Done);
        QTemporaryDir tmp;
        const QStringList files = {"com/acme/shop/entity/UserDetailEntity.java",
                                   "com/acme/shop/dao/UserDetailDao.java"};
        WriteSource(tmp.path(), files[0], h.panes.EntityMemo.Text());
        WriteSource(tmp.path(), files[1], h.panes.DaoMemo.Text());
        ExpectCompiles(tmp.path(), files);
    }
}

// A record whose key is chosen (no ID column), as the web framework and
// MyBatis use the entity: a record read from the table answers its key as
// its id; an edit form posts the original key as id and the edited key as
// the property, and the entity keeps both (the update and the uniqueness
// check find the record by the id); a new record posts an empty id.
TEST(JavacCompile, ChosenKeyEntityKeepsTheKeyItWasGiven)
{
    ColumnRows rows = PlainTypesRows();
    rows.removeFirst();
    Harness h(rows);
    h.key.KeyText = QStringLiteral("USER_NAME");
    ASSERT_EQ(RunGeneration(h.ctx, FixedMoment), RunOutcome::Done);

    QTemporaryDir tmp;
    const QString root = tmp.path();
    WriteSource(root, "com/acme/shop/entity/UserEntity.java", h.panes.EntityMemo.Text());
    WriteSource(root, "KeyCheck.java", R"(import com.acme.shop.entity.UserEntity;
public class KeyCheck {
    public static void main(String[] args) {
        // read from the table: only the key column is set
        UserEntity read = new UserEntity();
        read.setUser_name("A");
        System.out.println("read " + read.getId());
        // an edit of A's key to B, in either order of the posted fields
        UserEntity edited = new UserEntity();
        edited.setId("A");
        edited.setUser_name("B");
        System.out.println("edited " + edited.getId() + " " + edited.getUser_name());
        UserEntity other = new UserEntity();
        other.setUser_name("B");
        other.setId("A");
        System.out.println("other order " + other.getId() + " " + other.getUser_name());
        // a new record: the form posts an empty id
        UserEntity fresh = new UserEntity();
        fresh.setId("");
        fresh.setUser_name("C");
        System.out.println("new [" + fresh.getId() + "] " + fresh.getUser_name());
    }
}
)");
    ExpectCompiles(root, {"com/acme/shop/entity/UserEntity.java", "KeyCheck.java"});
    const QString java = QStandardPaths::findExecutable("java");
    ASSERT_FALSE(java.isEmpty());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(java, {"-cp", root + "/classes:" + kValidatorJars.join(':'), "KeyCheck"});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(QString::fromUtf8(p.readAll()), "read A\nedited A B\nother order A B\nnew [] C\n");
}
