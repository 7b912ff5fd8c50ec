// UTF-8 <-> UTF-16 conversion for the system layer, whose callers hold UTF-16
// texts while the operating system takes bytes.
#pragma once

#include <string>

namespace sys {

// Malformed input (a lone surrogate, a bad byte sequence) becomes U+FFFD.
std::string ToUtf8(const std::u16string& Text);
std::u16string FromUtf8(const std::string& Text);

// ASCII-only lower-casing and case-insensitive comparison, the rules of
// registry key names.
char16_t AsciiLower(char16_t c);
std::u16string AsciiLower(std::u16string Text);
bool SameTextAscii(const std::u16string& A, const std::u16string& B);

} // namespace sys
