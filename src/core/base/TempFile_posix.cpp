/*
 * Creates, fills and closes a temporary file beside a target on a raw POSIX descriptor. create
 * tries random names opened with O_EXCL and may copy the target's permission bits through fchmod
 * or a hook set by SetFileModeHook; write and finish then work on that descriptor. The destructor
 * closes whatever is still open and removes the file unless placed() was called.
 */
#include "core/base/TempFile.h"

#include "core/base/FileSet.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FileModeHook& ModeHook()
{
    static FileModeHook hook;
    return hook;
}

int ChangeMode(int fd, mode_t mode)
{
    if (const FileModeHook& hook = ModeHook())
        return hook(fd, unsigned(mode));
    return ::fchmod(fd, mode);
}

// The errors of a file system that cannot keep a file's mode.
bool ModesUnsupported(int error)
{
#if defined(ENOTSUP) && ENOTSUP != EOPNOTSUPP
    if (error == ENOTSUP)
        return true;
#endif
    return error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

} // namespace

struct TempFile::Handle {
    int fd = -1;
};

void SetFileModeHook(FileModeHook hook)
{
    ModeHook() = std::move(hook);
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
    int& fd = handle_->fd;
    // Only a name clash (EEXIST) leads to another try, up to 100 in all; any other error ends
    // create at once, and after 100 clashes the reason is EEXIST's text.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The low 24 bits of a random number as six lower-case hex digits: 0x12AB34CD gives
        // "<target>.ab34cd.tmp", 0x5 gives "<target>.000005.tmp".
        const QString name = target
            + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name_ = name;
            break;
        }
        if (errno != EEXIST) {
            *reason = systemText(errno);
            return false;
        }
    }
    if (fd < 0) {
        *reason = systemText(EEXIST);
        return false;
    }
    if (mode) {
        // A file system that keeps no modes (FAT, some FUSE mounts)
        // refuses the change; the file is then written without it.
        struct stat st { };
        // The bits come from stat of the target at this point, not from the value of `mode`; when
        // stat fails the file keeps its new mode and create still succeeds.
        if (::stat(QFile::encodeName(target).constData(), &st) == 0 && ChangeMode(fd, st.st_mode & 07777) != 0
            && !ModesUnsupported(errno)) {
            *reason = systemText(errno);
            return false;
        }
    }
    return true;
}

bool TempFile::write(const QByteArray& bytes, QString* reason)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A partial write advances p and loops; EINTR retries, and a write of zero bytes counts as
        // EIO so the loop cannot spin.
        const ssize_t n = ::write(handle_->fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *reason = systemText(n < 0 ? errno : EIO);
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool TempFile::finish(QString* reason)
{
    const int fd = handle_->fd;
    // Set to -1 before closing so close() in the destructor does not close the same number again;
    // an EINTR from close is not reported as failure.
    handle_->fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        *reason = systemText(errno);
        return false;
    }
    return true;
}

void TempFile::close()
{
    if (handle_->fd >= 0)
        ::close(handle_->fd);
    handle_->fd = -1;
}
