/*
 * Backs TempFile with a QTemporaryFile: Qt fills the XXXXXX of the template with a free name, and
 * the file then stays on disk until the destructor removes it, unless placed() was called.
 */
#include "core/base/TempFile.h"

#include "core/base/FileSet.h"

#include <QFile>
#include <QTemporaryFile>

struct TempFile::Handle {
    std::unique_ptr<QTemporaryFile> file;
};

// Windows keeps no Unix modes: there is no mode call to replace.
void SetFileModeHook(FileModeHook hook)
{
    Q_UNUSED(hook);
}

TempFile::TempFile() : handle_(std::make_unique<Handle>()) { }

TempFile::~TempFile()
{
    close();
    if (!placed_ && !name_.isEmpty())
        QFile::remove(name_);
}

bool TempFile::create(const QString& target, std::optional<QFileDevice::Permissions> mode, QString* reason)
{
    auto& file = handle_->file;
    file = std::make_unique<QTemporaryFile>(target + QStringLiteral(".XXXXXX.tmp"));
    if (!file->open()) {
        *reason = file->errorString();
        return false;
    }
    name_ = file->fileName();
    // Without this, Qt would delete the file when the QTemporaryFile is destroyed, even after it
    // was put in place.
    file->setAutoRemove(false);
    // With no mode given: owner read and write, group and others read.
    file->setPermissions(mode ? *mode
                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther);
    return true;
}

bool TempFile::write(const QByteArray& bytes, QString* reason)
{
    QTemporaryFile& file = *handle_->file;
    // The flush makes a failed write show here rather than only at finish.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

bool TempFile::finish(QString* reason)
{
    QTemporaryFile& file = *handle_->file;
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

void TempFile::close()
{
    if (handle_->file)
        handle_->file->close();
}
