#include "LogsThread.h"

#include "DetachedThread.h"

TLogsThread::TLogsThread(std::shared_ptr<TRunShared> run, const QString& ATimer, const QString& AMessage,
                         const QString& AError, const QString& ASuccessText, std::int64_t elapsedMicros)
    : FTimer(ATimer), FMessage(AMessage), FError(AError), FSuccessText(ASuccessText),
      elapsedMicros_(elapsedMicros), run_(std::move(run))
{
}

void TLogsThread::Execute()
{
    run_->Stats->AddResult(FTimer, FMessage, FError, FSuccessText, elapsedMicros_);
}

void TLogsThread::Create(std::shared_ptr<TRunShared> run, const QString& ATimer, const QString& AMessage,
                         const QString& AError, const QString& ASuccessText, std::int64_t elapsedMicros)
{
    auto* writer = new TLogsThread(run, ATimer, AMessage, AError, ASuccessText, elapsedMicros);
    run->ThreadStarting();
    const bool started = StartDetachedThread(
        [writer] {
            std::shared_ptr<TRunShared> shared = writer->run_;
            writer->Execute();
            delete writer;
            shared->ThreadFinished();
        },
        kLogWriterStackSize);
    if (!started) {
        writer->Execute();
        delete writer;
        run->ThreadFinished();
    }
}
