// Falling back to the library nearest in line height.
#include "FontFallback.h"

#include "FontIdentify.h"

namespace jex::reader {

size_t FallbackFont(const FontSet& Set, std::optional<int32_t> LineHeight, const std::vector<size_t>& Family)
{
    if (LineHeight && *LineHeight > 0)
        if (const auto Nearest = CandidateFonts(Set, *LineHeight, Family); !Nearest.empty())
            return Nearest.front();
    return Family.empty() ? size_t(0) : Family.front();
}

} // namespace jex::reader
