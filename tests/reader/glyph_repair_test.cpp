// Poor glyphs read again by cutting them into trained glyphs: letters that
// touch in a row come apart, good glyphs and the budget are respected.
#include "Fixtures.h"
#include "GlyphRepair.h"

using namespace jex;
using namespace jex::tooltest;

namespace {

// Joins the letters of the Word-th word of Line of a DrawBlocks page, a
// "LOT", by one-cell strokes: L to O along the foot, O to T along the top.
void JoinLot(Bitmap& B, int Line, int Word)
{
    constexpr int Scale = 3, Margin = 4, LineStep = 10, WordStep = 23;
    auto Fill = [&](int Cell, int Row) {
        const int Y0 = (Margin + Line * LineStep + Row) * Scale, X0 = (Margin + Word * WordStep + Cell) * Scale;
        for (int Y = 0; Y < Scale; ++Y)
            for (int X = 0; X < Scale; ++X)
                B.Ink[size_t(Y0 + Y) * size_t(B.W) + size_t(X0 + X)] = 1;
    };
    Fill(5, 6);
    Fill(6, 6);
    Fill(10, 0);
    Fill(11, 0);
}

Bitmap TouchingLot()
{
    Bitmap B = DrawBlocks({"LOT"});
    JoinLot(B, 0, 0);
    return B;
}

// An engine with the block library, its glyphs' characters, and Page
// binarised and located as a reading pass leaves it.
class BlockEngine {
public:
    explicit BlockEngine(const Bitmap& Page) : Image(ToImage(Page))
    {
        Ocr.LoadFromFile(TrainBlockLibrary(Dir));
        for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I)
            Characters.push_back(Ocr.GetGlyph(I)->Identifier);
        Ocr.SetImage(Image.get());
        Ocr.Threshold();
        Ocr.SetGlyphColor(Ocr.GlyphColor());
        Ocr.LocateGlyphs();
    }
    ~BlockEngine() { Ocr.SetImage(nullptr); }
    BlockEngine(const BlockEngine&) = delete;
    BlockEngine& operator=(const BlockEngine&) = delete;

    TempDir Dir;
    TjexOCR Ocr;
    std::vector<char16_t> Characters;

private:
    std::unique_ptr<TjexImage> Image;
};

std::u16string Read(const std::vector<jex::reader::GlyphResult>& Glyphs)
{
    std::u16string Out;
    for (const auto& G : Glyphs)
        Out += G.Character;
    return Out;
}

} // namespace

TEST(GlyphRepair, PoorGlyphsAreCutIntoTrainedGlyphs)
{
    BlockEngine E(TouchingLot());
    ASSERT_EQ(E.Ocr.Error(), EC_OK);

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
        // The parts' summed error (7.3 over the 51 columns) must be under
        // half the glyph's: from an error of 0.2876 on.
        {"parts at under half the error", 0.30f, jex::reader::RepairBudget, u"LOT"},
        {"parts at over half the error", 0.27f, jex::reader::RepairBudget, u"L"},
        {"no budget left", 0.5f, 0, u"L"},
    };
    for (const auto& C : Cases) {
        std::vector<jex::reader::GlyphResult> Glyphs{Whole};
        Glyphs[0].Error = C.Error;
        int64_t Budget = C.Budget;
        jex::reader::RepairPoorGlyphs(E.Ocr, E.Characters, Glyphs, Budget);
        EXPECT_EQ(Read(Glyphs), C.Want) << C.What;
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
}

TEST(GlyphRepair, TouchingLettersReadThroughTheTool)
{
    TempDir Dir;
    const std::string Library = TrainBlockLibrary(Dir), Page = Dir.File("touching.png");
    WritePage(TouchingLot(), Page);
    EXPECT_EQ(RunTool({"read", "-l", Library, Page}).Out, "LOT\n");
}

TEST(GlyphRepair, ThePagesBudgetGrowsWithItsGlyphs)
{
    // Cutting a touching "LOT" apart at this scale spends some 870 matches:
    // the page's fixed budget pays for one, and the second is paid by the
    // good glyphs of the lines below at six matches each (1000 + 6 * 137),
    // not by a line of them. Two words of letters apart keep the first line
    // from counting as set tight, where fewer matches part the runs.
    TempDir Dir;
    const std::string Library = TrainBlockLibrary(Dir), Page = Dir.File("page.png");
    const std::string Good = "XEH XEH XEH XEH XEH";
    struct Case {
        size_t GoodLines;
        bool BothRead;
    };
    for (const Case C : {Case{9, true}, Case{1, false}}) {
        std::vector<std::string> Lines{"LOT LOT XEH XEH"};
        Lines.insert(Lines.end(), C.GoodLines, Good);
        Bitmap B = DrawBlocks(Lines);
        JoinLot(B, 0, 0);
        JoinLot(B, 0, 1);
        WritePage(B, Page);
        const auto R = RunTool({"read", "-l", Library, Page});
        ASSERT_EQ(R.Status, 0) << R.Err;
        const std::string First = R.Out.substr(0, R.Out.find('\n'));
        EXPECT_EQ(First == "LOT LOT XEH XEH", C.BothRead) << C.GoodLines << " lines below: " << First;
        EXPECT_EQ(First.substr(0, 4), "LOT ") << C.GoodLines;
    }
}

TEST(GlyphRepair, PartsThatACutLeftAreJoinedWhereTheWholeMatchesWell)
{
    // "H" and then "LO" with the O touching the L's foot: each read as a
    // good left part and a rest beside it, as the engine's cut leaves them.
    Bitmap B = DrawBlocks({"H LO"});
    constexpr int Scale = 3, Margin = 4;
    for (int Y = 0; Y < Scale; ++Y)
        for (int X = 0; X < Scale; ++X)
            B.Ink[size_t((Margin + 6) * Scale + Y) * size_t(B.W) + size_t((Margin + 16) * Scale + X)] = 1;
    BlockEngine E(B);
    ASSERT_EQ(E.Ocr.Error(), EC_OK);
    const int32_t Top = Margin * Scale, Bottom = (Margin + 7) * Scale - 1;
    auto Cell = [&](int C) { return (Margin + C) * Scale; };
    auto Part = [&](int From, int To, char16_t Character, float Error) {
        jex::reader::GlyphResult G;
        G.Rect = TRect{Cell(From), Top, Cell(To) - 1, Bottom};
        G.GlyphIndex = 0;
        G.Character = Character;
        G.Error = Error;
        return G;
    };
    struct Case {
        const char* What;
        std::vector<jex::reader::GlyphResult> Glyphs;
        int64_t Budget;
        std::u16string Want;
    };
    const std::vector<Case> Cases = {
        {"a poor rest is joined back", {Part(0, 2, u'l', 0.0f), Part(2, 5, u'T', 0.5f)}, 1000, u"H"},
        // Parts that match well are the engine's to decide: a match a tenth
        // of the pattern off is good, a little more is poor.
        {"a good rest stays", {Part(0, 2, u'l', 0.0f), Part(2, 5, u'T', 0.05f)}, 1000, u"lT"},
        {"a rest at 0.1 stays", {Part(0, 2, u'l', 0.0f), Part(2, 5, u'T', 0.1f)}, 1000, u"lT"},
        {"a rest just over 0.1 is poor", {Part(0, 2, u'l', 0.0f), Part(2, 5, u'T', 0.11f)}, 1000, u"H"},
        {"no budget left", {Part(0, 2, u'l', 0.0f), Part(2, 5, u'T', 0.5f)}, 0, u"lT"},
        // No trained glyph fits the two letters together.
        {"two letters stay two", {Part(6, 11, u'L', 0.0f), Part(11, 17, u'O', 0.5f)}, 1000, u"LO"},
    };
    for (const auto& C : Cases) {
        std::vector<jex::reader::GlyphResult> Glyphs = C.Glyphs;
        Glyphs[0].SpaceBefore = true;
        int64_t Budget = C.Budget;
        jex::reader::RepairPoorGlyphs(E.Ocr, E.Characters, Glyphs, Budget);
        EXPECT_EQ(Read(Glyphs), C.Want) << C.What;
        EXPECT_TRUE(Glyphs[0].SpaceBefore) << C.What;
        if (Glyphs.size() == 1) {
            EXPECT_EQ(Glyphs[0].Rect.Left, C.Glyphs.front().Rect.Left) << C.What;
            EXPECT_EQ(Glyphs[0].Rect.Right, C.Glyphs.back().Rect.Right) << C.What;
            EXPECT_LE(Glyphs[0].Error, jex::reader::PoorError) << C.What;
        }
    }
}
