// A glyph as the tool's mark rules see it, and the characters of a line of
// them, for the tests of those rules.
#pragma once

#include "rtl/Types.h"

#include <string>
#include <vector>

namespace jex::tooltest {

struct Mark {
    rtl::TRect Rect;
    char16_t Character = 0;
    float Error = 0.0f;
};

inline std::u16string Spelled(const std::vector<Mark>& Glyphs)
{
    std::u16string S;
    for (const auto& G : Glyphs)
        S += G.Character;
    return S;
}

} // namespace jex::tooltest
