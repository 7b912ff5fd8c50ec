// The reading library's error for a request that makes no sense: a size out
// of range, an unknown glyph group. Failures on files and their content are
// io::FileError.
#pragma once

#include <stdexcept>

namespace jex::reader {

class OptionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

} // namespace jex::reader
