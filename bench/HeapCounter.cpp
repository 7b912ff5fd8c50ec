// Replaces the global operator new and delete with counting versions; the
// size of a block comes from malloc_usable_size, so delete needs no header.
#include "HeapCounter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// Counts the heap bytes held through operator new, along with their highest total. The replaced
// forms of operator new all go through Take and those of operator delete through Give, so both
// counters change only there and in ResetHeapPeak. To measure a stretch of code, read HeapInUse,
// call ResetHeapPeak, run the code and subtract the first figure from HeapPeak.
size_t InUse = 0;
size_t Peak = 0;

void* Take(size_t n, size_t align)
{
    // A request for 0 bytes takes 1, since malloc(0) may return null. aligned_alloc gets a
    // multiple of the alignment: 100 bytes at 64 become 128.
    void* p = align <= alignof(std::max_align_t) ? std::malloc(n ? n : 1)
                                                 : std::aligned_alloc(align, (n + align - 1) / align * align);
    if (!p)
        throw std::bad_alloc();
    // The usable size can exceed n; Give subtracts the same measure, so the count balances.
    InUse += malloc_usable_size(p);
    if (InUse > Peak)
        Peak = InUse;
    return p;
}

void Give(void* p) noexcept
{
    if (!p)
        return;
    // Must come before free, after which p may not be queried.
    InUse -= malloc_usable_size(p);
    std::free(p);
}

} // namespace

namespace jexbench {

size_t HeapInUse() { return InUse; }
size_t HeapPeak() { return Peak; }
void ResetHeapPeak() { Peak = InUse; }

} // namespace jexbench

void* operator new(size_t n) { return Take(n, 0); }
void* operator new[](size_t n) { return Take(n, 0); }
void* operator new(size_t n, std::align_val_t a) { return Take(n, size_t(a)); }
void* operator new[](size_t n, std::align_val_t a) { return Take(n, size_t(a)); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }
void operator delete(void* p, std::align_val_t) noexcept { Give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Give(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Give(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Give(p); }
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would terminate the program, so failure becomes
    // null here.
    try {
        return Take(n, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept
{
    try {
        return Take(n, 0);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }
