#include "LogSink.h"

void TQueuedLogSink::AddResultLine(const QString& line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.result << line;
}

void TQueuedLogSink::AddWorkerLine(const QString& line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.worker << line;
}

TQueuedLogSink::Lines TQueuedLogSink::Take()
{
    std::lock_guard<std::mutex> lock(mutex_);
    Lines taken;
    std::swap(taken, lines_);
    return taken;
}
