#pragma once
// A temporary file beside its target, for FileSet: written through the
// system's own calls (TempFile_posix.cpp: a file descriptor; TempFile_win.cpp:
// a QTemporaryFile), removed again unless it was put in place. Errors carry
// the system's own text (Qt's file classes report a failed flush on a full
// disk as "Unknown error").

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>
#include <optional>

class TempFile {
public:
    TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    // Creates "<target>.XXXXXX.tmp". A new file gets the permissions a
    // plainly created one would (0666 less the umask); `mode` (an existing
    // target's) replaces them.
    bool create(const QString& target, std::optional<QFileDevice::Permissions> mode, QString* reason);
    bool write(const QByteArray& bytes, QString* reason);
    // Closes the file; a delayed write error shows here.
    bool finish(QString* reason);

    const QString& name() const { return name_; }
    void placed() { placed_ = true; }

private:
    void close();

    struct Handle; // the system's open file
    std::unique_ptr<Handle> handle_;
    QString name_;
    bool placed_ = false;
};
