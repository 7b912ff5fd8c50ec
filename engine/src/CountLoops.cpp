// The counting loops of matching: a byte loop and a packed loop that takes
// 16 and then 8 bytes at a time (SSE2 on x86-64, 64-bit words elsewhere),
// and the processor probe that chooses between them.
#include "CountKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace jex::detail {

bool ProbeMMX()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    return (edx & (1u << 23)) != 0;
#else
    return false;
#endif
}

MatchCounts CountPixelsScalar(const uint8_t* a, const uint8_t* b, size_t n)
{
    return kernel::CountScalar<false>(a, b, n);
}

MatchCounts CountFeatureScalar(const uint8_t* a, const uint8_t* b, size_t n)
{
    return kernel::CountScalar<true>(a, b, n);
}

MatchCounts CountPixelsPacked(const uint8_t* a, const uint8_t* b, size_t n)
{
    return kernel::CountPacked<false>(a, b, n);
}

MatchCounts CountFeaturePacked(const uint8_t* a, const uint8_t* b, size_t n)
{
    return kernel::CountPacked<true>(a, b, n);
}

} // namespace jex::detail
