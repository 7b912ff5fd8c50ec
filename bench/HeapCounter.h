// Counts the bytes held through operator new in this program, with a peak
// that a benchmark can reset, to measure a reading pass's memory.
#pragma once

#include <cstddef>

namespace jexbench {

size_t HeapInUse();
// Bytes in use at the highest point since the last ResetHeapPeak.
size_t HeapPeak();
void ResetHeapPeak();

} // namespace jexbench
