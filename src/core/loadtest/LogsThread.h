#pragma once
// Log writer: a short-lived thread that adds one request's outcome to the run
// statistics while holding LogLock, then ends and frees itself.

#include "RunShared.h"

#include <QString>

#include <cstdint>
#include <memory>

class TLogsThread {
public:
    // Starts a log writer. When the system refuses another thread, the update
    // runs on the calling thread instead, so no outcome is ever lost.
    static void Create(std::shared_ptr<TRunShared> run, const QString& ATimer, const QString& AMessage,
                       const QString& AError, const QString& ASuccessText, const TRequestFacts& facts);

private:
    TLogsThread(std::shared_ptr<TRunShared> run, const QString& ATimer, const QString& AMessage, const QString& AError,
                const QString& ASuccessText, const TRequestFacts& facts);
    void Execute();

    QString FTimer;
    QString FMessage;
    QString FError;
    QString FSuccessText;
    TRequestFacts facts_;
    std::shared_ptr<TRunShared> run_;
};
