// Poor glyphs read again by cutting them into trained glyphs: letters that
// touch in a row come apart, good glyphs and the budget are respected.
#include "Fixtures.h"
#include "GlyphRepair.h"

using namespace jex;
using namespace jex::tooltest;

namespace {

// "LOT" with the letters joined by one-cell strokes: L to O along the foot,
// O to T along the top.
Bitmap TouchingLot()
{
    Bitmap B = DrawBlocks({"LOT"});
    constexpr int Scale = 3, Margin = 4;
    auto Fill = [&](int Cell, int Row) {
        for (int Y = 0; Y < Scale; ++Y)
            for (int X = 0; X < Scale; ++X)
                B.Ink[size_t((Margin + Row) * Scale + Y) * size_t(B.W) + size_t((Margin + Cell) * Scale + X)] = 1;
    };
    Fill(5, 6);
    Fill(6, 6);
    Fill(10, 0);
    Fill(11, 0);
    return B;
}

} // namespace

TEST(GlyphRepair, PoorGlyphsAreCutIntoTrainedGlyphs)
{
    TempDir Dir;
    const std::string Library = TrainBlockLibrary(Dir);
    TjexOCR Ocr;
    Ocr.LoadFromFile(Library);
    ASSERT_EQ(Ocr.Error(), EC_OK);
    std::vector<char16_t> Characters;
    for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I)
        Characters.push_back(Ocr.GetGlyph(I)->Identifier);
    const auto Image = ToImage(TouchingLot());
    Ocr.SetImage(Image.get());
    Ocr.Threshold();
    Ocr.SetGlyphColor(Ocr.GlyphColor());
    Ocr.LocateGlyphs();

    // The three letters as one glyph: 17 cells wide, 7 high, from cell 4.
    jex::reader::GlyphResult Whole;
    Whole.Rect = TRect{12, 12, 12 + 17 * 3 - 1, 12 + 7 * 3 - 1};
    Whole.GlyphIndex = 0;
    Whole.Character = u'L';
    Whole.SpaceBefore = true;
    struct Case {
        const char* What;
        float Error;
        int64_t Budget;
        std::u16string Want;
    };
    const std::vector<Case> Cases = {
        {"a poor glyph comes apart", 0.5f, jex::reader::RepairBudget, u"LOT"},
        {"a good glyph stays", jex::reader::PoorError, jex::reader::RepairBudget, u"L"},
        {"no budget left", 0.5f, 0, u"L"},
    };
    for (const auto& C : Cases) {
        std::vector<jex::reader::GlyphResult> Glyphs{Whole};
        Glyphs[0].Error = C.Error;
        int64_t Budget = C.Budget;
        jex::reader::RepairPoorGlyphs(Ocr, Characters, Glyphs, Budget);
        std::u16string Read;
        for (const auto& G : Glyphs)
            Read += G.Character;
        EXPECT_EQ(Read, C.Want) << C.What;
        EXPECT_TRUE(Glyphs[0].SpaceBefore) << C.What;
        EXPECT_LE(Budget, C.Budget) << C.What;
        if (Glyphs.size() == 3) {
            // The parts cover the glyph, left to right, and each matches far
            // better than the whole did (a joint's half is no trained ink).
            EXPECT_EQ(Glyphs.front().Rect.Left, Whole.Rect.Left);
            EXPECT_EQ(Glyphs.back().Rect.Right, Whole.Rect.Right);
            for (size_t I = 1; I < Glyphs.size(); ++I)
                EXPECT_EQ(Glyphs[I].Rect.Left, Glyphs[I - 1].Rect.Right + 1);
            for (const auto& G : Glyphs)
                EXPECT_LT(G.Error, 0.25f);
            EXPECT_FALSE(Glyphs[1].SpaceBefore);
        }
    }
    Ocr.SetImage(nullptr);
}

TEST(GlyphRepair, TouchingLettersReadThroughTheTool)
{
    TempDir Dir;
    const std::string Library = TrainBlockLibrary(Dir), Page = Dir.File("touching.png");
    WritePage(TouchingLot(), Page);
    EXPECT_EQ(RunTool({"read", "-l", Library, Page}).Out, "LOT\n");
}
