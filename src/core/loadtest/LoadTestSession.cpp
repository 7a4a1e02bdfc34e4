#include "LoadTestSession.h"

#include "RunFigures.h"
#include "core/base/AppError.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

// Two locks. `Mutex` guards the run's bookkeeping (the callback, the error,
// whether the host is being looked up) and is held only for moments.
// `CreateMutex` is held by the run's thread while it creates one worker and
// by a start while it resets the engine, so a start never meets a worker
// half made. A thread of an earlier run that finds a newer generation does
// nothing more. What the front ends read on every tick is atomic: no tick
// waits for a worker's creation.
struct TLoadTestSession::State {
    explicit State(std::shared_ptr<TRunStats> stats) : Run(std::move(stats)) { }

    std::mutex Mutex;
    std::mutex CreateMutex;
    std::condition_variable CreationDone;
    TLoadTestRun Run;
    THostLookup Lookup = SystemHostLookup;
    std::atomic<int> Generation{0};
    CreationEnded Ended;
    QString Error;
    bool LookingUp = false; // the host of the current run is being looked up
    std::atomic<bool> Creating{false};
    std::atomic<bool> EverStarted{false};
    std::atomic<bool> StopPressed{false};
    std::atomic<int> Planned{0};
    std::atomic<int> StartedWorkers{0};
};

TLoadTestSession::TLoadTestSession(std::shared_ptr<TRunStats> stats)
    : state_(std::make_shared<State>(stats ? std::move(stats) : std::make_shared<TRunStats>()))
{
}

TLoadTestSession::~TLoadTestSession()
{
    std::lock_guard<std::mutex> lock(state_->Mutex);
    ++state_->Generation; // a thread still under way ends at its next step
    state_->Ended = nullptr;
    state_->Run.RequestStop();
}

QString TLoadTestSession::Problem(const TLoadTestPlan& plan, int threads, int maxThreads)
{
    if (const QString problem = UrlProblem(plan.URL); !problem.isEmpty())
        return problem;
    if (threads < kMinThreads || threads > maxThreads)
        return QStringLiteral("线程数须在 %1 到 %2 之间, 不能是 %3.").arg(kMinThreads).arg(maxThreads).arg(threads);
    return {};
}

TLoadTestRun& TLoadTestSession::Engine()
{
    return state_->Run;
}

const TLoadTestRun& TLoadTestSession::Engine() const
{
    return state_->Run;
}

void TLoadTestSession::SetHostLookup(THostLookup lookup)
{
    std::lock_guard<std::mutex> lock(state_->Mutex);
    state_->Lookup = std::move(lookup);
}

TResolvedHost TLoadTestSession::LookUpHost(const QString& url) const
{
    THostLookup lookup;
    {
        std::lock_guard<std::mutex> lock(state_->Mutex);
        lookup = state_->Lookup;
    }
    return ResolveUrlHost(url, lookup);
}

void TLoadTestSession::Start(const TLoadTestPlan& plan, int threads, CreationEnded ended,
                             std::optional<TResolvedHost> host)
{
    int generation = 0;
    THostLookup lookup;
    {
        std::lock_guard<std::mutex> creating(state_->CreateMutex);
        std::lock_guard<std::mutex> lock(state_->Mutex);
        generation = ++state_->Generation;
        state_->Run.Reset();
        state_->Ended = std::move(ended);
        state_->Error.clear();
        state_->Creating = true;
        state_->LookingUp = !host;
        state_->EverStarted = true;
        state_->StopPressed = false;
        state_->Planned = threads;
        state_->StartedWorkers = 0;
        lookup = state_->Lookup;
    }
    std::thread(CreateWorkers, state_, generation, plan, threads, std::move(host), std::move(lookup)).detach();
}

void TLoadTestSession::Stop()
{
    std::unique_lock<std::mutex> lock(state_->Mutex);
    state_->Run.RequestStop();
    if (!state_->Creating && state_->Run.PendingThreads() == 0)
        return;
    state_->StopPressed = true;
    if (!state_->LookingUp)
        return; // the run's thread ends at its next worker
    // No worker has started and none will: the lookup's answer is dropped
    // (a slow name server must not keep the run "stopping").
    ++state_->Generation;
    state_->Creating = false;
    state_->LookingUp = false;
    if (state_->Ended)
        state_->Ended(QString());
    state_->Ended = nullptr;
    lock.unlock();
    state_->CreationDone.notify_all();
}

bool TLoadTestSession::Creating() const
{
    return state_->Creating.load();
}

bool TLoadTestSession::WaitCreated(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(state_->Mutex);
    return state_->CreationDone.wait_for(lock, timeout, [this] { return !state_->Creating.load(); });
}

bool TLoadTestSession::Active() const
{
    return Creating() || state_->Run.PendingThreads() > 0;
}

int TLoadTestSession::Planned() const
{
    return state_->Planned.load();
}

int TLoadTestSession::Started() const
{
    return state_->StartedWorkers.load();
}

bool TLoadTestSession::Stopped() const
{
    return state_->StopPressed.load();
}

QString TLoadTestSession::CreationError() const
{
    std::lock_guard<std::mutex> lock(state_->Mutex);
    return state_->Error;
}

QString TLoadTestSession::StateText() const
{
    if (!state_->EverStarted.load())
        return {};
    return Active() ? ProgressText() : EndText();
}

QString TLoadTestSession::ProgressText() const
{
    const int planned = state_->Planned.load();
    if (state_->StopPressed.load())
        return QStringLiteral("正在停止… 等待已发出的请求结束 (已执行 %1 / 计划 %2)")
            .arg(state_->Run.Statistics().RequestCount)
            .arg(planned);
    return QStringLiteral("运行中: 计划 %1").arg(planned);
}

QString TLoadTestSession::EndText() const
{
    return RunEndText(state_->StopPressed.load(), state_->Run.Statistics().RequestCount, state_->Planned.load());
}

// The body of a run's own thread: the lookup, then the workers.
void TLoadTestSession::CreateWorkers(const std::shared_ptr<State>& s, int generation, TLoadTestPlan plan, int count,
                                     std::optional<TResolvedHost> host, THostLookup lookup)
{
    QString error;
    // A slow name server holds up only this thread, and no lock.
    if (!host) {
        try {
            host = ResolveUrlHost(plan.URL, lookup);
        } catch (const AppError& e) {
            error = e.message();
        } catch (...) {
            error = QStringLiteral("无法解析主机: 未知错误.");
        }
    }
    auto end = [&](std::unique_lock<std::mutex>& lock) {
        if (generation != s->Generation)
            return;
        s->Creating = false;
        s->Error = error;
        if (s->Ended)
            s->Ended(error);
        s->Ended = nullptr;
        lock.unlock();
        s->CreationDone.notify_all();
    };
    {
        std::unique_lock<std::mutex> lock(s->Mutex);
        if (generation != s->Generation)
            return; // a later start, a stop during the lookup or the session's end
        s->LookingUp = false;
        if (!error.isEmpty()) {
            end(lock);
            return;
        }
        s->Run.UseResolvedHost(plan.URL, *host);
    }
    for (int i = 0; i < count; ++i) {
        std::lock_guard<std::mutex> creating(s->CreateMutex);
        if (generation != s->Generation)
            return;
        if (s->Run.StopRequested())
            break;
        try {
            s->Run.StartWorker(plan, i);
        } catch (const AppError& e) {
            error = e.message();
            break;
        } catch (const std::exception& e) {
            error = QStringLiteral("无法启动第 %1 线程: %2").arg(i).arg(QString::fromLocal8Bit(e.what()));
            break;
        }
        s->StartedWorkers = i + 1;
    }
    std::unique_lock<std::mutex> lock(s->Mutex);
    end(lock);
}
