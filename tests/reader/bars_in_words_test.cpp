// A bar read as 'I' inside a lowercase word, before a lowercase vowel at a
// word's start, or starting a command, is an 'l' where the library's 'I' and
// 'l' stand alike.
#include "BarLines.h"
#include "BarsInWords.h"

using namespace jex::tooltest;

TEST(BarsInWords, AnIInsideALowercaseWordIsAnL)
{
    ExpectCases({
        {{u"fuII of apIes", u"heIp"}, u"full of aples|help"},
        {{u"Ieft Iook Iunch Iast"}, u"left look lunch last"},
        {{u"\"Iook"}, u"\"look"},
        // The pronoun, capitals, and words an 'I' starts before a consonant
        // where a sentence may start stay.
        {{u"I I'm"}, u"I I'm"},
        {{u"IBM OIL IOU"}, u"IBM OIL IOU"},
        {{u"Image of India"}, u"Image of India"},
        // Commands and their options, and two letters within a line.
        {{u"In It If Is"}, u"In lt lf ls"},
        {{u"$ Is -I", u"In -s a b"}, u"$ ls -I|ln -s a b"},
        {{u"type Is to"}, u"type ls to"},
        // Touching pairs count as their two characters.
        {{u"fu#II #Ie a#uI"}, u"fu[ll] [le] a[ul]"},
        // A glyph that matched nothing is passed over.
        {{std::u16string(u"a") + char16_t(0) + u"I"}, u"aI"},
        {{}, u""},
    }, [](auto& Ls) { jex::reader::LowerBarsInWords(Ls); });
}
