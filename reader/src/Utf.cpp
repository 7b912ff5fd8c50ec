// UTF-8, UTF-16 and UTF-32 conversions for the tool, over the platform's.
#include "Utf.h"

#include "rtl/Utf.h"

namespace jex::reader {

std::u32string Utf8ToUtf32(std::string_view Text)
{
    return rtl::Utf8ToUtf32(Text);
}

std::string Utf32ToUtf8(std::u32string_view Text)
{
    return rtl::Utf32ToUtf8(Text);
}

std::string Utf16ToUtf8(std::u16string_view Text)
{
    return rtl::Utf16ToUtf8(Text);
}

std::string CharToUtf8(char16_t Character)
{
    return rtl::Utf16ToUtf8(std::u16string_view(&Character, 1));
}

} // namespace jex::reader
