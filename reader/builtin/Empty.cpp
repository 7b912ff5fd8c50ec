// The built-in glyph library of a tool built without one: no bytes.
#include "BuiltinLibrary.h"

namespace jex::reader {

std::span<const uint8_t> BuiltinLibraryBytes()
{
    return {};
}

} // namespace jex::reader
