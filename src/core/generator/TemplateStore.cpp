#include "core/generator/TemplateStore.h"

#include "core/base/AppError.h"
#include "core/base/AppPaths.h"
#include "core/base/FileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

constexpr char16_t kOpen = u'\u00AB';  // «
constexpr char16_t kClose = u'\u00BB'; // »

struct ParsedBlock {
    QString label;
    int line = 0;      // 1-based line of the "@@" line
    QStringList lines; // the template lines that follow it
};

struct ParsedFile {
    QList<ParsedBlock> blocks; // in file order
    int lineCount = 0;
};

// The reader shared by built-in and replacement files. `fail(line, label,
// what)` throws; it is called for a block line without a label and for a
// label that occurs twice.
template <typename Fail>
ParsedFile ParseOrdered(const QString& text, Fail fail)
{
    ParsedFile parsed;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    parsed.lineCount = int(lines.size());
    QSet<QString> seen;
    ParsedBlock* current = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        QString& line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String("@@"))) {
            const QString label = line.mid(2).trimmed().section(QLatin1Char(' '), 0, 0);
            if (label.isEmpty())
                fail(i + 1, QString(), QStringLiteral("\"@@\" 之后缺少块名"));
            if (seen.contains(label))
                fail(i + 1, label, QStringLiteral("这个块出现了两次"));
            seen.insert(label);
            parsed.blocks.append(ParsedBlock{label, i + 1, {}});
            current = &parsed.blocks.last();
            continue;
        }
        if (current)
            current->lines.append(line);
    }
    return parsed;
}

QHash<QString, QStringList> ToHash(const ParsedFile& parsed)
{
    QHash<QString, QStringList> blocks;
    for (const ParsedBlock& b : parsed.blocks)
        blocks.insert(b.label, b.lines);
    return blocks;
}

QByteArray ReadResource(const QString& file)
{
    QFile f(QStringLiteral(":/templates/") + file);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Template file %1 is missing from the build.").arg(file));
    return f.readAll();
}

ParsedFile ParseBuiltIn(const QString& file)
{
    return ParseOrdered(QString::fromUtf8(ReadResource(file)), [&](int, const QString& label, const QString&) {
        throw AppError(QStringLiteral("Template %1: block %2 is broken.").arg(file, label));
    });
}

// «name» placeholders of one line, in order; false when one is left open.
bool PlaceholderNames(const QString& line, QStringList& names)
{
    qsizetype open = line.indexOf(QChar(kOpen));
    while (open >= 0) {
        const qsizetype close = line.indexOf(QChar(kClose), open + 1);
        if (close < 0)
            return false;
        names << line.mid(open + 1, close - open - 1);
        open = line.indexOf(QChar(kOpen), close + 1);
    }
    return true;
}

// The values every generator's maps hold for the whole run, and the ones a
// per-column map adds (see Generator.h: RunPlaceholders, RowPlaceholders).
const QSet<QString>& RunNames()
{
    static const QSet<QString> names = {"Package", "Class", "class", "lowerclass", "Table", "lowertable",
                                        "Author",  "Date",  "KEY",   "lowerkey",   "IdType"};
    return names;
}
const QSet<QString>& RowNames()
{
    static const QSet<QString> names = {"field",    "Field",      "title",         "JavaType",       "title html",
                                        "title js", "title grid", "title message", "title html attr"};
    return names;
}

// What a replaced block may use. A block whose built-in form has no
// placeholder may be appended as it stands (or filled from an empty map), so
// it may use none. Any other block is filled from a map over the run's
// values (all but the header comment, which knows only «Author» and
// «Date»), and one that uses a column value from a per-column map holding
// all of them.
QSet<QString> KnownNames(const QString& file, const QStringList& builtInLines)
{
    QSet<QString> known;
    for (const QString& line : builtInLines) {
        QStringList names;
        PlaceholderNames(line, names);
        for (const QString& n : names)
            known.insert(n);
    }
    if (!known.isEmpty() && file != QLatin1String("header.tmpl"))
        known.unite(RunNames());
    if (known.intersects(RowNames()))
        known.unite(RowNames());
    return known;
}

[[noreturn]] void FailAt(const QString& path, int line, const QString& label, const QString& what)
{
    const QString where = QDir::toNativeSeparators(path);
    if (label.isEmpty())
        throw AppError(QStringLiteral("模板文件 \"%1\" 第 %2 行: %3").arg(where).arg(line).arg(what));
    throw AppError(QStringLiteral("模板文件 \"%1\" 第 %2 行, 块 %3: %4").arg(where).arg(line).arg(label, what));
}

// Offset of the first byte that does not belong to well-formed UTF-8 (an
// overlong form, a surrogate or a code point above U+10FFFF included), or -1.
qsizetype FirstNonUtf8Byte(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return i;
        }
        if (i + more >= n)
            return i;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return i;
        for (int k = 2; k <= more; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
        i += more + 1;
    }
    return -1;
}

// Reads a replacement file whole: a regular file (a link to one is fine) of
// at most kMaxTemplateFileBytes, in UTF-8. Anything else is refused with the
// file's name (and for text that is not UTF-8, its line) before the file is
// read: a device or a pipe would never end, and a file saved in another
// encoding (GBK on a Chinese Windows) would silently become U+FFFD in the code.
QString ReadReplacementText(const QString& path)
{
    const QString where = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.isFile())
        throw AppError(QStringLiteral("模板文件 \"%1\" 不是普通文件, 无法作为模板读取.").arg(where));
    if (info.size() > kMaxTemplateFileBytes)
        throw AppError(QStringLiteral("模板文件 \"%1\" 太大 (%2 字节, 最多 %3 字节).")
                           .arg(where)
                           .arg(info.size())
                           .arg(kMaxTemplateFileBytes));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取模板文件 \"%1\": %2").arg(where, f.errorString()));
    // Bounded even when the file grows after the check above.
    const QByteArray bytes = f.read(kMaxTemplateFileBytes + 1);
    if (f.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("无法读取模板文件 \"%1\": %2").arg(where, f.errorString()));
    if (bytes.size() > kMaxTemplateFileBytes)
        throw AppError(QStringLiteral("模板文件 \"%1\" 太大 (超过 %2 字节).").arg(where).arg(kMaxTemplateFileBytes));
    const qsizetype bad = FirstNonUtf8Byte(bytes);
    if (bad >= 0)
        FailAt(path, int(bytes.left(bad).count('\n')) + 1, QString(),
               QStringLiteral("不是 UTF-8 文本 (第 %1 个字节), 请把文件另存为 UTF-8 编码").arg(bad + 1));
    return QString::fromUtf8(bytes);
}

// Reads and checks one replacement file against its built-in namesake.
QHash<QString, QStringList> LoadReplacement(const QString& path, const QString& file)
{
    const ParsedFile parsed =
        ParseOrdered(ReadReplacementText(path),
                     [&](int line, const QString& label, const QString& what) { FailAt(path, line, label, what); });
    const ParsedFile builtIn = ParseBuiltIn(file);
    const QHash<QString, QStringList> builtInBlocks = ToHash(builtIn);

    // Blocks of the built-in file that the replacement lacks, reported at
    // the line where the block would be expected: before the next built-in
    // block the file has, or at its end.
    QHash<QString, int> lineOf;
    for (const ParsedBlock& b : parsed.blocks)
        lineOf.insert(b.label, b.line);
    for (qsizetype i = 0; i < builtIn.blocks.size(); ++i) {
        const QString& label = builtIn.blocks[i].label;
        if (lineOf.contains(label))
            continue;
        int expected = parsed.lineCount + 1;
        for (qsizetype j = i + 1; j < builtIn.blocks.size(); ++j) {
            if (lineOf.contains(builtIn.blocks[j].label)) {
                expected = lineOf.value(builtIn.blocks[j].label);
                break;
            }
        }
        FailAt(path, expected, label, QStringLiteral("缺少这个块 (内置模板有它)"));
    }

    for (const ParsedBlock& b : parsed.blocks) {
        const auto builtInBlock = builtInBlocks.constFind(b.label);
        if (builtInBlock == builtInBlocks.constEnd())
            FailAt(path, b.line, b.label, QStringLiteral("内置模板没有这个块"));
        const QSet<QString> known = KnownNames(file, builtInBlock.value());
        for (qsizetype i = 0; i < b.lines.size(); ++i) {
            QStringList names;
            if (!PlaceholderNames(b.lines[i], names))
                FailAt(path, b.line + int(i) + 1, b.label, QStringLiteral("占位符缺少结尾的 »"));
            for (const QString& name : names) {
                if (!known.contains(name))
                    FailAt(path, b.line + int(i) + 1, b.label, QStringLiteral("未知的占位符 «%1»").arg(name));
            }
        }
    }
    return ToHash(parsed);
}

thread_local const TemplateSet* g_activeSet = nullptr;

} // namespace

QHash<QString, QStringList> ParseTemplateText(const QString& text, const QString& fileForMessages)
{
    return ToHash(ParseOrdered(text, [&](int, const QString& label, const QString&) {
        if (label.isEmpty())
            throw AppError(QStringLiteral("Template %1: a block line without a label.").arg(fileForMessages));
        throw AppError(QStringLiteral("Template %1: block %2 occurs twice.").arg(fileForMessages, label));
    }));
}

QStringList TemplateBlock(const QString& file, const QString& label)
{
    if (g_activeSet) {
        if (const auto* blocks = g_activeSet->Blocks(file)) {
            const auto it = blocks->constFind(label);
            if (it != blocks->constEnd())
                return it.value();
            // A checked set has every built-in block; fall through for the message.
        }
    }

    static QMutex mutex;
    static QHash<QString, QHash<QString, QStringList>> cache;

    QMutexLocker lock(&mutex);
    auto fileIt = cache.constFind(file);
    if (fileIt == cache.constEnd())
        fileIt = cache.insert(file, ParseTemplateText(QString::fromUtf8(ReadResource(file)), file));
    const auto blockIt = fileIt->constFind(label);
    if (blockIt == fileIt->constEnd())
        throw AppError(QStringLiteral("Template %1 has no block %2.").arg(file, label));
    return blockIt.value();
}

QHash<QString, QStringList> TemplateFileBlocks(const QString& file)
{
    if (g_activeSet) {
        if (const auto* blocks = g_activeSet->Blocks(file))
            return *blocks;
    }
    return ParseTemplateText(QString::fromUtf8(ReadResource(file)), file);
}

QStringList BuiltInTemplateFiles()
{
    QStringList files = QDir(QStringLiteral(":/templates")).entryList(QDir::Files, QDir::Name);
    files.removeIf([](const QString& name) { return !name.endsWith(QLatin1String(".tmpl")); });
    return files;
}

QByteArray BuiltInTemplateBytes(const QString& file)
{
    return ReadResource(file);
}

QString TemplateFolder()
{
    return ConfigDir() + QStringLiteral("templates");
}

const QHash<QString, QStringList>* TemplateSet::Blocks(const QString& file) const
{
    const auto it = files_.constFind(file);
    return it == files_.constEnd() ? nullptr : &it.value();
}

QStringList TemplateSet::Files() const
{
    QStringList names = files_.keys();
    names.sort();
    return names;
}

std::shared_ptr<const TemplateSet> LoadTemplateSet(const QString& dir)
{
    auto set = std::make_shared<TemplateSet>();
    const QFileInfo folder(dir);
    if (!folder.exists())
        return set;
    if (!folder.isDir())
        throw AppError(QStringLiteral("模板目录 \"%1\" 不是一个目录.").arg(QDir::toNativeSeparators(dir)));
    const QStringList builtIn = BuiltInTemplateFiles();
    // Every entry named *.tmpl, devices, pipes and folders too: such an entry
    // is refused by name rather than skipped without a word.
    QStringList names = QDir(dir).entryList({QStringLiteral("*.tmpl")},
                                            QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString path = QDir(dir).filePath(name);
        if (!builtIn.contains(name))
            throw AppError(QStringLiteral("模板文件 \"%1\": 没有同名的内置模板 (内置模板: %2)")
                               .arg(QDir::toNativeSeparators(path), builtIn.join(QStringLiteral(", "))));
        set->files_.insert(name, LoadReplacement(path, name));
    }
    return set;
}

ScopedTemplateSet::ScopedTemplateSet(const TemplateSet* set) : previous_(g_activeSet)
{
    g_activeSet = set;
}

ScopedTemplateSet::~ScopedTemplateSet()
{
    g_activeSet = previous_;
}

QStringList ExistingTemplateFiles(const QString& dir)
{
    QStringList existing;
    for (const QString& name : BuiltInTemplateFiles()) {
        if (QFileInfo::exists(QDir(dir).filePath(name)))
            existing << name;
    }
    return existing;
}

void ExportBuiltInTemplates(const QString& dir)
{
    QList<FileText> files;
    for (const QString& name : BuiltInTemplateFiles())
        files << FileText{name, BuiltInTemplateBytes(name)};
    WriteFileSet(dir, files);
}
