// The run's memory budget: the system's bounds read from /proc and the
// resource limits, the cost of a page, and the ledger of shares.
#include "MemoryBudget.h"

#include "jexImageIO.h"

#include <algorithm>
#include <fstream>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace jex::tools {

namespace {

uint64_t PageSize()
{
    const long P = ::sysconf(_SC_PAGESIZE);
    return P > 0 ? uint64_t(P) : 4096;
}

// Fields of /proc/self/statm in bytes: 0 the whole mapped size, 5 data and stack.
uint64_t Statm(size_t Field)
{
    std::ifstream In("/proc/self/statm");
    uint64_t Value = 0;
    for (size_t I = 0; I <= Field && In >> Value; ++I) {
    }
    return In ? Value * PageSize() : 0;
}

// MemAvailable of /proc/meminfo, in bytes; 0 when it is not there.
uint64_t MemAvailable()
{
    std::ifstream In("/proc/meminfo");
    for (std::string Key; In >> Key;) {
        uint64_t KiB = 0;
        In >> KiB;
        if (Key == "MemAvailable:")
            return KiB * 1024;
        In.ignore(256, '\n');
    }
    return 0;
}

// What the control group (version 2) of the process may still take; 0 when
// it sets no bound.
uint64_t CgroupHeadroom()
{
    std::ifstream Groups("/proc/self/cgroup");
    for (std::string Line; std::getline(Groups, Line);) {
        if (Line.compare(0, 3, "0::") != 0)
            continue;
        const std::string Dir = "/sys/fs/cgroup" + Line.substr(3);
        std::ifstream Max(Dir + "/memory.max"), Current(Dir + "/memory.current");
        std::string Limit;
        uint64_t Used = 0;
        if (!(Max >> Limit) || Limit == "max" || !(Current >> Used))
            return 0;
        const uint64_t Bound = std::stoull(Limit);
        return Bound > Used ? Bound - Used : 1;
    }
    return 0;
}

// The soft limit of Resource less Used, or 0 when it is unlimited.
uint64_t LimitHeadroom(int Resource, uint64_t Used)
{
    struct rlimit L {};
    if (::getrlimit(Resource, &L) != 0 || L.rlim_cur == RLIM_INFINITY)
        return 0;
    return uint64_t(L.rlim_cur) > Used ? uint64_t(L.rlim_cur) - Used : 1;
}

} // namespace

MemoryBound SystemMemoryBound()
{
    MemoryBound Bound;
    uint64_t Least = 0;
    auto Consider = [&](uint64_t Headroom, const char* From, bool AddressSpace) {
        if (Headroom == 0 || (Least != 0 && Headroom >= Least))
            return;
        Least = Headroom;
        Bound.From = From;
        Bound.AddressSpaceLimited = AddressSpace;
    };
    Consider(MemAvailable(), "the memory the system has available", false);
    Consider(CgroupHeadroom(), "the control group's memory.max", false);
    Consider(LimitHeadroom(RLIMIT_DATA, Statm(5)), "the data limit (ulimit -d)", true);
    Consider(LimitHeadroom(RLIMIT_AS, Statm(0)), "the address-space limit (ulimit -v)", true);
    if (Least == 0) {
        // No bound found at all (no /proc): the machine's memory.
        const long Pages = ::sysconf(_SC_PHYS_PAGES);
        Least = Pages > 0 ? uint64_t(Pages) * PageSize() : uint64_t(1) << 30;
        Bound.From = "the memory of this machine";
    }
    Bound.Bytes = Least / 4 * 3;
    return Bound;
}

uint64_t ThreadCost(bool AddressSpaceLimited)
{
    size_t Stack = 8 << 20, Guard = 4096;
    pthread_attr_t Attr;
    if (::pthread_getattr_default_np(&Attr) == 0) {
        ::pthread_attr_getstacksize(&Attr, &Stack);
        ::pthread_attr_getguardsize(&Attr, &Guard);
        ::pthread_attr_destroy(&Attr);
    }
    // A thread's own buffers (the library's copy is counted apart), and its
    // stack: all of it where reservations count, else the part a reading
    // pass touches.
    const uint64_t Buffers = uint64_t(1) << 20;
    return Buffers + (AddressSpaceLimited ? uint64_t(Stack) + Guard : uint64_t(256) << 10);
}

ReadingThreadCost ReadingThreadCosts(bool AddressSpaceLimited, uint64_t LibraryBytes)
{
    // Measured with libraries of 1 KB to 2.3 MB: a reader holds about 10
    // times the library's bytes once it has matched, a band engine about 6.
    const uint64_t Thread = ThreadCost(AddressSpaceLimited);
    const uint64_t Band = 6 * LibraryBytes;
    return {Thread + 10 * LibraryBytes + Band, Thread + Band};
}

void LimitMallocArenas()
{
    // Each arena reserves 64 MiB; two keep the threads from queueing on one
    // lock while leaving the address space to the pages.
    ::mallopt(M_ARENA_MAX, 2);
}

void ReturnFreedBlocks()
{
    // glibc would raise its threshold to the largest block freed, a page's
    // image, after which pages come from each thread's arena and every
    // arena keeps up to twice that freed: with eight jobs, several pages'
    // worth that the budget counts as given back. Setting it fixes it, and
    // the trim threshold with it.
    ::mallopt(M_MMAP_THRESHOLD, 128 << 10);
}

uint64_t ReadingCost(int64_t W, int64_t H, int Scale)
{
    const uint64_t Pixels = uint64_t(std::max<int64_t>(W, 0)) * uint64_t(std::max<int64_t>(H, 0));
    uint64_t S = uint64_t(Scale);
    if (Scale <= 0)
        S = Pixels * 4 <= io::MaxImagePixels ? 2 : 1;
    // Measured: 2 bytes a pixel at scale 1, 8.8 at 2, 32 at 4.
    return Pixels * std::max<uint64_t>(5, 1 + 2 * S * S);
}

std::string Shortfall(uint64_t Need, uint64_t Budget, const std::string& From, bool Shared)
{
    return "needs about " + io::DescribeBytes(Need) + ", more than the memory budget of " + io::DescribeBytes(Budget) +
           " (from " + From + ") leaves it" + (Shared ? " beside the other images" : "") +
           "; raise it with --memory SIZE" + (Shared ? " or read with fewer jobs (-j)" : "");
}

MemoryBudget::Share::Share(MemoryBudget& Budget, size_t Turn) : FBudget(Budget), FTurn(Turn)
{
    std::lock_guard Lock(FBudget.FMutex);
    FBudget.FShares[FTurn] = this;
}

MemoryBudget::Share::~Share()
{
    std::lock_guard Lock(FBudget.FMutex);
    FBudget.FUsed -= FHeld;
    FBudget.FShares.erase(FTurn);
    FBudget.FChanged.notify_all();
}

size_t MemoryBudget::RunningHolders() const
{
    return size_t(std::count_if(FShares.begin(), FShares.end(),
                                [](const auto& S) { return S.second->FHeld > 0 && !S.second->FWaiting; }));
}

bool MemoryBudget::Share::Grow(uint64_t Bytes)
{
    std::unique_lock Lock(FBudget.FMutex);
    if (Bytes == 0)
        return true;
    if (Bytes > FBudget.FTotal - FHeld)
        return false;
    FWaiting = true;
    FRefused = false;
    // A holder that starts to wait may leave only waiters: the head must look again.
    FBudget.FChanged.notify_all();
    auto Leave = [&](bool Granted) {
        FWaiting = false;
        FRefused = false;
        if (Granted) {
            FBudget.FUsed += Bytes;
            FHeld += Bytes;
        }
        FBudget.FChanged.notify_all();
        return Granted;
    };
    for (;;) {
        if (FRefused)
            return Leave(false);
        const auto Head = std::find_if(FBudget.FShares.begin(), FBudget.FShares.end(),
                                       [](const auto& S) { return S.second->FWaiting; });
        if (Head->second == this) {
            if (FBudget.FUsed + Bytes <= FBudget.FTotal)
                return Leave(true);
            if (FBudget.RunningHolders() == 0) {
                // Only waiting shares hold memory, so none would be given
                // back: the last of them in input order gives up its own.
                Share* Last = nullptr;
                for (const auto& [Turn, S] : FBudget.FShares)
                    if (S->FWaiting && S->FHeld > 0)
                        Last = S;
                if (Last == this || !Last)
                    return Leave(false);
                Last->FRefused = true;
                FBudget.FChanged.notify_all();
            }
        }
        FBudget.FChanged.wait(Lock);
    }
}

bool MemoryBudget::Share::TryGrow(uint64_t Bytes)
{
    std::lock_guard Lock(FBudget.FMutex);
    if (FBudget.FUsed + Bytes > FBudget.FTotal)
        return false;
    FBudget.FUsed += Bytes;
    FHeld += Bytes;
    return true;
}

void MemoryBudget::Share::Shrink(uint64_t Bytes)
{
    std::lock_guard Lock(FBudget.FMutex);
    Bytes = std::min(Bytes, FHeld);
    FHeld -= Bytes;
    FBudget.FUsed -= Bytes;
    FBudget.FChanged.notify_all();
}

} // namespace jex::tools
