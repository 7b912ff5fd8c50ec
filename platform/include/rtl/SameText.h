// Case-insensitive comparison of identifiers, the rule of component, class and
// property names (ASCII letters only, as in the form descriptions).
#pragma once

#include <cstddef>
#include <string_view>

namespace rtl {

constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

constexpr bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

} // namespace rtl
