// The pair tables: code = FirstPairCode + index of the first character * 68 +
// index of the second; then FirstBracketPairCode + opener * 62 + letter or
// digit, and after those 4 * 62 codes, letter or digit * 4 + closer.
#include "GlyphPairs.h"

namespace jex::reader {

namespace {

constexpr size_t N = PairAlphabet.size();
constexpr size_t Alnum = PairAlphanumerics.size();
constexpr size_t Brackets = PairOpeners.size(); // as many closers
static_assert(PairClosers.size() == Brackets);
// The second table ends well inside the Private Use Area.
static_assert(FirstBracketPairCode + 2 * Brackets * Alnum <= 0xF8FF);

std::optional<size_t> IndexIn(std::u16string_view Set, char32_t C)
{
    if (C > 0xFFFF)
        return std::nullopt;
    const size_t I = Set.find(char16_t(C));
    if (I == std::u16string_view::npos)
        return std::nullopt;
    return I;
}

} // namespace

std::optional<char16_t> PairCode(char32_t First, char32_t Second)
{
    if (const auto A = IndexIn(PairAlphabet, First), B = IndexIn(PairAlphabet, Second); A && B)
        return char16_t(FirstPairCode + *A * N + *B);
    if (const auto A = IndexIn(PairOpeners, First), B = IndexIn(PairAlphanumerics, Second); A && B)
        return char16_t(FirstBracketPairCode + *A * Alnum + *B);
    if (const auto A = IndexIn(PairAlphanumerics, First), B = IndexIn(PairClosers, Second); A && B)
        return char16_t(FirstBracketPairCode + Brackets * Alnum + *A * Brackets + *B);
    return std::nullopt;
}

std::u16string Spelled(char16_t Identifier)
{
    if (Identifier == 0)
        return {};
    if (Identifier >= FirstPairCode && size_t(Identifier - FirstPairCode) < N * N) {
        const size_t I = size_t(Identifier - FirstPairCode);
        return {PairAlphabet[I / N], PairAlphabet[I % N]};
    }
    if (Identifier >= FirstBracketPairCode) {
        const size_t I = size_t(Identifier - FirstBracketPairCode);
        if (I < Brackets * Alnum)
            return {PairOpeners[I / Alnum], PairAlphanumerics[I % Alnum]};
        if (I < 2 * Brackets * Alnum) {
            const size_t J = I - Brackets * Alnum;
            return {PairAlphanumerics[J / Brackets], PairClosers[J % Brackets]};
        }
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

} // namespace jex::reader
