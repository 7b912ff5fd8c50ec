// Commas, full stops and apostrophes told apart by where they stand on the
// line, on their own and through jexocr read.
#include "Fixtures.h"
#include "MarkHeights.h"

#include "rtl/Types.h"

using namespace jex::tooltest;

namespace {

struct Mark {
    rtl::TRect Rect;
    char16_t Character = 0;
};

std::u16string Spelled(const std::vector<Mark>& Glyphs)
{
    std::u16string S;
    for (const auto& G : Glyphs)
        S += G.Character;
    return S;
}

} // namespace

TEST(MarkHeights, StrokesArePlacedByTheirHeightOnTheLine)
{
    // A line from row 0 (ascenders) to row 12 (baseline at 9, descenders to 12).
    const Mark Tall{{0, 0, 4, 9}, u'l'};
    const Mark Low{{10, 5, 14, 12}, u'p'};
    const rtl::TRect High{6, 0, 6, 2}, Foot{6, 8, 6, 11}, Middle{6, 5, 6, 7};
    struct Case {
        const char* What;
        std::vector<Mark> Glyphs;
        bool Commas;
        std::u16string Want;
    };
    const std::vector<Case> Cases = {
        {"comma at the top", {Tall, {High, u','}, Low}, true, u"l'p"},
        {"full stop at the top", {Tall, {High, u'.'}, Low}, true, u"l'p"},
        {"apostrophe at the foot", {Tall, {Foot, u'\''}, Low}, true, u"l,p"},
        {"comma at the foot", {Tall, {Foot, u','}, Low}, true, u"l,p"},
        {"full stop at the foot", {Tall, {Foot, u'.'}, Low}, true, u"l.p"},
        {"apostrophe at the top", {Tall, {High, u'\''}, Low}, true, u"l'p"},
        // Without commas in the library an apostrophe stays one.
        {"no commas", {Tall, {Foot, u'\''}, Low}, false, u"l'p"},
        {"midway", {Tall, {Middle, u','}, {{10, 3, 14, 12}, u'p'}}, true, u"l,p"},
        // Alone on its line a mark is both at the top and at the foot.
        {"alone", {{High, u','}}, true, u","},
        {"other glyphs", {Tall, {{6, 0, 8, 2}, u'^'}, Low}, true, u"l^p"},
        {"no glyphs", {}, true, u""},
    };
    for (const auto& C : Cases) {
        auto Glyphs = C.Glyphs;
        jex::tools::PlaceMarksByHeight(Glyphs, C.Commas);
        EXPECT_EQ(Spelled(Glyphs), C.Want) << C.What;
    }
}

TEST(MarkHeights, ReadFromSmallTextWithTheBuiltInLibrary)
{
    TempDir Dir;
    // At 12 pixels the apostrophe and the comma are the same stroke.
    const std::string Text = "we'll go, they're here.\n";
    WriteFileText(Dir.File("page.txt"), Text);
    const std::string Page = Dir.File("page.png");
    ASSERT_EQ(RunTool({"render", "DejaVu Sans", "--size", "12", "--text-file", Dir.File("page.txt"), "-o", Page})
                  .Status,
              0);
    EXPECT_EQ(RunTool({"read", Page}).Out, Text);
}
