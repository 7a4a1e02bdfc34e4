// Replacement template files that are not text the run can use: not UTF-8,
// too large, or no regular file at all. Each is refused by name before
// anything is generated, and quickly (never read whole, never waited on).

#include "core/base/AppError.h"
#include "core/generator/TemplateStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

namespace {

std::string S(const QString& s)
{
    return s.toStdString();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The message LoadTemplateSet gives for the folder, with the entry's path as <file>.
QString Refusal(const QTemporaryDir& dir, const QString& file)
{
    try {
        LoadTemplateSet(dir.path());
    } catch (const AppError& e) {
        return QString(e.message()).replace(QDir::toNativeSeparators(dir.filePath(file)), "<file>");
    }
    return "<accepted>";
}

QByteArray Header()
{
    return BuiltInTemplateBytes("header.tmpl");
}

} // namespace

TEST(TemplateFileLimits, TextThatIsNotUtf8IsRefusedWithItsLine)
{
    // "用户" as GBK (a Chinese Windows' ANSI code page) in line 3.
    const QByteArray gbk = QByteArray("\xD3\xC3\xBB\xA7", 4);
    const struct {
        const char* what;
        QByteArray text;
        const char* message; // null: accepted
    } cases[] = {
        {"GBK text", "# x\n# y\n# " + gbk + "\n" + Header(),
         "模板文件 \"<file>\" 第 3 行: 不是 UTF-8 文本 (第 11 个字节), 请把文件另存为 UTF-8 编码"},
        {"a sequence cut off at the end", Header() + "\xE4\xB8", "模板文件 \"<file>\" 第 8 行: 不是 UTF-8 文本 (第 "},
        {"an overlong form", "\xC0\x80\n" + Header(),
         "模板文件 \"<file>\" 第 1 行: 不是 UTF-8 文本 (第 1 个字节), 请把文件另存为 UTF-8 编码"},
        {"a surrogate", "# \xED\xA0\x80\n" + Header(),
         "模板文件 \"<file>\" 第 1 行: 不是 UTF-8 文本 (第 3 个字节), 请把文件另存为 UTF-8 编码"},
        {"above U+10FFFF", "# \xF4\x90\x80\x80\n" + Header(),
         "模板文件 \"<file>\" 第 1 行: 不是 UTF-8 文本 (第 3 个字节), 请把文件另存为 UTF-8 编码"},
        {"UTF-8 from one to four bytes", "# a \xC2\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80\n" + Header(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        WriteBytes(dir.filePath("header.tmpl"), c.text);
        const QString got = Refusal(dir, "header.tmpl");
        if (!c.message)
            EXPECT_EQ(S(got), "<accepted>");
        else
            EXPECT_TRUE(got.startsWith(QString::fromUtf8(c.message))) << S(got);
    }
}

TEST(TemplateFileLimits, OnlyRegularFilesUpToTheLimitAreRead)
{
    const QString tooBig = QStringLiteral("模板文件 \"<file>\" 太大 (%1 字节, 最多 4194304 字节).");
    const QString notAFile = QStringLiteral("模板文件 \"<file>\" 不是普通文件, 无法作为模板读取.");
    // Lines before the first block are a comment: they pad a valid file.
    const auto padded = [](qint64 size) {
        QByteArray bytes = Header();
        bytes.prepend(QByteArray(size - bytes.size() - 1, '#') + '\n');
        return bytes;
    };
    const struct {
        const char* what;
        std::function<void(const QString& path)> make;
        QString message;
    } cases[] = {
        {"exactly the limit", [&](const QString& p) { WriteBytes(p, padded(kMaxTemplateFileBytes)); }, "<accepted>"},
        {"one byte more", [&](const QString& p) { WriteBytes(p, padded(kMaxTemplateFileBytes + 1)); },
         tooBig.arg(kMaxTemplateFileBytes + 1)},
        {"a link to a device that never ends", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); },
         notAFile},
        {"a pipe nobody writes to", [](const QString& p) { ASSERT_EQ(::mkfifo(p.toLocal8Bit().constData(), 0600), 0); },
         notAFile},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }, notAFile},
        {"a link to a regular file",
         [&](const QString& p) {
             WriteBytes(p + ".real", Header());
             ASSERT_TRUE(QFile::link(p + ".real", p));
         },
         "<accepted>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        c.make(dir.filePath("header.tmpl"));
        EXPECT_EQ(S(Refusal(dir, "header.tmpl")), S(c.message));
    }
}
