// UTF-8 <-> UTF-16 conversion and ASCII case folding.
#include "sys/Utf.h"

#include "rtl/Utf.h"


namespace sys {

// Converts between UTF-8 and UTF-16 through rtl and folds case for A to Z only, so other letters
// must match exactly.
std::string ToUtf8(const std::u16string& Text)
{
    return rtl::Utf16ToUtf8(Text);
}

std::u16string FromUtf8(const std::string& Text)
{
    return rtl::Utf8ToUtf16(Text);
}

char16_t AsciiLower(char16_t c)
{
    // 'A' is 65 and 'a' is 97, hence 32.
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

std::u16string AsciiLower(std::u16string Text)
{
    for (auto& c : Text)
        c = AsciiLower(c);
    return Text;
}

bool SameTextAscii(const std::u16string& A, const std::u16string& B)
{
    // Folding maps one unit to one unit, so unequal lengths can't match.
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (AsciiLower(A[i]) != AsciiLower(B[i]))
            return false;
    return true;
}

} // namespace sys
