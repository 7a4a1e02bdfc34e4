#pragma once
// What a Locust run needs of the system (LocustProcess_posix.cpp,
// LocustProcess_win.cpp).

class QProcess;

// A free port on 127.0.0.1 for the master (bound once, then released);
// Locust's own default 5557 where none can be had.
int FreeLocustPort();

// Every child in a process group of its own, so that a Ctrl-C typed on the
// terminal reaches only quorvane-cli, and killed when quorvane-cli ends in
// any way (even by SIGKILL): no master or worker outlives the run. Linux
// only; elsewhere the child is started as it is.
void StartAsChild(QProcess& process);
