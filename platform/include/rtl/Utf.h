// Conversions between UTF-8, UTF-16 and UTF-32, shared by every layer that
// hands our 16-bit strings to byte-oriented libraries or reads text files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rtl {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Malformed input (a bad or truncated sequence, an overlong form, a surrogate,
// a value beyond U+10FFFF) becomes U+FFFD, one per offending byte. When
// FirstError is given it receives the byte offset of the first malformed
// sequence, or std::string_view::npos when there was none.
std::u32string Utf8ToUtf32(std::string_view Text, size_t* FirstError = nullptr);

// Code points that cannot be encoded (surrogates, beyond U+10FFFF) become U+FFFD.
std::string Utf32ToUtf8(std::u32string_view Text);

// Surrogate pairs are joined; a lone surrogate becomes U+FFFD.
std::u32string Utf16ToUtf32(std::u16string_view Text);
std::u16string Utf32ToUtf16(std::u32string_view Text);

std::string Utf16ToUtf8(std::u16string_view Text);
std::u16string Utf8ToUtf16(std::string_view Text);

} // namespace rtl
