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
    auto writer = std::shared_ptr<TLogsThread>(new TLogsThread(run, ATimer, AMessage, AError, ASuccessText, facts));
    if (!StartTrackedThread(
            run, [writer] { writer->Execute(); }, kLogWriterStackSize))
        writer->Execute(); // no thread to spare: count the outcome here and now
}
