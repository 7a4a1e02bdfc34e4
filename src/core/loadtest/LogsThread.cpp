#include "LogsThread.h"

#include "DetachedThread.h"

TLogsThread::TLogsThread(std::shared_ptr<TRunShared> run, const QString& ATimer, const QString& AMessage,
                         const QString& AError, const QString& ASuccessText, const TRequestFacts& facts)
    : FTimer(ATimer), FMessage(AMessage), FError(AError), FSuccessText(ASuccessText), facts_(facts),
      run_(std::move(run))
{
}

void TLogsThread::Execute()
{
    run_->Stats->AddResult(FTimer, FMessage, FError, FSuccessText, facts_);
}

void TLogsThread::Create(std::shared_ptr<TRunShared> run, const QString& ATimer, const QString& AMessage,
                         const QString& AError, const QString& ASuccessText, const TRequestFacts& facts)
{
    auto* writer = new TLogsThread(run, ATimer, AMessage, AError, ASuccessText, facts);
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
