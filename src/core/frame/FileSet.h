#pragma once
// Writing files so that a failed write loses nothing.
//
// QSaveFile alone is not enough: Qt 6.4's commit() reports success although
// the flush of its buffer failed (a full disk, a file-size limit), and then
// puts the empty or cut temporary file in place of the good one. Every write
// here flushes and checks before anything replaces an existing file.
//
// Failures throw AppError with the file's name and the system's own text
// (e.g. "No space left on device").

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Replaces `path` by `bytes` whole, or leaves it exactly as it was.
void WriteFileWhole(const QString& path, const QByteArray& bytes);
// The same without the exception: false and the system's reason.
bool TryWriteFileWhole(const QString& path, const QByteArray& bytes, QString* reason);

struct FileText {
    QString name; // file name inside the set's directory
    QByteArray bytes;
};

// Writes files that belong together (the panes of one generation run) into
// `dir`, creating it when missing. Every file is first written completely
// to a temporary file beside its target; only when all are complete are
// they renamed into place. On any failure no new file is left behind and
// every old file stays as it was, so the directory never holds a mix of old
// and new files.
void WriteFileSet(const QString& dir, const QList<FileText>& files);
// The same for files whose bytes are made only as each one is written:
// `bytesOf(i, buffer)` puts the bytes of names[i] into `buffer`, one file
// after the other, so large texts need not all be held as bytes at once.
void WriteFileSet(const QString& dir, const QStringList& names,
                  const std::function<void(qsizetype index, QByteArray& buffer)>& bytesOf);
