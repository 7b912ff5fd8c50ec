// Bands of rows for the passes of page preparation.
#include "RowChunks.h"

#include "WorkPool.h"

#include <algorithm>

namespace jex::reader {

// Splits a page's rows into contiguous bands on step boundaries and runs one task per band,
// calling a lone task directly without going through the pool.
std::vector<std::pair<int32_t, int32_t>> RowBands(int32_t Rows, int32_t Step, uint64_t Pixels, const WorkPool& Pool)
{
    std::vector<std::pair<int32_t, int32_t>> Bands;
    if (Rows <= 0)
        return Bands;
    Step = std::max(1, Step);
    const int64_t Steps = (int64_t(Rows) + Step - 1) / Step;
    const int64_t Count =
        Pixels < MinPixelsToShare ? 1 : std::clamp<int64_t>(int64_t(Pool.Threads()), 1, Steps);
    for (int64_t B = 0; B < Count; ++B) {
        // Whole steps are shared out before scaling to rows, so neighbouring bands meet exactly:
        // 10 rows, step 4 and two threads give [0, 4) and [4, 10).
        const auto First = int32_t(std::min<int64_t>(Rows, B * Steps / Count * Step));
        const auto End = int32_t(std::min<int64_t>(Rows, (B + 1) * Steps / Count * Step));
        if (End > First)
            Bands.push_back({First, End});
    }
    return Bands;
}

void ForEachBand(WorkPool& Pool, size_t Count, const std::function<void(size_t)>& Task)
{
    if (Count == 1)
        Task(0);
    else
        Pool.ForEach(Count, Task);
}

} // namespace jex::reader
