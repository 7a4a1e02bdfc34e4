#pragma once
// Writing files so that a failed write loses nothing.
//
// QSaveFile alone is not enough: Qt 6.4's commit() reports success although
// the flush of its buffer failed (a full disk, a file-size limit), and then
// puts the empty or cut temporary file in place of the good one, and Qt's
// file classes report some of those failures as "Unknown error". Every write
// here goes through the system's own calls and checks each of them before
// anything replaces an existing file.
//
// Failures throw AppError with the file's name and the system's own text
// (e.g. "No space left on device").

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Replaces `path` by `bytes` whole (a temporary file beside it, then one
// rename), or leaves it exactly as it was. The new file keeps the old one's
// permissions where the file system keeps permissions at all (on one that
// cannot, such as FAT, the file is written without them); a file that did
// not exist gets those the umask gives. A target that exists and is not a
// regular file (a folder, a device such as /dev/null, a FIFO) is never
// replaced: "同名的不是文件".
void WriteFileWhole(const QString& path, const QByteArray& bytes);
// The same without the exception: false and the system's reason.
bool TryWriteFileWhole(const QString& path, const QByteArray& bytes, QString* reason);

// Whether WriteFileWhole could write `path`, found out before the work whose
// result goes there: false and the reason WriteFileWhole would give when it
// could not (a target that is not a regular file: "同名的不是文件"; a folder
// that does not exist or takes no new file: the system's text). Nothing is
// left behind.
bool CanWriteFileWhole(const QString& path, QString* reason);

// A file without its owner's write permission counts as read-only even where
// the user's rights would allow replacing it (an administrator, root): a
// team marks files read-only on purpose, e.g. a version-control checkout.
// Neither a file set nor the project writer replaces such a file.
bool IsReadOnlyFile(const QFileInfo& info);

struct FileText {
    QString name; // file name inside the set's directory
    QByteArray bytes;
};

// Called for each file of a set right before it is put in place (and once
// for all of them before the first one is), after every temporary file is
// written; throws AppError to stop the set, which then leaves every file as
// it was.
using FileSetCheck = std::function<void(qsizetype index, const QString& path)>;

// Writes files that belong together (the panes of one generation run) into
// `dir`, creating it when missing. Every file is first written completely
// to a temporary file beside its target; only when all are complete does
// each take its target's place, in one rename, while the old file keeps a
// second name (a hard link) for the undo. On any failure no new file is left
// behind and every old file stays as it was, so the directory never holds a
// mix of old and new files; a process killed half-way leaves every target
// there, old or new. New files get the permissions the umask gives, replaced
// ones keep theirs; a read-only file (IsReadOnlyFile) fails the set. A file
// that already holds exactly its new bytes is left as it is (same file, same
// time stamp).
// Failures throw ELocalFileError with the file and the system's own text.
void WriteFileSet(const QString& dir, const QList<FileText>& files, const FileSetCheck& checkBeforePlace = {});
// The same for files whose bytes are made only as each one is written:
// `bytesOf(i, buffer)` puts the bytes of names[i] into `buffer`, one file
// after the other, so large texts need not all be held as bytes at once.
void WriteFileSet(const QString& dir, const QStringList& names,
                  const std::function<void(qsizetype index, QByteArray& buffer)>& bytesOf,
                  const FileSetCheck& checkBeforePlace = {});

// For tests: the steps of a file set, and a hook called between them (e.g.
// to end the process there, as a crash would). Empty: none.
enum class FileSetStep {
    TempsWritten,  // every temporary file is complete (index -1)
    BeforeReplace, // file `index` is about to take its target's place
    AfterReplace,  // file `index` has taken its place
};
using FileSetStepHook = std::function<void(FileSetStep step, qsizetype index)>;
void SetFileSetStepHook(FileSetStepHook hook);

// For tests: replaces the call that gives a temporary file its target's mode
// (fchmod), e.g. by one that fails as on a file system without modes. Empty:
// the system's own.
using FileModeHook = std::function<int(int fd, unsigned mode)>;
void SetFileModeHook(FileModeHook hook);
