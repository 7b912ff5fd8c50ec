// Commas, full stops, apostrophes and colons told apart by where they stand on the
// line, on their own and through jexocr read.
#include "Fixtures.h"
#include "MarkGlyphs.h"
#include "MarkHeights.h"

using namespace jex::tooltest;

TEST(MarkHeights, MarksArePlacedByTheirHeightOnTheLine)
{
    // A line from row 0 (ascenders) to row 12 (descenders), its baseline at row 9.
    const Mark Tall{{0, 0, 4, 9}, u'l'};
    const Mark Low{{10, 5, 14, 12}, u'p'};
    const Mark A{{16, 5, 20, 9}, u'a'}, B{{22, 0, 26, 9}, u'b'};
    const rtl::TRect High{6, 0, 6, 2}, Foot{6, 8, 6, 11}, Middle{6, 5, 6, 7};
    const rtl::TRect OnBaseline{6, 4, 6, 9}, BelowBaseline{6, 4, 6, 11};
    const jex::reader::MarksHeld All{true, true, true};
    struct Case {
        const char* What;
        std::vector<Mark> Glyphs;
        jex::reader::MarksHeld Held;
        std::u16string Want;
    };
    const std::vector<Case> Cases = {
        {"comma at the top", {Tall, {High, u','}, Low}, All, u"l'p"},
        {"full stop at the top", {Tall, {High, u'.'}, Low}, All, u"l'p"},
        {"apostrophe at the foot", {Tall, {Foot, u'\''}, Low}, All, u"l,p"},
        {"comma at the foot", {Tall, {Foot, u','}, Low}, All, u"l,p"},
        {"full stop at the foot", {Tall, {Foot, u'.'}, Low}, All, u"l.p"},
        {"apostrophe at the top", {Tall, {High, u'\''}, Low}, All, u"l'p"},
        // Only into marks the library holds.
        {"no commas", {Tall, {Foot, u'\''}, Low}, {false, true, true}, u"l'p"},
        {"no apostrophes", {Tall, {High, u','}, Low}, {true, false, true}, u"l,p"},
        {"midway", {Tall, {Middle, u','}, {{10, 3, 14, 12}, u'p'}}, All, u"l,p"},
        // Alone on its line a mark is both at the top and at the foot.
        {"alone", {{High, u','}}, All, u","},
        {"other glyphs", {Tall, {{6, 0, 8, 2}, u'^'}, Low}, All, u"l^p"},
        {"semicolon on the baseline", {Tall, {OnBaseline, u';'}, Low, A, B}, All, u"l:pab"},
        {"semicolon below the baseline", {Tall, {BelowBaseline, u';'}, Low, A, B}, All, u"l;pab"},
        {"no colons", {Tall, {OnBaseline, u';'}, Low, A, B}, {true, true, false}, u"l;pab"},
        // Three letters must agree on a baseline.
        {"no baseline", {Tall, {OnBaseline, u';'}, Low, A}, All, u"l;pa"},
        {"no glyphs", {}, All, u""},
        // A full stop 2 rows above the baseline (more than an eighth of the
        // 9 rows up to the top) that touches a letter is a speck of it; one
        // row above, or with a blank column on either side, it stays.
        {"speck", {Tall, {{5, 6, 5, 7}, u'.'}, A, B}, All, u"lab"},
        {"speck before a letter", {A, {{21, 6, 21, 7}, u'.'}, {{22, 0, 26, 9}, u'b'}, Tall}, All, u"abl"},
        {"a row above the baseline", {Tall, {{5, 7, 5, 8}, u'.'}, A, B}, All, u"l.ab"},
        {"apart from letters", {Tall, {{6, 6, 6, 7}, u'.'}, A, B}, All, u"l.ab"},
    };
    for (const auto& C : Cases) {
        auto Glyphs = C.Glyphs;
        jex::reader::PlaceMarksByHeight(Glyphs, C.Held);
        EXPECT_EQ(Spelled(Glyphs), C.Want) << C.What;
    }
}

TEST(MarkHeights, ReadFromSmallTextWithTheBuiltInLibrary)
{
    TempDir Dir;
    // At 12 pixels the apostrophe and the comma are the same stroke. (So,
    // drawn with light hinting, are a dotted i and an l: the text has no l.)
    const std::string Text = "we'd go, they're here.\n";
    WriteFileText(Dir.File("page.txt"), Text);
    const std::string Page = Dir.File("page.png");
    ASSERT_EQ(RunTool({"render", "DejaVu Sans", "--size", "12", "--text-file", Dir.File("page.txt"), "-o", Page})
                  .Status,
              0);
    EXPECT_EQ(RunTool({"read", Page}).Out, Text);
}
