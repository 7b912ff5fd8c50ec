// The glyph group train and font give a character when none is asked for:
// one rule, which leaves characters outside ASCII in the catch-all group.
#include "Training.h"

#include <gtest/gtest.h>

TEST(GlyphGroups, EveryCharacterClassHasItsGroup)
{
    struct Case {
        char32_t C;
        jex::TjexGlyphGroup Group;
    };
    const Case Cases[] = {{U'0', jex::OGG_DIGITS},    {U'9', jex::OGG_DIGITS},    {U'A', jex::OGG_UPPERCASE},
                          {U'Z', jex::OGG_UPPERCASE}, {U'a', jex::OGG_LOWERCASE}, {U'z', jex::OGG_LOWERCASE},
                          {U'.', jex::OGG_SPECIAL},   {U'~', jex::OGG_SPECIAL},   {U'@', jex::OGG_SPECIAL},
                          {U'[', jex::OGG_SPECIAL},   {U'`', jex::OGG_SPECIAL},   {U'\u00e9', jex::OGG_ALL},
                          {U'\u00c4', jex::OGG_ALL},  {U'\u20ac', jex::OGG_ALL},  {U'\u00bd', jex::OGG_ALL},
                          {U'\U0001F600', jex::OGG_ALL}};
    for (const auto& C : Cases)
        EXPECT_EQ(jex::reader::GroupOf(C.C), C.Group) << uint32_t(C.C);
}
