/*
 * Reads and writes single key=value entries of an INI-style settings file. Every call loads the
 * whole file as lines and nothing is cached, so each read sees the latest write. Section and key
 * names match without regard to case, comment lines starting with ';' or '#' are skipped, and a
 * leading UTF-8 byte order mark is dropped. A write changes only the one line it needs, keeps the
 * file's own line ending, and replaces the file as a whole through QSaveFile.
 */
#include "SettingsFile.h"

#include "AppError.h"
#include "AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

struct IniLines {
    QStringList lines;
    QString eol;
};

// A missing or unreadable file gives no lines and the platform's line ending, so the first write
// creates it in the native style.
IniLines load(const QString& path, bool* exists)
{
    IniLines ini;
    QFile file(path);
    *exists = file.exists();
    if (!*exists || !file.open(QIODevice::ReadOnly)) {
        ini.eol = QStringLiteral("\n");
#ifdef Q_OS_WIN
        ini.eol = QStringLiteral("\r\n");
#endif
        return ini;
    }
    QByteArray data = file.readAll();
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const QString text = QString::fromUtf8(data);
    // A single CR LF anywhere makes CR LF the line ending of the whole file on save.
    ini.eol = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    ini.lines = text.split(QLatin1Char('\n'));
    for (QString& line : ini.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // A final line break leaves an empty last element; it is re-added on save.
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty())
        ini.lines.removeLast();
    return ini;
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
    // Scanning goes on after a match so that sectionEnd reaches the next section header or the end
    // of the file; the first matching key in a section wins, and a line that starts with '=' has
    // no key.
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

} // namespace

SettingsFile::SettingsFile() : path_(SettingsFilePath()) {}

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {}

QString SettingsFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    bool exists = false;
    const IniLines ini = load(path_, &exists);
    const int s = findSection(ini.lines, section);
    if (s < 0)
        return def;
    int end = 0;
    const int k = findKey(ini.lines, s, key, &end);
    if (k < 0)
        return def;
    const QString& line = ini.lines[k];
    // The value is everything after the first '=', trimmed, so it may itself contain '='.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void SettingsFile::WriteString(const QString& section, const QString& key, const QString& value) const
{
    const auto fail = [this](const QString& reason) {
        throw AppError(QStringLiteral("无法写入配置文件 \"%1\": %2").arg(path_, reason));
    };

    bool exists = false;
    IniLines ini = load(path_, &exists);
    if (exists) {
        // Opening for read-write first makes a read-only file fail with its own reason before any
        // change is made.
        QFile probe(path_);
        if (!probe.open(QIODevice::ReadWrite))
            fail(probe.errorString());
    }

    const QString entry = key + QLatin1Char('=') + value;
    const int s = findSection(ini.lines, section);
    if (s < 0) {
        // A new section goes at the end of the file.
        ini.lines << (QLatin1Char('[') + section + QLatin1Char(']')) << entry;
    } else {
        int end = 0;
        const int k = findKey(ini.lines, s, key, &end);
        if (k >= 0) {
            ini.lines[k] = entry;
        } else {
            // After the section's last non-blank line, before blank separators.
            int at = end;
            // Example: for "[A]", "x=1", "", "[B]" and a new key y, end is 3, at steps back to 2
            // over the blank line, and y=... lands right after x=1.
            while (at > s + 1 && ini.lines[at - 1].trimmed().isEmpty())
                --at;
            ini.lines.insert(at, entry);
        }
    }

    // QSaveFile writes to a temporary file and replaces the old one only on commit.
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly))
        fail(out.errorString());
    const QByteArray data = (ini.lines.join(ini.eol) + ini.eol).toUtf8();
    if (out.write(data) != data.size() || !out.commit())
        fail(out.errorString());
}
