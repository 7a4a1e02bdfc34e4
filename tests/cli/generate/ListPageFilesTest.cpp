// quorvane-cli generate, list.jsp: the whole page written by the command for
// a table without an ID column (chosen key), with a row that is both fixed and
// listed, a fixed-only row, a search label holding the row-count marker, a
// search-only row and system columns; with and without the Velmora option,
// and the detail-mode placeholder.

#include "CliRunner.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kFixtures = QStringLiteral(QUORVANE_FIXTURES_DIR "/generator/list/");

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

TEST(GenerateListPage, ExactPageForEachOption)
{
    struct Case {
        QStringList extra;
        QByteArray expected;
    };
    const QList<Case> cases = {
        {{}, ReadBytes(kFixtures + "list-plain.jsp")},
        {{"--velmora"}, ReadBytes(kFixtures + "list-velmora.jsp")},
        {{"--mode", "detail"}, QByteArray("<无>")},
        {{"--mode", "detail", "--velmora"}, QByteArray("<无>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.join(' ').toStdString());
        QTemporaryDir tmp;
        const CliRun r = RunCli(QStringList{"generate", "--columns", kFixtures + "columns.json", "--out", tmp.path(),
                                            "--key", "USER_NAME", "--class", "UserInfo", "--package", "com.acme",
                                            "--table", "T_ACCOUNT", "--date", "2024-05-06 07:08"}
                                + c.extra);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(ReadBytes(tmp.filePath("list.jsp")), c.expected);
    }
}
