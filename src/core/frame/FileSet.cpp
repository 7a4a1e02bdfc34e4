#include "FileSet.h"

#include "AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

[[noreturn]] void failWrite(const QString& path, const QString& reason)
{
    throw AppError(QStringLiteral("无法写入文件 \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

// Renames `from` to `to`, replacing `to` when it exists.
bool replaceFile(const QString& from, const QString& to, QString* reason)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    if (ec && reason)
        *reason = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

} // namespace

bool TryWriteFileWhole(const QString& path, const QByteArray& bytes, QString* reason)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *reason = out.errorString();
        return false;
    }
    // flush() before commit(): commit() alone may hide a failed flush.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        *reason = out.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *reason = out.errorString();
        return false;
    }
    return true;
}

void WriteFileWhole(const QString& path, const QByteArray& bytes)
{
    QString reason;
    if (!TryWriteFileWhole(path, bytes, &reason))
        failWrite(path, reason);
}

void WriteFileSet(const QString& dir, const QList<FileText>& files)
{
    QStringList names;
    names.reserve(files.size());
    for (const FileText& f : files)
        names << f.name;
    WriteFileSet(dir, names, [&files](qsizetype i, QByteArray& buffer) { buffer = files[i].bytes; });
}

void WriteFileSet(const QString& dir, const QStringList& names,
                  const std::function<void(qsizetype index, QByteArray& buffer)>& bytesOf)
{
    if (!QDir().mkpath(dir))
        throw AppError(QStringLiteral("无法创建输出目录 \"%1\".").arg(QDir::toNativeSeparators(dir)));
    const QDir target(dir);

    // A target that cannot be replaced fails the set before anything is written.
    for (const QString& name : names) {
        const QFileInfo info(target.filePath(name));
        if (info.exists() && (!info.isFile() || !info.isWritable()))
            failWrite(info.filePath(), info.isFile() ? QStringLiteral("文件只读") : QStringLiteral("同名的不是文件"));
    }

    // Every file complete on disk first.
    std::vector<std::unique_ptr<QTemporaryFile>> temps;
    QByteArray bytes;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString path = target.filePath(names[i]);
        auto temp = std::make_unique<QTemporaryFile>(path + QStringLiteral(".XXXXXX.tmp"));
        if (!temp->open())
            failWrite(path, temp->errorString());
        bytes = QByteArray(); // the last file's bytes are not needed any more
        bytesOf(i, bytes);
        if (temp->write(bytes) != bytes.size() || !temp->flush())
            failWrite(path, temp->errorString());
        temp->close();
        if (temp->error() != QFileDevice::NoError)
            failWrite(path, temp->errorString());
        // An existing file keeps its permissions; a new one is readable by all,
        // as a plainly created file would be (a temporary file is private).
        const QFileInfo old(path);
        temp->setPermissions(old.exists() ? old.permissions()
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        temps.push_back(std::move(temp));
    }

    // Then into place. The old files are moved aside first, so that a rename
    // failing half-way can put every one of them back.
    struct Placed {
        QString path;
        QString aside; // empty: there was no old file
    };
    QList<Placed> placed;
    auto undo = [&] {
        for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
            if (it->aside.isEmpty())
                QFile::remove(it->path);
            else
                replaceFile(it->aside, it->path, nullptr);
        }
    };
    for (std::size_t i = 0; i < temps.size(); ++i) {
        const QString path = target.filePath(names[qsizetype(i)]);
        Placed p{path, QString()};
        QString reason;
        if (QFileInfo::exists(path)) {
            p.aside = temps[i]->fileName() + QStringLiteral(".old");
            if (!replaceFile(path, p.aside, &reason)) {
                undo();
                failWrite(path, reason);
            }
        }
        if (!replaceFile(temps[i]->fileName(), path, &reason)) {
            if (!p.aside.isEmpty())
                replaceFile(p.aside, path, nullptr);
            undo();
            failWrite(path, reason);
        }
        temps[i]->setAutoRemove(false); // it is the target now
        placed << p;
    }
    for (const Placed& p : placed) {
        if (!p.aside.isEmpty())
            QFile::remove(p.aside);
    }
}
