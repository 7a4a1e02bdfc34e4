#pragma once
// A full disk on demand: the file-size limit (RLIMIT_FSIZE) makes every
// write past `bytes` into a regular file fail with EFBIG, as ENOSPC would on
// a full file system, without mounting anything or needing root. SIGXFSZ is
// ignored while the limit holds, so the write fails instead of ending the
// process. Pipes and sockets are not affected.

#include <QProcess>

#include <sys/resource.h>

#include <csignal>

// Lowers this process's soft limit for its lifetime; the hard limit stays, so
// the old limit comes back on destruction.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
    bool active_ = false;
};

// Starts `process` with the limit set in the child only (call before start()).
// With `asShell` the child starts as after a shell's "ulimit -f": SIGXFSZ at
// its default action (ending the process), for the program to deal with.
inline void LimitChildFileSize(QProcess& process, rlim_t bytes, bool asShell = false)
{
    process.setChildProcessModifier([bytes, asShell] {
        std::signal(SIGXFSZ, asShell ? SIG_DFL : SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
}
