// One memory budget for a run: what the system lets the process hold, how
// much a page costs to read, and a ledger that jobs take their shares from,
// waiting in input order rather than failing when the budget is taken.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace jex::tools {

// The most memory the process should hold, and what set it.
struct MemoryBound {
    uint64_t Bytes = 0;
    std::string From; // "the address-space limit (ulimit -v)", "the memory the system has available", ...
    bool AddressSpaceLimited = false; // reservations count, not only pages in use
};

// Three quarters of the least of: the address-space limit (ulimit -v) and
// the data limit (ulimit -d), less what the process maps already, the
// control group's memory.max less its use, and the memory the system has
// available. The rest is left for what no estimate covers.
MemoryBound SystemMemoryBound();

// The memory one more thread takes beside its pages: its buffers and its
// stack (the whole reservation where reservations count).
uint64_t ThreadCost(bool AddressSpaceLimited);

// What a reading thread holds beside its pages with a library of
// LibraryBytes. A file's thread keeps its reader (the library's bytes, the
// engine's glyphs and, once it has matched, their index) and a band engine
// from image to image; a helper of the pool reads only bands and keeps only
// the band engine. Each is a thread too.
struct ReadingThreadCost {
    uint64_t File = 0;
    uint64_t Helper = 0;
};
ReadingThreadCost ReadingThreadCosts(bool AddressSpaceLimited, uint64_t LibraryBytes);

// Where every reservation counts against a limit, lets threads share a few
// malloc arenas instead of reserving 64 MiB of address space each.
void LimitMallocArenas();

// Keeps the allocator from holding on to what the jobs free: large blocks
// are mapped on their own and go back to the system when freed, so that
// memory a share gives back is free for the next one.
void ReturnFreedBlocks();

// What reading one image of W x H pixels holds at its peak, file bytes
// aside: its decoding (up to five bytes a pixel), then the image, the
// enlarged copy and the binarised one. Scale: the enlargement, 0 when it is
// chosen by the text (counted as 2 unless the copy would be refused).
uint64_t ReadingCost(int64_t W, int64_t H, int Scale);

// "needs about 1.2 GiB, more than the memory budget of 800 MiB (from ...)
// leaves it[ beside the other images]; raise it with --memory SIZE[ or read
// with fewer jobs (-j)]".
std::string Shortfall(uint64_t Need, uint64_t Budget, const std::string& From, bool Shared);

class MemoryBudget {
public:
    explicit MemoryBudget(uint64_t Bytes) : FTotal(Bytes) {}
    uint64_t Total() const { return FTotal; }

    // One job's share, released when it goes.
    class Share {
    public:
        // Turn orders the waiting: the lowest turn is served first.
        Share(MemoryBudget& Budget, size_t Turn);
        ~Share();
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        // Takes Bytes more, waiting while other jobs hold what they need.
        // False when they can never fit: more than the whole budget, or
        // every job that holds memory waits too (then the last of them in
        // input order is refused, so that the others go on).
        bool Grow(uint64_t Bytes);
        // Takes Bytes more only when they fit now.
        bool TryGrow(uint64_t Bytes);
        // Gives Bytes of the share back.
        void Shrink(uint64_t Bytes);
        uint64_t Held() const { return FHeld; }

    private:
        friend class MemoryBudget;
        MemoryBudget& FBudget;
        size_t FTurn;
        uint64_t FHeld = 0;
        bool FWaiting = false;
        bool FRefused = false;
    };

private:
    // Shares holding memory that are not waiting: while there is one,
    // something will be given back.
    size_t RunningHolders() const;

    const uint64_t FTotal;
    uint64_t FUsed = 0;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::map<size_t, Share*> FShares; // by turn
};

} // namespace jex::tools
