// UTF-8, UTF-16 and UTF-32 conversions with U+FFFD for malformed input.
#include "rtl/Utf.h"

#include <cstdint>

namespace rtl {

namespace {

// Converts text between UTF-8, UTF-16 and UTF-32, with UTF-32 as the middle step: the conversions
// from UTF-8 to UTF-16 and back decode to code points first and encode those second. Decoders put
// ReplacementCharacter where the input is malformed, and encoders put it where a code point cannot
// be encoded. The test here serves the UTF-8 decoder and both encoders; it refuses surrogates and
// values above 0x10FFFF.
bool Encodable(char32_t c)
{
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

void AppendUtf8(std::string& out, char32_t c)
{
    // Replaced before the length is chosen, so 0xD800 comes out as EF BF BD, the three bytes of
    // U+FFFD.
    if (!Encodable(c))
        c = ReplacementCharacter;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (!Encodable(c))
        c = ReplacementCharacter;
    if (c < 0x10000) {
        out += char16_t(c);
    } else {
        // For 0x1F600 this leaves 0xF600: the upper bits 0x3D give 0xD83D and the lower ten bits
        // 0x200 give 0xDE00.
        c -= 0x10000;
        out += char16_t(0xD800 + (c >> 10));
        out += char16_t(0xDC00 + (c & 0x3FF));
    }
}

} // namespace

std::u32string Utf8ToUtf32(std::string_view Text, size_t* FirstError)
{
    std::u32string out;
    out.reserve(Text.size());
    if (FirstError)
        *FirstError = std::string_view::npos;
    auto malformed = [&](size_t at) {
        // npos means no error yet, so later errors leave the first offset alone.
        if (FirstError && *FirstError == std::string_view::npos)
            *FirstError = at;
        out += ReplacementCharacter;
    };
    size_t i = 0;
    while (i < Text.size()) {
        const auto b = uint8_t(Text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
        } else {
            malformed(i++);
            continue;
        }
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text is malformed.
        bool ok = i + size_t(extra) < Text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto n = uint8_t(Text[i + size_t(k)]);
            if ((n & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (n & 0x3F);
        }
        // Smallest code point allowed for each count of extra bytes. C1 BF decodes to 0x7F, below
        // 0x80, and is refused as overlong.
        static constexpr char32_t Least[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < Least[extra] || !Encodable(c)) {
            // Skips one byte, not the whole sequence, so E2 41 gives U+FFFD and then the letter A.
            malformed(i++);
            continue;
        }
        out += c;
        i += size_t(extra) + 1;
    }
    return out;
}

std::string Utf32ToUtf8(std::u32string_view Text)
{
    std::string out;
    out.reserve(Text.size());
    for (const char32_t c : Text)
        AppendUtf8(out, c);
    return out;
}

std::u32string Utf16ToUtf32(std::u16string_view Text)
{
    std::u32string out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        char32_t c = Text[i];
        // The length test must precede Text[i + 1]. A surrogate without its partner falls to the
        // next branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(Text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = ReplacementCharacter;
        }
        out += c;
    }
    return out;
}

std::u16string Utf32ToUtf16(std::u32string_view Text)
{
    std::u16string out;
    out.reserve(Text.size());
    for (const char32_t c : Text)
        AppendUtf16(out, c);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view Text)
{
    return Utf32ToUtf8(Utf16ToUtf32(Text));
}

std::u16string Utf8ToUtf16(std::string_view Text)
{
    return Utf32ToUtf16(Utf8ToUtf32(Text));
}

} // namespace rtl
