#include "SettingsFile.h"

#include "AppError.h"
#include "AppPaths.h"
#include "FileSet.h"
#include "LocalFileError.h"
#include "Platform.h"

#include <QFile>
#include <QList>
#include <QLockFile>
#include <QStringDecoder>

namespace {

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");

// The file as its lines of bytes. A write replaces or inserts one line and
// writes every other byte back as it was read: values in another encoding
// (an older installation's ANSI code page), a byte-order mark, odd line ends.
struct IniLines {
    QByteArray bom;          // the byte-order mark the file starts with, if any
    QList<QByteArray> lines; // without their '\n'; a '\r' before it stays in the line
    bool finalBreak = true;  // the last line ends in a line break
    // Line end for a new line: CR LF when the file uses it; a new file's as the system's.
    QByteArray eol = Platform::NewFileLineEnd();
};

IniLines load(const QString& path, bool* exists)
{
    IniLines ini;
    QFile file(path);
    *exists = file.exists();
    if (!*exists)
        return ini;
    // A file that is there but cannot be read is an error, not an empty
    // configuration: reading on would lose the stored connection.
    if (!file.open(QIODevice::ReadOnly))
        throw ELocalFileError(QStringLiteral("无法读取配置文件 \"%1\": %2").arg(path, file.errorString()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ELocalFileError(QStringLiteral("无法读取配置文件 \"%1\": %2").arg(path, file.errorString()));
    if (data.startsWith(kBom)) {
        ini.bom = kBom;
        data.remove(0, kBom.size());
    }
    if (data.isEmpty())
        return ini;
    ini.eol = data.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    ini.lines = data.split('\n');
    // A final line break leaves an empty last element.
    ini.finalBreak = ini.lines.last().isEmpty();
    if (ini.finalBreak)
        ini.lines.removeLast();
    return ini;
}

bool save(const QString& path, const IniLines& ini, QString* reason)
{
    QByteArray data = ini.bom;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        data += ini.lines[i];
        if (i + 1 < ini.lines.size() || ini.finalBreak)
            data += '\n';
    }
    return TryWriteFileWhole(path, data, reason);
}

// A line's text. UTF-8 is what this program writes; a line that is not valid
// UTF-8 comes from an older installation that wrote the ANSI code page of a
// Chinese system, GBK (read through its superset GB18030).
QString decode(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    if (gbk.isValid()) {
        text = gbk.decode(line);
        if (!gbk.hasError())
            return text;
    }
    return QString::fromLatin1(line);
}

// "[Name]" -> "Name"; anything else -> null.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// Index of the "key=" line inside the section starting after `sectionLine`, or -1.
int findKey(const QStringList& lines, int sectionLine, const QString& key, int* sectionEnd)
{
    int i = sectionLine + 1;
    int found = -1;
    for (; i < lines.size(); ++i) {
        if (!sectionOf(lines[i]).isNull())
            break;
        if (found >= 0 || isComment(lines[i]))
            continue;
        const int eq = lines[i].indexOf(QLatin1Char('='));
        if (eq > 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            found = i;
    }
    *sectionEnd = i;
    return found;
}

int findSection(const QStringList& lines, const QString& section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionOf(lines[i]);
        if (!name.isNull() && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList texts(const IniLines& ini)
{
    QStringList result;
    result.reserve(ini.lines.size());
    for (const QByteArray& line : ini.lines)
        result << decode(line);
    return result;
}

} // namespace

namespace {
// How long a write waits for another process's write of the same file.
constexpr int kSettingsLockWaitMs = 10000;
} // namespace

SettingsFile::SettingsFile() : path_(SettingsFilePath()) { }

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) { }

QString SettingsFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    bool exists = false;
    const QStringList lines = texts(load(path_, &exists));
    const int s = findSection(lines, section);
    if (s < 0)
        return def;
    int end = 0;
    const int k = findKey(lines, s, key, &end);
    if (k < 0)
        return def;
    const QString& line = lines[k];
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void SettingsFile::WriteString(const QString& section, const QString& key, const QString& value) const
{
    const auto fail = [this](const QString& reason) {
        throw ELocalFileError(QStringLiteral("无法写入配置文件 \"%1\": %2").arg(path_, reason));
    };

    // Read, change and replace the file as one step against other processes
    // (the desktop program and the command line, or two first starts of the
    // demo): without it a key written by one could be lost by the other's
    // rewrite of the text it had read before.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!lock.tryLock(kSettingsLockWaitMs))
        fail(QStringLiteral(
                 "另一个程序一直在写入此文件 (锁文件 \"%1.lock\"); 请稍后再试, 或在没有其它程序运行时删除该锁文件")
                 .arg(path_));

    bool exists = false;
    IniLines ini = load(path_, &exists);
    if (exists) {
        QFile probe(path_);
        if (!probe.open(QIODevice::ReadWrite))
            fail(probe.errorString());
    }
    const QStringList lines = texts(ini);

    // A new or rewritten line takes the line end of its neighbours.
    auto lineOf = [&](const QString& text, int near) {
        QByteArray bytes = text.toUtf8();
        const bool crlf = near >= 0 && near < ini.lines.size() ? ini.lines[near].endsWith('\r') : ini.eol == "\r\n";
        if (crlf)
            bytes += '\r';
        return bytes;
    };
    const QString entry = key + QLatin1Char('=') + value;
    const int s = findSection(lines, section);
    if (s < 0) {
        if (!ini.lines.isEmpty() && !ini.finalBreak) {
            if (ini.eol == "\r\n" && !ini.lines.last().endsWith('\r'))
                ini.lines.last() += '\r';
            ini.finalBreak = true;
        }
        ini.lines << lineOf(QLatin1Char('[') + section + QLatin1Char(']'), -1) << lineOf(entry, -1);
        ini.finalBreak = true;
    } else {
        int end = 0;
        const int k = findKey(lines, s, key, &end);
        if (k >= 0) {
            ini.lines[k] = lineOf(entry, k);
        } else {
            // After the section's last non-blank line, before blank separators.
            int at = end;
            while (at > s + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            if (at == ini.lines.size() && !ini.finalBreak) {
                // The file's last line gains the break it lacked; the new line ends the file.
                if (ini.eol == "\r\n" && !ini.lines.last().endsWith('\r'))
                    ini.lines.last() += '\r';
                ini.finalBreak = true;
            }
            ini.lines.insert(at, lineOf(entry, at - 1));
        }
    }

    QString reason;
    if (!save(path_, ini, &reason))
        fail(reason);
}
