#include "LocustProcess.h"

#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#ifdef __linux__
#include <sys/prctl.h>
#endif

int FreeLocustPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The zero port left by `addr{}` lets the kernel pick; getsockname then writes the chosen
        // port back into `addr`.
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
        ::close(fd);
        if (bound)
            return ntohs(addr.sin_port);
    }
    return 5557;
}

void StartAsChild(QProcess& process)
{
    // The parent-death signal is Linux's own (prctl).
#ifdef __linux__
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent exited between fork and prctl, no death signal will ever come, so the
        // child leaves at once with 127.
        if (::getppid() != parent) // the parent ended before prctl took hold
            ::_exit(127);
    });
#else
    (void)process;
#endif
}
