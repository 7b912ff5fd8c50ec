// Text made safe for the output formats: JSON strings and XML text, both
// from bytes that need not be valid UTF-8 (file names are bytes).
#pragma once

#include <string>
#include <string_view>

namespace jex::reader {

// A JSON string literal, quotes included; a malformed UTF-8 sequence becomes
// U+FFFD, so the document stays valid.
std::string JsonString(std::string_view Bytes);

// XML character data or attribute text: & < > " ' escaped, malformed UTF-8
// and the characters XML 1.0 forbids (controls but tab and line breaks)
// replaced by U+FFFD.
std::string XmlText(std::string_view Bytes);

} // namespace jex::reader
