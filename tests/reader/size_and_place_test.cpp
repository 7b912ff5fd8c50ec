// Glyphs read again by their size and place on the line: a twin of another
// size takes the character that stands where it does, within the pixels and
// the error the rule allows.
#include "Fixtures.h"
#include "LibraryFile.h"
#include "LineGlyphs.h"
#include "SheetTraining.h"
#include "SizeAndPlace.h"

using namespace jex;
using namespace jex::tooltest;

namespace {

// The library with each glyph of Character placed as given.
std::vector<uint8_t> Placed(const std::vector<uint8_t>& Library, char16_t Character, const reader::GlyphPlace& Place)
{
    TjexOCR Ocr;
    reader::LoadLibrary(Ocr, Library);
    for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I)
        if (Ocr.GetGlyph(I)->Identifier == Character)
            reader::SetPlace(*Ocr.GetGlyph(I), Place);
    return reader::LibraryBytes(Ocr);
}

// A page read with Library as the engine reads it; then, before the rule, its
// Claim-th glyph is said to be Character with Error (or, with Insert, one at
// Rect is put there, for a blob the engine passes over), and the rule reads
// the line again. Returns the line's characters.
struct Claim {
    size_t Glyph = 0;
    char16_t Character = 0;
    float Error = 0.0f;
    bool Insert = false;
    TRect Rect{};
};

std::u16string ReadAgain(const std::vector<uint8_t>& Library, const Bitmap& Page, const std::optional<Claim>& C,
                         float* ErrorOut = nullptr)
{
    TjexOCR Ocr;
    const auto Image = LocateWith(Ocr, Library, Page);
    std::vector<reader::GlyphResult> Glyphs;
    Ocr.ReadText([&](const TjexReadGlyph& G) {
        reader::GlyphResult R;
        R.Rect = G.Rect;
        R.GlyphIndex = G.GlyphIndex;
        R.Error = G.Error;
        R.Character = G.Character;
        Glyphs.push_back(R);
    });
    if (C && C->Insert && C->Glyph <= Glyphs.size()) {
        reader::GlyphResult R;
        R.Rect = C->Rect;
        Glyphs.insert(Glyphs.begin() + std::ptrdiff_t(C->Glyph), R);
    }
    if (C && C->Glyph < Glyphs.size()) {
        Glyphs[C->Glyph].Character = C->Character;
        Glyphs[C->Glyph].GlyphIndex = IndexOf(Library, C->Character);
        Glyphs[C->Glyph].Error = C->Error;
    }
    reader::SizeAndPlace Rule(Library, reader::ParseLibrary(Library, "library"));
    Rule.ReadAgain(Ocr, Glyphs);
    Ocr.SetImage(nullptr);
    std::u16string Out;
    for (const auto& G : Glyphs)
        Out += G.Character;
    if (ErrorOut && C && C->Glyph < Glyphs.size())
        *ErrorOut = Glyphs[C->Glyph].Error;
    return Out;
}

} // namespace

TEST(SizeAndPlace, ATwinReadAtAnotherSizeTakesTheCharacterThatStandsThere)
{
    // x-height 15 pixels: 'n' and 'o' 15 high, 'O' 20 and 'h' 21.
    const auto Library = ShapeLibrary("nhoO", 1);
    struct Case {
        const char* What;
        std::string Line;
        std::optional<Claim> Said;
        std::u16string Want;
    };
    const std::vector<Case> Cases = {
        {"an o read as O", "nhonh", Claim{2, u'O', 0.0f}, u"nhonh"},
        {"an O read as o", "nhOnh", Claim{2, u'o', 0.0f}, u"nhOnh"},
        {"read as it stands", "nhonhO", std::nullopt, u"nhonhO"},
        // A line without lowercase letters: its scale comes from the trained
        // places, not from tops taken for an x-height.
        {"capitals", "hOhO", Claim{1, u'o', 0.0f}, u"hOhO"},
        {"capitals read right", "hOhO", std::nullopt, u"hOhO"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ReadAgain(Library, DrawShapeLines({C.Line}, 1), C.Said), C.Want) << C.What;
}

TEST(SizeAndPlace, AnOlderLibraryWithoutPlacesReadsAsBefore)
{
    auto Library = ShapeLibrary("nhoO", 1);
    TjexOCR Ocr;
    reader::LoadLibrary(Ocr, Library);
    for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I) {
        TjexGlyph& G = *Ocr.GetGlyph(I);
        G.yPos = G.Reservedw1 = G.Reservedw2 = 0;
        G.Reserved = 0;
    }
    Library = reader::LibraryBytes(Ocr);
    EXPECT_EQ(ReadAgain(Library, DrawShapeLines({"nhonh"}, 1), Claim{2, u'O', 0.0f}), u"nhOnh");
}

TEST(SizeAndPlace, APixelOffStaysTwoPixelsOffMoves)
{
    // The 'O' said to be trained a pixel or two higher than the ring 15
    // pixels high: rounding gives a pixel, the rule needs two. Places are
    // kept to 1/256 of the x-height.
    const auto Library = ShapeLibrary("nhoO", 1);
    struct Case {
        double Top;
        std::u16string Want;
    };
    for (const auto& C : std::vector<Case>{{273 / 256.0, u"nhOnh"}, {290 / 256.0, u"nhonh"}}) {
        const auto Moved = Placed(Library, u'O', {C.Top, 0.0, 15.0});
        EXPECT_EQ(ReadAgain(Moved, DrawShapeLines({"nhonh"}, 1), Claim{2, u'O', 0.0f}), C.Want) << C.Top * 15;
    }
    // At 60 pixels to the x-height the rule allows a tenth of it: 6 pixels.
    const auto Large = ShapeLibrary("nhoO", 4);
    for (const auto& C : std::vector<Case>{{279 / 256.0, u"nhOnh"}, {286 / 256.0, u"nhonh"}}) {
        const auto Moved = Placed(Large, u'O', {C.Top, 0.0, 60.0});
        EXPECT_EQ(ReadAgain(Moved, DrawShapeLines({"nhonh"}, 4), Claim{2, u'O', 0.0f}), C.Want) << C.Top * 60;
    }
}

TEST(SizeAndPlace, TheCharacterThatStandsThereMustMatchAboutAsWell)
{
    const auto Library = ShapeLibrary("nhoO", 1);
    // The round ring against the square 'o' matches with some error; the
    // rule allows so much more than the error of the character read.
    float Error = 0.0f;
    ASSERT_EQ(ReadAgain(Library, DrawShapeLines({"nh@nh"}, 1), Claim{2, u'O', 1.0f}, &Error), u"nhonh");
    const float Allowance = 0.15f;
    ASSERT_GT(Error, 0.01f);
    for (const float Off : {-0.005f, 0.005f}) {
        const std::u16string Want = Off > 0 ? u"nhonh" : u"nhOnh";
        EXPECT_EQ(ReadAgain(Library, DrawShapeLines({"nh@nh"}, 1), Claim{2, u'O', Error - Allowance + Off}), Want)
            << Off;
    }
}

TEST(SizeAndPlace, TellsApartWhatStandsFurtherApartThanItsFit)
{
    // 'n' and 'o' 15 pixels high, 'O' 20 and 'h' 21; '.' trained by none.
    const auto Library = ShapeLibrary("nhoO", 1);
    const reader::SizeAndPlace Rule(Library, reader::ParseLibrary(Library, "library"));
    EXPECT_TRUE(Rule.TellsApart(u'n', u'h'));
    EXPECT_TRUE(Rule.TellsApart(u'O', u'o'));
    EXPECT_FALSE(Rule.TellsApart(u'n', u'o'));
    EXPECT_FALSE(Rule.TellsApart(u'h', u'O'));
    EXPECT_FALSE(Rule.TellsApart(u'n', u'.'));
}

TEST(SizeAndPlace, ReadThroughTheTool)
{
    TempDir Dir;
    const std::string Sheet = Dir.File("sheet.png"), Library = Dir.File("shapes.jxl"), Page = Dir.File("page.png");
    WritePage(DrawShapeLines({"nhoO nhoO"}, 1), Sheet);
    const auto T = RunTool({"train", Sheet, "--text", "nhoO nhoO", "-o", Library});
    ASSERT_EQ(T.Status, 0) << T.Err;
    // The round ring as high as an 'o' has the shape of the 'O'.
    WritePage(DrawShapeLines({"nh@ hO"}, 1), Page);
    EXPECT_EQ(RunTool({"read", "-l", Library, "--spaces", "engine", Page}).Out, "nhO hO\n");
    EXPECT_EQ(RunTool({"read", "-l", Library, Page}).Out, "nho hO\n");
}

TEST(SizeAndPlace, ASpeckBetweenLettersThatMatchesAMarkPoorlyIsNoGlyphOfItsOwn)
{
    // Between the 'n' and the 'h' of "nhn" a column of Height pixels on the
    // baseline, a column from each (the line's x-height is 15 pixels), read
    // as a full stop with Error (the engine passes over so small a blob on
    // this page, so the test puts it among the glyphs read).
    const auto Library = ShapeLibrary("nh.", 1);
    auto Read = [&](int Height, float Error) {
        Bitmap Page = DrawShapeLines({"nhn"}, 1);
        const int Baseline = 41, Column = 28; // the n ends at 26, the h starts at 30
        for (int Y = Baseline - Height + 1; Y <= Baseline; ++Y)
            Page.Ink[size_t(Y) * size_t(Page.W) + size_t(Column)] = 1;
        const TRect Speck{Column, Baseline - Height + 1, Column, Baseline};
        return ReadAgain(Library, Page, Claim{1, u'.', Error, true, Speck});
    };
    const float SpeckError = 0.25f; // a full stop drawn whole matches better
    const double SpeckShare = 0.2;  // of the x-height: three pixels here
    const int Most = int(SpeckShare * 15);
    struct Case {
        int Height;
        float Error;
        std::u16string Want;
    };
    for (const Case& C : std::vector<Case>{
             {1, SpeckError + 0.01f, u"nhn"},
             {1, SpeckError, u"n.hn"},
             {Most, SpeckError + 0.01f, u"nhn"},
             {Most + 1, SpeckError + 0.01f, u"n.hn"},
         })
        EXPECT_EQ(Read(C.Height, C.Error), C.Want) << C.Height << " pixels at " << C.Error;
}
