/*
 * Runs indexed tasks on the calling thread and on helper threads, with all state behind FMutex,
 * which is let go while a task runs. ForEach queues a Job that lives on its own stack; helpers
 * woken through FWake take the front job, and both sides draw indices from it in Work. ForEach
 * returns only when nothing is running, so the Job outlives its users.
 */
#include "WorkPool.h"

#include <algorithm>

namespace jex::reader {

WorkPool& WorkPool::Shared()
{
    static WorkPool Pool;
    return Pool;
}

WorkPool::~WorkPool()
{
    {
        std::lock_guard Lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    for (auto& T : FHelpers)
        T.join();
}

void WorkPool::SetThreads(size_t Count)
{
    {
        std::lock_guard Lock(FMutex);
        FLimit = std::max<size_t>(1, Count);
    }
    FWake.notify_all();
}

size_t WorkPool::Threads() const
{
    std::lock_guard Lock(FMutex);
    return FLimit;
}

WorkPool::Slot::Slot(WorkPool& Pool) : FPool(Pool)
{
    std::lock_guard Lock(FPool.FMutex);
    ++FPool.FBusy;
}

WorkPool::Slot::~Slot()
{
    {
        std::lock_guard Lock(FPool.FMutex);
        --FPool.FBusy;
    }
    FPool.FWake.notify_all();
}

void WorkPool::Work(Job& J, std::unique_lock<std::mutex>& Lock)
{
    while (J.Next < J.Count) {
        const size_t I = J.Next++;
        // The job leaves the queue as its last index is handed out, so helpers never find an empty
        // one and no pointer to it stays behind.
        if (J.Next == J.Count && J.Queued) {
            FJobs.erase(std::find(FJobs.begin(), FJobs.end(), &J));
            J.Queued = false;
        }
        ++J.Running;
        Lock.unlock();
        std::exception_ptr Failure;
        try {
            (*J.Task)(I);
        } catch (...) {
            Failure = std::current_exception();
        }
        Lock.lock();
        // Only the first failure is kept; the remaining indices still run.
        if (Failure && !J.Failure)
            J.Failure = Failure;
        --J.Running;
        if (J.Running == 0 && J.Next == J.Count)
            FDone.notify_all();
    }
}

void WorkPool::Helper()
{
    std::unique_lock Lock(FMutex);
    for (;;) {
        // With a limit of 3 and one Slot held, two helpers may work. A lowered limit takes effect
        // here, after a helper's current job.
        FWake.wait(Lock, [&] { return FStop || (!FJobs.empty() && FBusy < FLimit); });
        if (FStop)
            return;
        ++FBusy;
        Work(*FJobs.front(), Lock);
        --FBusy;
    }
}

void WorkPool::ForEach(size_t Count, const std::function<void(size_t)>& Task)
{
    if (Count == 0)
        return;
    Job J;
    J.Task = &Task;
    J.Count = Count;
    std::unique_lock Lock(FMutex);
    if (Count > 1 && FLimit > 1) {
        FJobs.push_back(&J);
        J.Queued = true;
        // Helpers are started as the limit first asks for them and kept.
        while (FHelpers.size() + 1 < FLimit) {
            try {
                FHelpers.emplace_back([this] { Helper(); });
            } catch (...) {
                break; // fewer helpers (no thread or no memory for one); the caller does the rest
            }
        }
        Lock.unlock();
        FWake.notify_all();
        Lock.lock();
    }
    // The caller works for the limit too, unless it already holds a slot.
    Work(J, Lock);
    // Work returns once no index is left to hand out, but helpers may still be running theirs.
    FDone.wait(Lock, [&] { return J.Running == 0; });
    if (J.Failure)
        std::rethrow_exception(J.Failure);
}

} // namespace jex::reader
