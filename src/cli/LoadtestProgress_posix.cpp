// The terminal behind stderr on a POSIX system (LoadtestProgress.h).
#include "LoadtestProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

bool StderrIsTerminal()
{
    return isatty(fileno(stderr)) != 0;
}

int StderrColumns()
{
    winsize size{};
    if (ioctl(fileno(stderr), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}
