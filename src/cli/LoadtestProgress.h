#pragma once
// The status of a running `quorvane-cli loadtest` on stderr. On a terminal it
// is one line that rewrites itself in place: the statistics, a bar of
// finished against planned workers and the current rate. Anywhere else
// (a pipe, a file) each update is a line of its own with the statistics.

#include "core/loadtest/RunStats.h"

#include <QString>

// The terminal line: the statistics, the bar, "finished/planned" and the
// requests per second, fitted into `columns` display columns (a CJK
// character takes two): the bar shrinks first, then goes, then the rate.
QString ProgressLineText(const TRunStatsSnapshot& s, int planned, double perSecond, int columns);

class LoadtestProgress {
public:
    // `terminal`: stderr is a terminal (see StderrIsTerminal()).
    LoadtestProgress(int planned, bool terminal) : planned_(planned), terminal_(terminal) { }

    // One update; `elapsedMs` is the time since the run started.
    void Show(const TRunStatsSnapshot& s, qint64 elapsedMs);
    // The closing status, ending its line.
    void Finish(const TRunStatsSnapshot& s);
    // Ends the live line, so that a message written next starts on a line
    // of its own. Nothing to do when no live line is showing.
    void BreakLine();

private:
    int planned_;
    bool terminal_;
    bool lineOpen_ = false;
    std::int64_t lastCount_ = 0;
    qint64 lastMs_ = 0;
    double perSecond_ = 0;
};

bool StderrIsTerminal();
// The width of the terminal on stderr in columns; 80 when it cannot be read.
int StderrColumns();
