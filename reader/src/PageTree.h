// The page tree of the public interface, built from what a reading pass
// collected (Reading.h).
#pragma once

#include "Reading.h"
#include "jexReader.h"

namespace jex::reader {

// Lines go into the blocks and paragraphs their numbers name; words are the
// glyphs between the line's word starts. A word's confidence is the chance
// that it is read right (WordConfidence.h), a line's the mean of its words'.
Page BuildPage(const PageResult& Result);

// The internal options of a reading pass for the public ones.
ReadOptions ToReadOptions(const Options& Options, bool BuiltinLibrary);

} // namespace jex::reader
