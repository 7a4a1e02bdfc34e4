// On Windows Locust picks its default port, and a child is started as it is:
// there are no process groups of the POSIX kind to put it in.
#include "LocustProcess.h"

#include <QProcess>

int FreeLocustPort()
{
    return 5557; // Locust's own default
}

void StartAsChild(QProcess& process)
{
    Q_UNUSED(process);
}
