// UTF-8 on the command line and in files against the engine's UTF-16 characters.
#pragma once

#include <string>
#include <string_view>

namespace jex::reader {

// Decodes UTF-8 into code points; a malformed sequence gives U+FFFD.
std::u32string Utf8ToUtf32(std::string_view Text);

std::string Utf32ToUtf8(std::u32string_view Text);

// The engine's strings: pairs of surrogates are joined, a lone one gives U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Text);

// One engine character (a UTF-16 code unit) as UTF-8.
std::string CharToUtf8(char16_t Character);

} // namespace jex::reader
