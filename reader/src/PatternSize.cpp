// Parsing --glyph-size.
#include "PatternSize.h"

#include "ReaderError.h"
#include "jexOCR.h"

#include <charconv>
#include <string>

namespace jex::reader {

PatternSize ParsePatternSize(std::string_view Text)
{
    // The split is at the first x, so in "12x16x2" the second side is "16x2" and fails, as its
    // digits end early.
    const size_t X = Text.find_first_of("xX");
    unsigned W = 0, H = 0;
    auto Side = [](std::string_view Digits, unsigned& Out) {
        // from_chars takes neither a sign nor blanks; the whole part must be digits.
        const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Out);
        return !Digits.empty() && Error == std::errc() && End == Digits.data() + Digits.size() && Out >= 3 &&
               Out <= TjexOCR::MaxFilePatternSide;
    };
    // The test for a missing x must come first: npos + 1 wraps to 0, so both sides would be the
    // whole text and "24" would pass as 24x24.
    if (X == std::string_view::npos || !Side(Text.substr(0, X), W) || !Side(Text.substr(X + 1), H))
        throw OptionError("--glyph-size takes WIDTHxHEIGHT, each from 3 to " +
                          std::to_string(TjexOCR::MaxFilePatternSide) + ", not \"" + std::string(Text) + "\"");
    return {uint16_t(W), uint16_t(H)};
}

} // namespace jex::reader
