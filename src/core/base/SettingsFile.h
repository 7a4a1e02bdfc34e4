#pragma once
// The INI settings file, read and written key by key.
//
// Every call opens the file, reads or writes what it needs and releases it;
// nothing is cached, and a write is on disk when the call returns. Sections,
// keys, comments and the order of everything else in the file are kept.
// Section and key names compare case-insensitively, as INI readers do.
// The file is UTF-8 (ASCII values are byte-identical to the ANSI files of
// earlier installations; a line that is not UTF-8 is read as GBK, the ANSI
// code page those wrote). A write rewrites only the line of its key and
// keeps every other byte as it was (a byte-order mark, other encodings, LF
// or CR LF line ends); on a failed write the file stays byte-identical.

#include <QString>

class SettingsFile {
public:
    // Defaults to SettingsFilePath() (AppDir + AppName + ".ini").
    SettingsFile();
    explicit SettingsFile(QString path);

    const QString& path() const { return path_; }

    // The key's value; `def` only when the key is absent (a present but
    // empty key yields the empty text). A missing file reads as empty; a file
    // that is there but cannot be read throws ELocalFileError naming it.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;

    // Writes one key, creating the file or section as needed.
    // Throws ELocalFileError naming the file when it cannot be written.
    void WriteString(const QString& section, const QString& key, const QString& value) const;

private:
    QString path_;
};
