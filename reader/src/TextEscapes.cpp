// JSON and XML escaping over code points, so that no byte of a malformed
// sequence reaches a document.
#include "TextEscapes.h"

#include "Utf.h"

#include <cstdio>

namespace jex::reader {

// Builds the whole JSON literal, surrounding quotes included, so callers add none; empty input
// gives just the two quotes.
std::string JsonString(std::string_view Bytes)
{
    std::string Out = "\"";
    for (const char32_t C : Utf8ToUtf32(Bytes)) {
        switch (C) {
        case U'"': Out += "\\\""; break;
        case U'\\': Out += "\\\\"; break;
        case U'\n': Out += "\\n"; break;
        case U'\r': Out += "\\r"; break;
        case U'\t': Out += "\\t"; break;
        default:
            if (C < 0x20) {
                char Buf[8];
                std::snprintf(Buf, sizeof Buf, "\\u%04x", unsigned(C));
                Out += Buf;
            } else {
                Out += Utf32ToUtf8(std::u32string_view(&C, 1));
            }
        }
    }
    return Out + "\"";
}

// Adds no surrounding quotes. Both quote characters are escaped, so the result fits element text
// and attribute values in either quoting.
std::string XmlText(std::string_view Bytes)
{
    std::string Out;
    for (char32_t C : Utf8ToUtf32(Bytes)) {
        switch (C) {
        // Here continue moves the for loop on, skipping the check and append below.
        case U'&': Out += "&amp;"; continue;
        case U'<': Out += "&lt;"; continue;
        case U'>': Out += "&gt;"; continue;
        case U'"': Out += "&quot;"; continue;
        case U'\'': Out += "&apos;"; continue;
        default: break;
        }
        // XML 1.0 bars other characters even as numeric references, so 0x0B, for instance, becomes
        // U+FFFD instead of being escaped.
        const bool Allowed = C == U'\t' || C == U'\n' || C == U'\r' || (C >= 0x20 && C < 0xD800) ||
                             (C >= 0xE000 && C < 0xFFFE) || (C >= 0x10000 && C <= 0x10FFFF);
        if (!Allowed)
            C = 0xFFFD;
        Out += Utf32ToUtf8(std::u32string_view(&C, 1));
    }
    return Out;
}

} // namespace jex::reader
