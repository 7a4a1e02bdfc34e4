#include "FileSet.h"

#include "AppError.h"
#include "LocalFileError.h"
#include "TempFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace {

FileSetStepHook& StepHook()
{
    static FileSetStepHook hook;
    return hook;
}

void Step(FileSetStep step, qsizetype index)
{
    if (const FileSetStepHook& hook = StepHook())
        hook(step, index);
}

[[noreturn]] void failWrite(const QString& path, const QString& reason)
{
    throw ELocalFileError(QStringLiteral("无法写入文件 \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Renames `from` to `to` in one step, replacing `to` when it exists.
bool replaceFile(const QString& from, const QString& to, QString* reason)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec && reason)
        *reason = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

// The permissions a replacement keeps: those of the file it replaces.
std::optional<QFileDevice::Permissions> existingMode(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.permissions();
}

// Writes `bytes` to a new temporary file beside `path`.
std::unique_ptr<TempFile> writeTemp(const QString& path, const QByteArray& bytes)
{
    auto temp = std::make_unique<TempFile>();
    QString reason;
    if (!temp->create(path, existingMode(path), &reason) || !temp->write(bytes, &reason) || !temp->finish(&reason))
        failWrite(path, reason);
    return temp;
}

// Whether `path` is a regular file holding exactly `bytes`.
bool holdsBytes(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() != bytes.size())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

// A second name of the old file, for the undo of a set: a hard link where the
// file system has them, else a copy.
bool keepAside(const QString& path, const QString& aside, QString* reason)
{
    std::error_code ec;
    std::filesystem::create_hard_link(fsPath(path), fsPath(aside), ec);
    if (!ec)
        return true;
    if (QFile::copy(path, aside))
        return true;
    *reason = QString::fromLocal8Bit(ec.message().c_str());
    return false;
}

} // namespace

bool IsReadOnlyFile(const QFileInfo& info)
{
    return !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}

void SetFileSetStepHook(FileSetStepHook hook)
{
    StepHook() = std::move(hook);
}

bool CanWriteFileWhole(const QString& given, QString* reason)
{
    const QFileInfo info(given);
    const QString path = info.isSymLink() && info.exists() ? info.canonicalFilePath() : given;
    if (given.isEmpty()) {
        *reason = systemText(ENOENT);
        return false;
    }
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile()) {
        *reason = QStringLiteral("同名的不是文件");
        return false;
    }
    TempFile probe; // removed again
    return probe.create(path, std::nullopt, reason);
}

bool TryWriteFileWhole(const QString& given, const QByteArray& bytes, QString* reason)
{
    // A link (a settings file kept elsewhere) stays a link: its file is written.
    const QFileInfo info(given);
    const QString path = info.isSymLink() && info.exists() ? info.canonicalFilePath() : given;
    // Only a regular file is replaced: a rename over a device or a FIFO
    // would put a plain file in its place (as root even /dev/null).
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile()) {
        *reason = QStringLiteral("同名的不是文件");
        return false;
    }
    TempFile temp;
    if (!temp.create(path, existingMode(path), reason) || !temp.write(bytes, reason) || !temp.finish(reason))
        return false;
    // One rename: the old file is there until the new one takes its place.
    if (!replaceFile(temp.name(), path, reason))
        return false;
    temp.placed();
    return true;
}

void WriteFileWhole(const QString& path, const QByteArray& bytes)
{
    QString reason;
    if (!TryWriteFileWhole(path, bytes, &reason))
        failWrite(path, reason);
}

void WriteFileSet(const QString& dir, const QList<FileText>& files, const FileSetCheck& checkBeforePlace)
{
    QStringList names;
    names.reserve(files.size());
    for (const FileText& f : files)
        names << f.name;
    WriteFileSet(
        dir, names, [&files](qsizetype i, QByteArray& buffer) { buffer = files[i].bytes; }, checkBeforePlace);
}

void WriteFileSet(const QString& dir, const QStringList& names,
                  const std::function<void(qsizetype index, QByteArray& buffer)>& bytesOf,
                  const FileSetCheck& checkBeforePlace)
{
    if (!QDir().mkpath(dir))
        throw ELocalFileError(QStringLiteral("无法创建输出目录 \"%1\".").arg(QDir::toNativeSeparators(dir)));
    const QDir target(dir);

    // A target that cannot be replaced fails the set before anything is written.
    for (const QString& name : names) {
        const QFileInfo info(target.filePath(name));
        if (info.exists() && (!info.isFile() || IsReadOnlyFile(info)))
            failWrite(info.filePath(), info.isFile() ? QStringLiteral("文件只读") : QStringLiteral("同名的不是文件"));
    }

    // Every file complete on disk first. A file that already holds its new
    // bytes is left as it is (no temporary file, no rename): replacing a file
    // written moments before makes the file system wait until the old one's
    // data has reached the disk before it can be freed.
    std::vector<std::unique_ptr<TempFile>> temps; // null: the file is unchanged
    QByteArray bytes;
    for (qsizetype i = 0; i < names.size(); ++i) {
        bytes = QByteArray(); // the last file's bytes are not needed any more
        bytesOf(i, bytes);
        const QString path = target.filePath(names[i]);
        temps.push_back(holdsBytes(path, bytes) ? nullptr : writeTemp(path, bytes));
    }
    bytes = QByteArray();
    Step(FileSetStep::TempsWritten, -1);

    // Each old file keeps a second name for the undo; the new file then takes
    // its place in one rename, so at no moment is a target missing, even when
    // the process is killed half-way.
    struct Placed {
        QString path;
        QString aside; // empty: there was no old file (or it stays unchanged)
        bool unchanged = false;
    };
    QList<Placed> plan;
    auto dropAsides = [&plan] {
        for (const Placed& p : plan)
            if (!p.aside.isEmpty())
                QFile::remove(p.aside);
    };
    for (std::size_t i = 0; i < temps.size(); ++i) {
        Placed p{target.filePath(names[qsizetype(i)]), QString(), !temps[i]};
        if (!p.unchanged && (QFileInfo(p.path).exists() || QFileInfo(p.path).isSymLink())) {
            p.aside = temps[i]->name() + QStringLiteral(".old");
            QString reason;
            if (!keepAside(p.path, p.aside, &reason)) {
                dropAsides();
                failWrite(p.path, reason);
            }
        }
        plan << p;
    }

    qsizetype placed = 0;
    auto undo = [&] {
        for (qsizetype j = placed - 1; j >= 0; --j) {
            if (plan[j].unchanged)
                continue;
            if (plan[j].aside.isEmpty())
                QFile::remove(plan[j].path);
            else
                replaceFile(plan[j].aside, plan[j].path, nullptr);
        }
        dropAsides();
    };
    try {
        if (checkBeforePlace) {
            for (qsizetype i = 0; i < names.size(); ++i)
                checkBeforePlace(i, plan[i].path);
        }
        for (qsizetype i = 0; i < names.size(); ++i) {
            Step(FileSetStep::BeforeReplace, i);
            // Once more right before the rename: a file changed while the
            // others were placed is not overwritten.
            if (checkBeforePlace)
                checkBeforePlace(i, plan[i].path);
            QString reason;
            if (temps[size_t(i)]) {
                if (!replaceFile(temps[size_t(i)]->name(), plan[i].path, &reason))
                    failWrite(plan[i].path, reason);
                temps[size_t(i)]->placed();
            }
            ++placed;
            Step(FileSetStep::AfterReplace, i);
        }
    } catch (...) {
        undo();
        throw;
    }
    dropAsides();
}
