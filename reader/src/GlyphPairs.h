// Touching pairs trained as one glyph. Small or serif text joins letters ("rt",
// "fi") into one glyph that no cut can part; such a pair is trained under a
// code of its own, from fixed tables in the Private Use Area, and read back
// as its two characters. The tables never change: libraries store the codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jex::reader {

// Every ordered pair of these characters has a code: letters and digits, and
// the punctuation that small text joins to them.
inline constexpr std::u16string_view PairAlphabet =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,;:'-";
inline constexpr char16_t FirstPairCode = 0xE000;

// A second table, after the first: an opening bracket or a slash before a
// letter or digit, and a letter or digit before a closing bracket or a slash
// ("(a", "b)", "0/"), which serif text joins as well.
inline constexpr std::u16string_view PairOpeners = u"([{/";
inline constexpr std::u16string_view PairClosers = u")]}/";
inline constexpr std::u16string_view PairAlphanumerics = PairAlphabet.substr(0, 62);
inline constexpr char16_t FirstBracketPairCode = char16_t(FirstPairCode + PairAlphabet.size() * PairAlphabet.size());

// Every character that some pair holds.
inline constexpr std::u16string_view PairCharacters =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,;:'-([{/)]}";

// The code of the pair First, Second; none when no table holds the pair.
std::optional<char16_t> PairCode(char32_t First, char32_t Second);

// A glyph's identifier as text: a pair code's two characters, any other
// character itself, nothing for 0.
std::u16string Spelled(char16_t Identifier);

// Text with every pair code spelled out.
std::u16string SpelledOut(std::u16string_view Text);

} // namespace jex::reader
