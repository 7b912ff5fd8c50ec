// One set of threads for everything a run reads: the files read side by side
// and the bands of lines within one page take their threads from the same
// limit, so that a run of many files keeps each page on one thread and a run
// of one large page spreads it over all of them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace jex::reader {

class WorkPool {
public:
    // The pool of the process; it allows one thread (no helpers) until told
    // otherwise.
    static WorkPool& Shared();

    WorkPool() = default;
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // At most Count threads work at once, at least 1: every Slot held and
    // every helper at work counts. A caller of ForEach counts by the slot it
    // holds (a file's thread holds one); one that holds none works beside
    // the Count.
    void SetThreads(size_t Count);
    size_t Threads() const;

    // A thread of the caller's own that counts against the limit while the
    // slot lives, such as one reading a file.
    class Slot {
    public:
        explicit Slot(WorkPool& Pool = Shared());
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

    private:
        WorkPool& FPool;
    };

    // Runs Task(0) to Task(Count - 1), on the calling thread and on as many of
    // the pool's threads as the limit leaves free, and returns when all have
    // run. Which thread runs which index is open; the caller runs at least
    // the indices no other thread took. The first exception a task throws
    // is thrown here once all have finished.
    void ForEach(size_t Count, const std::function<void(size_t)>& Task);

private:
    struct Job {
        const std::function<void(size_t)>* Task = nullptr;
        size_t Count = 0;
        size_t Next = 0;     // the next index to hand out
        size_t Running = 0;  // indices handed out and not yet finished
        bool Queued = false; // in FJobs, for helpers to take
        std::exception_ptr Failure;
    };
    // Runs indices of J until none is left; Lock held on entry and exit.
    void Work(Job& J, std::unique_lock<std::mutex>& Lock);
    void Helper();

    mutable std::mutex FMutex;
    std::condition_variable FWake; // helpers: a job or a free place
    std::condition_variable FDone; // callers: an index finished
    size_t FLimit = 1;
    size_t FBusy = 0; // threads working now: slots, callers and helpers
    bool FStop = false;
    std::deque<Job*> FJobs; // jobs with indices left to hand out
    std::vector<std::thread> FHelpers;
};

} // namespace jex::reader
