// A large page's passes cut into bands of rows for the run's threads: each
// band counts into its own share, and the shares are summed in band order,
// so that the counts are those of one pass however many threads ran.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace jex::reader {

class WorkPool;

// Below this many pixels a pass runs on its own thread: handing bands to
// other threads costs more than a small page's pass (some microseconds).
inline constexpr uint64_t MinPixelsToShare = uint64_t(1) << 20;

// Rows [0, Rows) of a page of Pixels pixels as half-open bands, each a
// multiple of Step rows but the last: one band for a small page or a pool
// of one thread, otherwise one for each thread the pool allows.
std::vector<std::pair<int32_t, int32_t>> RowBands(int32_t Rows, int32_t Step, uint64_t Pixels, const WorkPool& Pool);

// Task(0) to Task(Count - 1) on the pool (the caller's thread among them).
void ForEachBand(WorkPool& Pool, size_t Count, const std::function<void(size_t)>& Task);

} // namespace jex::reader
