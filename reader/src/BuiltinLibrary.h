// The glyph library compiled into the tool, in the library file format.
#pragma once

#include <cstdint>
#include <span>

namespace jex::reader {

// The bytes of the built-in library; empty when the tool was built without one.
std::span<const uint8_t> BuiltinLibraryBytes();

} // namespace jex::reader
