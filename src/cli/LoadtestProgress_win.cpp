// The console behind stderr on Windows (LoadtestProgress.h): whether it is
// one, and 80 columns (the console's width is not asked for).
#include "LoadtestProgress.h"

#include <io.h>

#include <cstdio>

bool StderrIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

int StderrColumns()
{
    return 80;
}
