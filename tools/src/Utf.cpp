// UTF-8, UTF-16 and UTF-32 conversions for the tool.
#include "Utf.h"

#include <cstdint>

namespace jex::tools {

namespace {
// Decodes UTF-8 to UTF-32 and encodes UTF-32, UTF-16 or a single UTF-16 unit to UTF-8. The
// encoders all end in Append, which writes one code point. No function reports an error: malformed
// input becomes this character, U+FFFD, and the conversion goes on behind it.
constexpr char32_t Replacement = 0xFFFD;

void Append(std::string& Out, char32_t C)
{
    // A lone surrogate from Utf16ToUtf8 or CharToUtf8 ends here, so the output never holds an
    // encoded surrogate.
    if (C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF))
        C = Replacement;
    if (C < 0x80) {
        Out += char(C);
    } else if (C < 0x800) {
        Out += char(0xC0 | (C >> 6));
        Out += char(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        // U+20AC gives E2 82 AC: 2 in the lead byte, then 02 and 2C, each marked with 80.
        Out += char(0xE0 | (C >> 12));
        Out += char(0x80 | ((C >> 6) & 0x3F));
        Out += char(0x80 | (C & 0x3F));
    } else {
        Out += char(0xF0 | (C >> 18));
        Out += char(0x80 | ((C >> 12) & 0x3F));
        Out += char(0x80 | ((C >> 6) & 0x3F));
        Out += char(0x80 | (C & 0x3F));
    }
}
} // namespace

std::u32string Utf8ToUtf32(std::string_view Text)
{
    std::u32string Out;
    size_t I = 0;
    while (I < Text.size()) {
        const auto B = uint8_t(Text[I]);
        int Extra = 0;
        char32_t C = 0;
        if (B < 0x80) {
            C = B;
        } else if ((B & 0xE0) == 0xC0) {
            Extra = 1;
            C = B & 0x1F;
        } else if ((B & 0xF0) == 0xE0) {
            Extra = 2;
            C = B & 0x0F;
        } else if ((B & 0xF8) == 0xF0) {
            Extra = 3;
            C = B & 0x07;
        } else {
            Out += Replacement;
            ++I;
            continue;
        }
        // The whole sequence must fit in Text, or the loop below would read past its end.
        bool Ok = I + size_t(Extra) < Text.size();
        for (int K = 1; Ok && K <= Extra; ++K) {
            const auto N = uint8_t(Text[I + size_t(K)]);
            if ((N & 0xC0) != 0x80)
                Ok = false;
            else
                C = (C << 6) | (N & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are malformed.
        static constexpr char32_t Least[4] = {0, 0x80, 0x800, 0x10000};
        // Only one byte is skipped, so decoding resumes at the very next: C0 80 is overlong and
        // yields two replacements, one for each byte.
        if (!Ok || C < Least[Extra] || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) {
            Out += Replacement;
            ++I;
            continue;
        }
        Out += C;
        I += size_t(Extra) + 1;
    }
    return Out;
}

std::string Utf32ToUtf8(std::u32string_view Text)
{
    std::string Out;
    for (const char32_t C : Text)
        Append(Out, C);
    return Out;
}

std::string Utf16ToUtf8(std::u16string_view Text)
{
    std::string Out;
    for (size_t I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I];
        if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            Append(Out, 0x10000 + ((char32_t(C) - 0xD800) << 10) + (char32_t(Text[I + 1]) - 0xDC00));
            ++I;
        } else {
            Append(Out, C);
        }
    }
    return Out;
}

std::string CharToUtf8(char16_t Character)
{
    std::string Out;
    Append(Out, Character);
    return Out;
}

} // namespace jex::tools
