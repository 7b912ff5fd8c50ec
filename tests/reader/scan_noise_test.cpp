// Noisy scans: their blur undone, the levels offered between the strokes'
// core and the ground, the level chosen by the match errors of a sample of
// lines, and scan-like copies of groff pages (turned, blurred, grainy) read
// through the tool.
#include "Fixtures.h"
#include "GreyImage.h"
#include "LevelChoice.h"
#include "ScanNoise.h"

#include <algorithm>
#include <map>

using namespace jex::tooltest;
using jex::TjexImage;
using jex::reader::GreyImage;
using rtl::TRect;

namespace {

// A page whose every row holds Profile, the rest of the row ground (250).
GreyImage Columns(const std::vector<uint8_t>& Profile)
{
    GreyImage G(40, 8, 250);
    for (int32_t Y = 0; Y < G.Height; ++Y)
        for (size_t X = 0; X < Profile.size(); ++X)
            G.At(int32_t(10 + X), Y) = Profile[X];
    return G;
}

TEST(ScanNoise, SharpeningBringsBackWhatTheBlurTook)
{
    // A one-pixel hairline and a stroke's edge as a blur of about a pixel
    // leaves them: the hairline a light grey, the edge spread over 4 pixels.
    const std::vector<uint8_t> Hairline = {250, 240, 195, 140, 195, 240, 250};
    const std::vector<uint8_t> Edge = {250, 235, 190, 125, 60, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const GreyImage Line = jex::reader::Sharpened(Columns(Hairline));
    const GreyImage Step = jex::reader::Sharpened(Columns(Edge));
    ASSERT_EQ(Line.Width, 40);
    ASSERT_EQ(Line.Height, 8);
    for (const int32_t Y : {0, 4, 7}) {
        // Darker than any level under the ground's half way finds it blurred.
        EXPECT_LT(int(Line.At(13, Y)), 90) << Y;
        // The ground beside it stays light, and far from it untouched.
        EXPECT_GE(int(Line.At(11, Y)), 230) << Y;
        EXPECT_EQ(int(Line.At(30, Y)), 250) << Y;
        // The edge is steeper about its middle grey, which stays.
        EXPECT_GE(int(Step.At(12, Y)), 200) << Y;
        EXPECT_EQ(int(Step.At(13, Y)), 125) << Y;
        EXPECT_LE(int(Step.At(14, Y)), 50) << Y;
        EXPECT_EQ(int(Step.At(16, Y)), 0) << Y;
    }
    // A flat page stays as it was, and so does an empty one.
    const GreyImage Flat(30, 20, 200);
    EXPECT_EQ(jex::reader::Sharpened(Flat).Pixels, Flat.Pixels);
    EXPECT_TRUE(jex::reader::Sharpened(GreyImage()).Pixels.empty());
}

// A page of Ground holding Count pixels of each grey of Ink.
GreyImage PageOf(uint8_t Ground, const std::vector<std::pair<uint8_t, int>>& Ink)
{
    GreyImage G(100, 100, Ground);
    size_t I = 0;
    for (const auto& [Grey, Count] : Ink)
        for (int N = 0; N < Count; ++N)
            G.Pixels[I++] = Grey;
    return G;
}

TEST(ScanNoise, LevelsLieBetweenTheStrokesCoreAndTheGround)
{
    struct Case {
        const char* Name;
        GreyImage Page;
        uint8_t Ground, Otsu;
        std::vector<uint8_t> Want;
    };
    const std::vector<Case> Cases = {
        // The darkest tenth of the ink is at 40: 40 + 212 x 0.3 ... 0.7.
        {"a scan", PageOf(252, {{40, 100}, {120, 900}}), 252, 180, {103, 124, 146, 167, 188}},
        // The lighter levels lie above Otsu's: the blur of a hairline does.
        {"a faint print", PageOf(250, {{150, 1000}}), 250, 200, {180, 190, 200, 210, 220}},
        // A core just under the ground leaves fewer levels, none of them the ground.
        {"ink a few greys from the ground", PageOf(12, {{8, 1000}}), 12, 10, {9, 10}},
        {"no ink under Otsu's level", PageOf(250, {{230, 1000}}), 250, 200, {}},
        {"a ground darker than the level", PageOf(100, {{40, 1000}}), 100, 120, {}},
    };
    for (const auto& C : Cases) {
        const auto Levels = jex::reader::StrokeLevelsOf(C.Page, C.Ground, C.Otsu);
        EXPECT_EQ(Levels, C.Want) << C.Name;
        EXPECT_TRUE(std::is_sorted(Levels.begin(), Levels.end())) << C.Name;
        for (const uint8_t L : Levels)
            EXPECT_LT(L, C.Ground) << C.Name;
    }
}

// A page of ground 250 with a stem of black three columns wide (columns 10
// to 12, rows 4 to 15) and a line one row high (row 9) of the given grey from
// column From to 29: beside the stem where From is 13.
GreyImage StemAndLine(uint8_t Grey, int32_t From)
{
    GreyImage G(40, 20, 250);
    for (int32_t Y = 4; Y < 16; ++Y)
        for (int32_t X = 10; X < 13; ++X)
            G.At(X, Y) = 0;
    for (int32_t X = From; X < 30; ++X)
        G.At(X, 9) = Grey;
    return G;
}

TEST(ScanNoise, HairlinesThatJoinAStrokeAreDarkened)
{
    // Core 0, ground 250: a centre lies at 125 to 150, its pixels two away
    // at least 100 lighter.
    struct Case {
        const char* Name;
        GreyImage Page;
        uint8_t Want; // row 9, column 20, after
    };
    GreyImage TwoRows = StemAndLine(140, 13);
    for (int32_t X = 13; X < 30; ++X)
        TwoRows.At(X, 10) = 140;
    GreyImage Edged = StemAndLine(250, 30);
    for (int32_t Y = 4; Y < 16; ++Y)
        Edged.At(13, Y) = 140; // a stem's blurred edge, not a line
    GreyImage Grained = StemAndLine(140, 13);
    Grained.At(20, 7) = 200; // grain two rows above: not 100 lighter
    const std::vector<Case> Cases = {
        {"a hairline from the stem", StemAndLine(140, 13), 0},
        {"at the middle of the way", StemAndLine(125, 13), 0},
        {"just darker than the middle: a stroke's own", StemAndLine(124, 13), 124},
        {"at 0.6 of the way", StemAndLine(150, 13), 0},
        {"lighter than 0.6 of the way", StemAndLine(151, 13), 151},
        {"a line two rows high", std::move(TwoRows), 0},
        {"a line apart from every stroke", StemAndLine(140, 16), 140},
        {"a line whose ground is not lighter two rows away", std::move(Grained), 140},
    };
    for (const auto& C : Cases) {
        GreyImage Page = C.Page;
        jex::reader::DarkenHairlines(Page, 250, 200);
        EXPECT_EQ(int(Page.At(20, 9)), int(C.Want)) << C.Name;
        // Nothing but the line's own pixels changes.
        for (int32_t Y = 0; Y < Page.Height; ++Y)
            for (int32_t X = 0; X < Page.Width; ++X)
                if (Y < 9 || Y > 10 || X < 13) {
                    EXPECT_EQ(Page.At(X, Y), C.Page.At(X, Y)) << C.Name << " at " << X << "," << Y;
                }
    }
    // A stem's edge is no line across it; a page whose Otsu level leaves no
    // ink, or whose ground is no lighter than that level, keeps its greys.
    GreyImage Page = Edged;
    jex::reader::DarkenHairlines(Page, 250, 200);
    EXPECT_EQ(Page.Pixels, Edged.Pixels);
    const GreyImage Joined = StemAndLine(140, 13);
    for (const uint8_t Otsu : {uint8_t(0), uint8_t(250)}) {
        Page = Joined;
        jex::reader::DarkenHairlines(Page, 250, Otsu);
        EXPECT_EQ(Page.Pixels, Joined.Pixels) << int(Otsu);
    }
    GreyImage Empty;
    jex::reader::DarkenHairlines(Empty, 250, 200);
    EXPECT_TRUE(Empty.Pixels.empty());
}

TEST(ScanNoise, CracksAcrossARowAreClosed)
{
    // A page of ground 250 with a black bar three rows high (rows 8 to 10,
    // columns 5 to 34) whose column 20, and Columns more, are Grey.
    const auto Cracked = [](uint8_t Grey, int32_t Columns = 0) {
        GreyImage G(40, 20, 250);
        for (int32_t Y = 8; Y < 11; ++Y)
            for (int32_t X = 5; X < 35; ++X)
                G.At(X, Y) = X >= 20 && X <= 20 + Columns ? Grey : 0;
        return G;
    };
    // The stem of StemAndLine and another stroke a column from its right
    // edge, the column between them Grey.
    const auto Gapped = [](uint8_t Grey) {
        GreyImage G = StemAndLine(250, 30);
        for (int32_t Y = 4; Y < 16; ++Y)
            G.At(13, Y) = Grey, G.At(14, Y) = 0;
        return G;
    };
    // Two bars, rows 6 and 7 and rows 9 and 10, with row 8 between them
    // Grey: its pixels lie between two of the strokes' on their column only.
    const auto Between = [](uint8_t Grey) {
        GreyImage G(40, 20, 250);
        for (int32_t Y = 6; Y < 11; ++Y)
            for (int32_t X = 5; X < 35; ++X)
                G.At(X, Y) = Y == 8 ? Grey : 0;
        return G;
    };
    struct Case {
        const char* Name;
        GreyImage Page;
        int32_t X, Y;
        uint8_t Want;
    };
    const std::vector<Case> Cases = {
        {"a crack across the bar", Cracked(140), 20, 9, 0},
        {"its end at the bar's edge", Cracked(140), 20, 8, 0},
        {"a crack at 0.6 of the way", Cracked(150), 20, 9, 0},
        {"a crack lighter than that", Cracked(151), 20, 9, 151},
        // Two columns of it: no pixel between two of the bar's; the
        // column's middle is a centre down the column, which joins the bar.
        {"a crack two columns wide, its middle", Cracked(140, 1), 20, 9, 0},
        {"a crack two columns wide, its end", Cracked(140, 1), 20, 8, 140},
        {"a gap as dark as the band", Gapped(145), 13, 9, 0},
        {"a gap lighter than the band", Gapped(200), 13, 9, 200},
        {"a row between two bars", Between(145), 20, 8, 145},
    };
    for (const auto& C : Cases) {
        GreyImage Page = C.Page;
        jex::reader::DarkenHairlines(Page, 250, 200);
        EXPECT_EQ(int(Page.At(C.X, C.Y)), int(C.Want)) << C.Name;
    }
}

// A page of LineCount text lines, 12 rows high and 10 apart, of short
// strokes; Grainy puts a dark streak down the margin, as wide as a tenth of
// a line's ink, which joins the lines (a speck a row is a meeting of lines
// that the bands are cut at).
std::unique_ptr<TjexImage> LinesPage(int LineCount, bool Grainy = false)
{
    GreyImage G(200, 10 + 22 * LineCount, 250);
    for (int L = 0; L < LineCount; ++L)
        for (int32_t Y = 10 + 22 * L; Y < 22 + 22 * L; ++Y)
            for (int32_t X = 10; X < 190; ++X)
                if (X % 6 < 3)
                    G.At(X, Y) = 30;
    if (Grainy)
        for (int32_t Y = 0; Y < G.Height; ++Y)
            for (int32_t X = 1; X < 10; ++X)
                G.At(X, Y) = 30;
    return jex::reader::ToPaletteImage(G);
}

// A reading of Glyphs glyphs matched with Error each (a negative error: matched nothing).
jex::reader::PageResult Reading(const std::vector<float>& Errors)
{
    jex::reader::PageResult Page;
    Page.Lines.emplace_back();
    for (const float E : Errors) {
        jex::reader::GlyphResult G;
        G.GlyphIndex = E < 0 ? -1 : 0;
        G.Error = E < 0 ? 0.0f : E;
        Page.Lines.back().Glyphs.push_back(G);
    }
    return Page;
}

TEST(LevelChoice, TheLevelWhoseSampleMatchesBestReads)
{
    const auto Page = LinesPage(10);
    struct Case {
        const char* Name;
        std::vector<uint8_t> Levels;
        std::map<uint8_t, std::vector<float>> Errors; // by level; none: nothing read
        uint8_t Want;
    };
    const std::vector<Case> Cases = {
        {"the least mean error", {100, 130, 160}, {{100, {0.3f, 0.3f}}, {130, {0.1f, 0.2f}}, {160, {0.2f, 0.2f}}}, 130},
        // Broken strokes read as many small marks: a glyph that matched
        // nothing counts as error 1, so a level cannot win by losing glyphs.
        {"unmatched glyphs count fully", {100, 130}, {{100, {0.05f, -1.0f}}, {130, {0.2f, 0.2f}}}, 130},
        {"a tie goes to the lower level", {100, 130}, {{100, {0.2f}}, {130, {0.2f}}}, 100},
        {"a level that reads nothing is passed over", {100, 130}, {{130, {0.4f}}}, 130},
        {"nothing read at any level: the fallback", {100, 130}, {}, 77},
        {"one level is taken unread", {140}, {}, 140},
        {"no levels: the fallback", {}, {}, 77},
    };
    for (const auto& C : Cases) {
        std::vector<uint8_t> Read;
        const uint8_t Got = jex::reader::ChooseLevel(*Page, C.Levels, 77, [&](uint8_t L, const TRect& Rows) {
            Read.push_back(L);
            // A sample of whole lines from the middle, inside the page.
            EXPECT_GE(Rows.Top, 0) << C.Name;
            EXPECT_LE(Rows.Bottom, Page->GetHeight()) << C.Name;
            EXPECT_LT(Rows.Bottom - Rows.Top, Page->GetHeight() / 2) << C.Name;
            const auto E = C.Errors.find(L);
            return E == C.Errors.end() ? jex::reader::PageResult{} : Reading(E->second);
        });
        EXPECT_EQ(Got, C.Want) << C.Name;
        if (C.Levels.size() > 1)
            EXPECT_EQ(Read, C.Levels) << C.Name;
        else
            EXPECT_TRUE(Read.empty()) << C.Name;
    }
}

TEST(LevelChoice, AGrainyPageIsSampledInItsMiddleRowsOnly)
{
    // One band of ink from top to bottom: the sample would be the page.
    const auto Page = LinesPage(40, true);
    std::vector<TRect> Samples;
    jex::reader::ChooseLevel(*Page, {100, 130}, 77, [&](uint8_t, const TRect& Rows) {
        Samples.push_back(Rows);
        return Reading({0.2f});
    });
    ASSERT_EQ(Samples.size(), 2u);
    for (const TRect& R : Samples) {
        EXPECT_EQ(R.Bottom - R.Top, jex::reader::LevelSampleMostRows);
        EXPECT_LE(std::abs((R.Top + R.Bottom) - Page->GetHeight()), 2);
    }
}

TEST(LevelChoice, APageWithoutLinesKeepsTheFallback)
{
    const auto Blank = jex::reader::ToPaletteImage(GreyImage(50, 50, 250));
    bool Called = false;
    const uint8_t Got = jex::reader::ChooseLevel(*Blank, {100, 130}, 77, [&](uint8_t, const TRect&) {
        Called = true;
        return jex::reader::PageResult{};
    });
    EXPECT_EQ(Got, 77);
    EXPECT_FALSE(Called);
}

std::string ScanPath(const std::string& Name)
{
    return std::string(JEX_SOURCE_DIR) + "/tests/reader/scans/" + Name;
}

// Text with each run of blanks one space, none at the ends.
std::string Collapsed(const std::string& Text)
{
    std::string Out;
    for (const char C : Text) {
        const bool Blank = C == ' ' || C == '\n' || C == '\t';
        if (!Blank)
            Out += C;
        else if (!Out.empty() && Out.back() != ' ')
            Out += ' ';
    }
    while (!Out.empty() && Out.back() == ' ')
        Out.pop_back();
    return Out;
}

// Insertions, deletions and substitutions that make Read of Truth.
size_t EditDistance(const std::string& Truth, const std::string& Read)
{
    std::vector<size_t> Row(Read.size() + 1);
    for (size_t J = 0; J <= Read.size(); ++J)
        Row[J] = J;
    for (size_t I = 1; I <= Truth.size(); ++I) {
        size_t Diagonal = Row[0];
        Row[0] = I;
        for (size_t J = 1; J <= Read.size(); ++J) {
            const size_t Above = Row[J];
            Row[J] = std::min({Row[J] + 1, Row[J - 1] + 1, Diagonal + (Truth[I - 1] != Read[J - 1])});
            Diagonal = Above;
        }
    }
    return Row[Read.size()];
}

TEST(ScanLikeCopies, ReadWithinAFewCharactersOfTheirText)
{
    // Read unsharpened at one share of the way from core to ground, the
    // Nimbus Sans copies lost 10 and 2 characters, the Nimbus Roman one 68;
    // at the level the sample chose, but unsharpened, it lost 34. The
    // Liberation Serif copy, whose hairlines broke at the level chosen ("e"
    // read "c", "o" "u"), lost 81 before they were darkened; the FreeMono
    // copy, whose hyphens the grain cracked ("-" read "~" or "-:mv:"), 38
    // before the cracks across a row were closed.
    struct Case {
        const char* Page;
        const char* Text;
        const char* Family;
        const char* Size;
        size_t MostWrong;
    };
    const std::vector<Case> Cases = {
        {"groff-nimbus-sans-20-scan.png", "ferry.txt", "Nimbus Sans", "20", 8},
        {"groff-nimbus-sans-24-scan.png", "ferry.txt", "Nimbus Sans", "24", 1},
        {"groff-nimbus-roman-24-scan.png", "ferry.txt", "Nimbus Roman", "24", 27},
        {"office-liberation-serif-20-hairlines.png", "term.txt", "Liberation Serif", "20", 50},
        {"office-freemono-24-hyphens.png", "examples.txt", "FreeMono", "24", 24},
    };
    TempDir Dir;
    for (const auto& C : Cases) {
        const std::string Truth = Collapsed(ReadFileText(ScanPath(C.Text)));
        const std::string Library = Dir.File(std::string(C.Family) + C.Size + ".jexocr");
        const auto T = RunTool({"font", C.Family, "--size", C.Size, "--pairs", "-q", "-o", Library});
        ASSERT_EQ(T.Status, 0) << T.Err;
        const auto R = RunTool({"read", "-l", Library, ScanPath(C.Page)});
        ASSERT_EQ(R.Status, 0) << R.Err;
        EXPECT_LE(EditDistance(Truth, Collapsed(R.Out)), C.MostWrong) << C.Page << ":\n" << R.Out;
    }
}

} // namespace
