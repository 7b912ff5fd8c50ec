// The pair table: code = FirstPairCode + index of the first character * 68 +
// index of the second.
#include "GlyphPairs.h"

namespace jex::tools {

namespace {

constexpr size_t N = PairAlphabet.size();

std::optional<size_t> IndexOf(char32_t C)
{
    if (C > 0xFFFF)
        return std::nullopt;
    // The range test comes first because the cast drops the high bits: U+10041 would become U+0041
    // and be found as "A".
    const size_t I = PairAlphabet.find(char16_t(C));
    if (I == std::u16string_view::npos)
        return std::nullopt;
    return I;
}

} // namespace

std::optional<char16_t> PairCode(char32_t First, char32_t Second)
{
    const auto A = IndexOf(First), B = IndexOf(Second);
    if (!A || !B)
        return std::nullopt;
    // For "rt" the indices are 53 and 55, so the code is 0xE000 + 53 * 68 + 55 = 0xEE4B. The last
    // code is 0xF20F, so the sum fits in a char16_t.
    return char16_t(FirstPairCode + *A * N + *B);
}

std::u16string Spelled(char16_t Identifier)
{
    if (Identifier == 0)
        return {};
    // The lower bound is tested first, since a smaller identifier would give a negative difference
    // that wraps in size_t. Division and remainder by N then undo PairCode.
    if (Identifier >= FirstPairCode && size_t(Identifier - FirstPairCode) < N * N) {
        const size_t I = size_t(Identifier - FirstPairCode);
        return {PairAlphabet[I / N], PairAlphabet[I % N]};
    }
    return std::u16string(1, Identifier);
}

std::u16string SpelledOut(std::u16string_view Text)
{
    std::u16string Out;
    Out.reserve(Text.size());
    for (const char16_t C : Text)
        Out += Spelled(C);
    return Out;
}

} // namespace jex::tools
