// quorvane-cli read-table --demo: the demo database instead of Oracle, with
// the demo folder beside the executable. The command runs from a private copy
// of quorvane-cli so that its demo folder belongs to the test alone.

#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReadTableDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cli = dir.filePath(QStringLiteral("quorvane-cli"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"), cli));
    }

    CliRun run(const QStringList& args)
    {
        QProcess p;
        p.start(cli, QStringList{QStringLiteral("read-table")} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir dir;
    QString cli;
};

} // namespace

// Name, type, title, length and not-null of every column, in table order:
// the first read comes from the demo catalogue, the second from the store.
TEST_F(ReadTableDemoTest, PrintsTheDemoTablesRows)
{
    const QString store = dir.filePath(QStringLiteral("store.db"));
    const struct {
        const char* table;
        const char* expected;
    } cases[] = {
        {"T_USER",
         "id\tNUMBER\t\t8\t0\n"
         "name\tVARCHAR2\t名称\t100\t1\n"
         "email\tVARCHAR2\t邮箱\t200\t0\n"
         "birthday\tDATE\t出生日期\t20\t0\n"
         "remark\tCLOB\t备注\t4000\t0\n"
         "delflag\tNUMBER\t删除\t8\t1\n"
         "rowtime\tDATE\t\t20\t0\n"
         "rowver\tNUMBER\t\t8\t0\n"},
        {"T_ORDER",
         "order_no\tVARCHAR2\t订单号\t32\t1\n"
         "customer\tVARCHAR2\t客户\t100\t0\n"
         "amount\tNUMBER\t金额\t8\t0\n"
         "created\tDATE\t下单时间\t20\t0\n"},
    };
    for (const auto& c : cases) {
        for (int pass = 0; pass < 2; ++pass) {
            const CliRun r = run({"--demo", "--table", c.table, "--store", store});
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_EQ(r.out.toStdString(), c.expected) << c.table << " pass " << pass;
        }
    }
    // Nothing beside the executable but its demo folder and the given store.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("quorvane-cli.ini"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Quorvane.db"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("demo/Quorvane.db"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("demo/DemoCatalogue.db"))));
}

TEST_F(ReadTableDemoTest, WithoutStoreUsesTheDemoFoldersStore)
{
    const CliRun r = run({"--demo", "--table", "T_ORDER_ITEM"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 5) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("demo/Quorvane.db"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Quorvane.db"))));
}

TEST_F(ReadTableDemoTest, DemoAndSettingsTogetherIsAUsageError)
{
    const CliRun r = run({"--demo", "--settings", dir.filePath("x.ini"), "--table", "T_USER"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("--demo")) << r.err.toStdString();
}

// Two first starts at once: one creates and fills the demo database, the
// other waits for it and uses it; neither fails, nothing is there twice.
TEST_F(ReadTableDemoTest, TwoFirstStartsAtOnceBothWork)
{
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE(trial);
        ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("demo"))).removeRecursively());
        QProcess first, second;
        for (QProcess* p : {&first, &second})
            p->start(cli,
                     {QStringLiteral("read-table"), QStringLiteral("--demo"), QStringLiteral("--table"),
                      QStringLiteral("T_ORDER")});
        for (QProcess* p : {&first, &second}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
            EXPECT_EQ(p->readAllStandardOutput().count('\n'), 4);
        }
    }
    // The catalogue of the last trial holds every column once.
    QProcess check;
    check.start(QStringLiteral("sqlite3"),
                {dir.filePath(QStringLiteral("demo/DemoCatalogue.db")),
                 QStringLiteral("select count(*), count(distinct OWNER || '.' || TABLE_NAME || '.' || COLUMN_NAME) "
                                "from ALL_TAB_COLUMNS; select count(*) from system_menu;")});
    if (!check.waitForStarted(5000))
        return; // no sqlite3 shell: the exit codes above are the check
    ASSERT_TRUE(check.waitForFinished(10000));
    EXPECT_EQ(check.readAllStandardOutput(), QByteArray("31|31\n16\n"));
}
