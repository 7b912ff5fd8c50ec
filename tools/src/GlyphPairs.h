// Touching pairs trained as one glyph. Small or serif text joins letters ("rt",
// "fi") into one glyph that no cut can part; such a pair is trained under a
// code of its own, from a fixed table in the Private Use Area, and read back
// as its two characters. The table never changes: libraries store the codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jex::tools {

// Every ordered pair of these characters has a code: letters and digits, and
// the punctuation that small text joins to them.
inline constexpr std::u16string_view PairAlphabet =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,;:'-";
inline constexpr char16_t FirstPairCode = 0xE000;

// The code of the pair First, Second; none when either is outside the alphabet.
std::optional<char16_t> PairCode(char32_t First, char32_t Second);

// A glyph's identifier as text: a pair code's two characters, any other
// character itself, nothing for 0.
std::u16string Spelled(char16_t Identifier);

// Text with every pair code spelled out.
std::u16string SpelledOut(std::u16string_view Text);

} // namespace jex::tools
