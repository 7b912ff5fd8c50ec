// Word spaces in jexocr read: the word-gap rule on lines of gaps, pages in a
// proportional font read with their spaces in every format, the engine's own
// space rule kept as --spaces engine, and --scale auto.
#include "Fixtures.h"
#include "WordGaps.h"
#include "jexOCR.h"

#include <algorithm>
#include <climits>
#include <sstream>

using namespace jex::tooltest;

namespace {

struct PixDeleter {
    void operator()(PIX* P) const { pixDestroy(&P); }
};

// A rendered page as the tool reads it: 8-bit grey with a grey palette.
std::unique_ptr<jex::TjexImage> LoadGrey(const std::string& Path)
{
    std::unique_ptr<PIX, PixDeleter> P(pixRead(Path.c_str()));
    if (!P)
        return nullptr;
    std::unique_ptr<PIX, PixDeleter> G(pixConvertTo8(P.get(), 0));
    if (!G)
        return nullptr;
    const int W = int(pixGetWidth(G.get())), H = int(pixGetHeight(G.get()));
    auto Image = MakeGrey(W, H);
    for (int Y = 0; Y < H; ++Y) {
        const l_uint32* Row = pixGetData(G.get()) + size_t(Y) * size_t(pixGetWpl(G.get()));
        for (int X = 0; X < W; ++X)
            Image->GetScanLine(Y)[X] = uint8_t(GET_DATA_BYTE(Row, X));
    }
    return Image;
}

std::string Render(const TempDir& Dir, const std::string& Font, int Size, const std::string& Text)
{
    const std::string Path = Dir.File(Font + "-" + std::to_string(Size) + ".png");
    WriteFileText(Dir.File("page.txt"), Text);
    const auto R = RunTool({"render", Font, "--size", std::to_string(Size), "--text-file", Dir.File("page.txt"),
                            "-o", Path});
    EXPECT_EQ(R.Status, 0) << R.Err;
    return Path;
}

// The words of TSV word rows (level 5), line by line.
std::vector<std::vector<std::string>> TsvWords(const std::string& Tsv)
{
    std::vector<std::vector<std::string>> Lines;
    std::istringstream In(Tsv);
    for (std::string Row; std::getline(In, Row);) {
        std::vector<std::string> F;
        std::istringstream Fields(Row);
        for (std::string Field; std::getline(Fields, Field, '\t');)
            F.push_back(Field);
        if (F.size() == 12 && F[0] == "5") {
            if (F[5] == "1")
                Lines.emplace_back();
            Lines.back().push_back(F[11]);
        }
    }
    return Lines;
}

std::vector<std::vector<std::string>> TextWords(const std::string& Text)
{
    std::vector<std::vector<std::string>> Lines;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);) {
        std::istringstream Words(Line);
        Lines.emplace_back();
        for (std::string W; Words >> W;)
            Lines.back().push_back(W);
    }
    return Lines;
}

} // namespace

TEST(WordGaps, BreaksFollowEachLinesOwnGaps)
{
    struct Case {
        const char* What;
        std::vector<int32_t> Gaps;
        int32_t Height;
        int32_t From; // gaps of at least this part words
        int32_t Width = 0; // the line's median glyph width, where it matters
        double Cell = 0.0; // the page's cell, where it is monospaced
    };
    const std::vector<Case> Cases = {
        {"no gap", {}, 15, 0},
        // A single word whose one wide gap sits beside a narrow r.
        {"one word", {2, 2, 2, 3, 5, 2, 2, 3}, 15, INT_MAX},
        {"letters only", {1, 2, 1, 0, 2}, 15, INT_MAX},
        // No second cluster, but the gaps are wide for the height: "a b c".
        {"single letters", {6, 7}, 15, 6},
        // 32 pixels: letter gaps up to 6, word gaps from 10.
        {"large text", {3, 4, 14, 6, 6, 5, 5, 14, 4, 1, 3, 4, 13, 1, 2, 10, 6, 6, 6, 3, 14}, 31, 10},
        // 14 pixels: the clusters touch, letter gaps up to 3, word gaps from 4.
        {"small text", {1, 3, 2, 5, 1, 5, 2, 2, 5, 1, 1, 1, 5, 1, 1, 1, 6, 2, 1, 1, 2, 6, 2, 2, 2, 2, 2, 4, 2, 2},
         14, 4},
        // Fixed pitch: the gaps beside a full stop are wide, the words' wider.
        {"full stops", {2, 1, 14, 2, 1, 3, -4, 5, 14, 1, 1, 15, 2, 16, 2, 2, 3, 3, 14, 6, 6, 3, 15, 2, 2}, 18, 13},
        {"overlapping glyphs", {-2, 1, 12, 1, -1, 2}, 20, 12},
        // 32 pixels: the 7 beside a narrow letter clears the letter gaps by a
        // column, under a sixteenth of the height; the word gaps clear it by
        // three, over a sixteenth.
        {"a sixteenth of the height", {2, 0, 10, 1, 6, 0, 7, 2, 0}, 32, 10},
        // 12 pixels, serif: letter gaps 0 to 2, word gaps 3 and 4. The split
        // of largest variance falls between 1 and 2, too narrow to be real.
        {"small serif text", {0, 1, 0, 0, 3, 0, 1, 0, 2, 4, 0, 0, 1, 1, 0, 3, 0, 1, 1, 0, 0, 2, 3, 0, 0, 1, 0,
                              0, 4, 1, 0, 3, 0, 1, 1, 0, 0, 4, 1, 0, 1, 0, 4, 0, 0, 3, 1, 0, 3, 0, 0, 0, 1},
         12, 3},
        // Letters set tight touch at most gaps, and the word gaps shrink with
        // them. 23 pixel Nimbus Sans at letter spacing -2: letters 0 to 2
        // apart, words 3 to 5.
        {"tight sans", {0, 1, 1, 5, 0, 1, 4, 0, 1, 1, 1, 0, 5, 0, 0, 0, 1, 4, 0, 0, 0, 2, 5, 0, 1, 5, 1, 0, 0, 4,
                        0, 0, 0, 0, 5, 1, 1, 0, 0, 3},
         23, 3},
        // 21 pixel Liberation Serif at -2: the serifs join the letters, the
        // words stand 3 and 4 apart.
        {"tight serif", {0, 0, 3, 0, 0, 4, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 4, 0, 0, 0, 3, 0, 3},
         21, 3},
        // 33 pixel Noto Serif at -3: letters -2 to 1 apart, words 3 to 5,
        // under a tenth of the height.
        {"tight large serif", {0, 0, -1, 3, 0, 0, 0, 1, 3, 0, -2, 0, 0, 4, 0, 0, 0, 0, 5, 0, -1, 0, 0, 4,
                               0, 0, -1, 3, 0, 0, 0, 5, 0, -1, 0, 4, 0, 0, 5},
         33, 3},
        // Touching letters and no word gap: a 2 beside a round letter parts
        // nothing.
        {"one tight word", {0, 0, 1, 0, 2, 0, 0, 1, 0, 0, 2, 0}, 21, INT32_MAX},
        // Letters mostly apart are not set tight: the 4s beside narrow
        // letters stay inside their words.
        {"plain letter gaps", {1, 2, 1, 4, 7, 1, 2, 1, 8, 2, 1, 4, 1, 7, 2, 1, 1, 8}, 23, 7},
        // 12 px Noto Serif drawn by ImageMagick, a line 13 high: letter gaps
        // 1 and 2, word gaps 3 and 4, means 1.85 apart, under a fifth of the
        // height. Ten word gaps are a line of words.
        {"small serif line", {1, 2, 1, 3, 2, 1, 1, 4, 2, 1, 3, 1, 2, 2, 3, 1, 1, 2, 1, 3, 2, 1,
                              4, 2, 1, 1, 3, 2, 1, 2, 3, 1, 4, 2, 1, 3},
         13, 3},
        // Means 2 apart: an eighth of 16 parts words, of 17 not.
        {"words an eighth apart", {2, 2, 4, 2, 2, 4, 2, 2, 4}, 16, 4},
        {"words under an eighth apart", {2, 2, 4, 2, 2, 4, 2, 2, 4}, 17, INT32_MAX},
        // Two wide gaps are no line of words, nor are three beside five
        // letter gaps.
        {"two wide gaps", {2, 2, 4, 2, 2, 4}, 16, INT32_MAX},
        {"few letter gaps", {2, 2, 4, 2, 4, 2, 4}, 16, INT32_MAX},
        // A column beside words (16 px, Pango, lines 15 high): the one gap
        // before an option's description or an amount is not the line's word
        // gap.
        {"a column beside words", {2, 46, 1, 2, 7, 2, 5, 1, 2, 6, 0, 2, 1, 6, 2, 0, 0, 2}, 15, 5, 7},
        {"an amount in a column", {1, 2, 3, 0, 7, 0, 2, 2, 7, 3, 2, 7, 2, 2, 2, 52, 2, 3, 3, 2}, 15, 7, 8},
        {"a column beside fixed pitch", {5, 94, 3, 3, 2, 12, 3, 13, 3, 3, 12, 3, 4, 3, 3, 13, 4, 4, 2, 4}, 15, 12, 7},
        // The word gaps of a fixed-pitch line, a glyph wide, are no column,
        // though more gaps beside its marks stand apart below them.
        {"marks in fixed pitch", {1, 1, 3, 9, 1, 1, 8, 3, 1, 1, 9, 1, 3, 1, 1, 3, 1, 3, 1, 9, 1, 1}, 12, 8, 8},
        // A thin face at 10 px: word gaps two glyphs wide, but only twice the
        // gaps beside its marks.
        {"a thin fixed-pitch face", {1, 1, 3, 8, 1, 1, 8, 3, 1, 1, 8, 1, 4, 1, 1, 3, 1, 3, 1, 8, 1, 1}, 8, 8, 4},
        // A monospaced list (pitch 9, glyphs 7 wide): a single space beside
        // two columns of figures. Without the page's cell the columns alone
        // part words; a line whose glyphs are not about a cell wide (a
        // heading in another face) keeps its own split.
        {"a list in fixed pitch", {2, 1, 2, 1, 10, 2, 1, 2, 1, 2, 45, 2, 36, 2, 1, 2}, 14, 10, 7, 7.0},
        {"a list without its cell", {2, 1, 2, 1, 10, 2, 1, 2, 1, 2, 45, 2, 36, 2, 1, 2}, 14, 36, 7},
        {"a list in a wider face", {2, 1, 2, 1, 10, 2, 1, 2, 1, 2, 45, 2, 36, 2, 1, 2}, 14, 36, 10, 7.0},
        {"extreme values", {INT32_MIN, INT32_MAX, 0}, 0, INT32_MAX},
    };
    for (const auto& C : Cases) {
        const auto Breaks = jex::reader::WordBreaks(C.Gaps, C.Height, C.Width, C.Cell);
        ASSERT_EQ(Breaks.size(), C.Gaps.size()) << C.What;
        for (size_t I = 0; I < C.Gaps.size(); ++I)
            EXPECT_EQ(Breaks[I], C.Gaps[I] >= C.From) << C.What << ", gap " << I << " of " << C.Gaps[I];
    }
    // Gaps are the blank columns between inclusive rectangles.
    EXPECT_EQ(jex::reader::GlyphGaps({{0, 0, 9, 9}, {12, 0, 20, 9}, {18, 0, 30, 9}}),
              (std::vector<int32_t>{2, -3}));
}

TEST(Spacing, ProportionalPagesReadWithTheirWordSpaces)
{
    TempDir Dir;
    struct Case {
        int Size;
        std::string Text;
    };
    // Lines ending in a comma or full stop, and large text, both misled the
    // one space width taken from the last line.
    const std::vector<Case> Cases = {
        {16, "Hello, World! Pack my box with five dozen liquor jugs\n"},
        {24, "Hello, World! Pack my box with five dozen liquor jugs.\nSphinx of black quartz, judge my vow.\n"},
        {32, "The quick brown fox jumps over the lazy dog.\n"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Size);
        const std::string Page = Render(Dir, "DejaVu Sans", C.Size, C.Text);
        const auto Auto = RunTool({"read", Page});
        ASSERT_EQ(Auto.Status, 0) << Auto.Err;
        EXPECT_EQ(Auto.Out, C.Text);
        EXPECT_EQ(RunTool({"read", "--spaces", "auto", Page}).Out, C.Text);
        // The other modes keep their meaning; --no-spaces is --spaces none.
        std::string Bare = C.Text;
        std::erase(Bare, ' ');
        EXPECT_EQ(RunTool({"read", "--spaces", "none", Page}).Out, Bare);
        EXPECT_EQ(RunTool({"read", "--no-spaces", Page}).Out, Bare);
    }
    EXPECT_EQ(RunTool({"read", "--spaces", "wide", Render(Dir, "DejaVu Sans", 16, "Hello\n")}).Status, 2);
}

TEST(Spacing, EngineModeGivesTheEnginesStrings)
{
    TempDir Dir;
    const std::string Library = Dir.File("sans32.jxl");
    ASSERT_EQ(RunTool({"font", "DejaVu Sans", "--size", "32", "-q", "-o", Library}).Status, 0);
    const std::string Page =
        Render(Dir, "DejaVu Sans", 32, "The quick brown fox jumps over the lazy dog.\nPack my box, 1234567890.\n");

    jex::TjexOCR Ocr;
    Ocr.LoadFromFile(Library);
    Ocr.SetAddSpaces(true);
    const auto Image = LoadGrey(Page);
    ASSERT_TRUE(Image);
    Ocr.SetImage(Image.get());
    Ocr.Threshold();
    Ocr.SetGlyphColor(Ocr.GlyphColor());
    Ocr.LocateGlyphs();
    Ocr.ReadText();
    // One string per line up to the last line that held a glyph; the tool
    // trims trailing blanks.
    std::vector<std::string> Lines;
    for (int32_t I = 0; I < Ocr.NoLines(); ++I) {
        std::string Line;
        for (const char16_t C : Ocr.GetString(I))
            Line += char(C);
        while (!Line.empty() && Line.back() == ' ')
            Line.pop_back();
        Lines.push_back(Line);
    }
    while (!Lines.empty() && Lines.back().empty())
        Lines.pop_back();
    std::string Expected;
    for (const auto& L : Lines)
        Expected += L + "\n";
    const auto Engine = RunTool({"read", "-l", Library, "--spaces", "engine", Page});
    ASSERT_EQ(Engine.Status, 0) << Engine.Err;
    EXPECT_EQ(Engine.Out, Expected);
    EXPECT_EQ(std::count(Expected.begin(), Expected.end(), '\n'), 2) << Expected;
    // At this size the engine's single space width parts words; the tool's rule does not.
    EXPECT_NE(Engine.Out, "The quick brown fox jumps over the lazy dog.\nPack my box, 1234567890.\n");
    EXPECT_EQ(RunTool({"read", "-l", Library, Page}).Out,
              "The quick brown fox jumps over the lazy dog.\nPack my box, 1234567890.\n");
}

TEST(Spacing, TsvAndJsonWordsFollowTheRule)
{
    TempDir Dir;
    const std::string Text = "Hello, World! Pack my box\nSphinx of black quartz, judge my vow.\n";
    const std::string Page = Render(Dir, "DejaVu Sans", 32, Text);
    const auto Tsv = RunTool({"read", "-f", "tsv", Page});
    ASSERT_EQ(Tsv.Status, 0) << Tsv.Err;
    EXPECT_EQ(TsvWords(Tsv.Out), TextWords(Text));
    // Without spaces a line is one word; with the engine's rule words break apart.
    EXPECT_EQ(TsvWords(RunTool({"read", "-f", "tsv", "--spaces", "none", Page}).Out),
              (std::vector<std::vector<std::string>>{{"Hello,World!Packmybox"}, {"Sphinxofblackquartz,judgemyvow."}}));
    EXPECT_GT(TsvWords(RunTool({"read", "-f", "tsv", "--spaces", "engine", Page}).Out)[1].size(),
              TextWords(Text)[1].size());
    const auto Json = RunTool({"read", "-f", "json", Page});
    EXPECT_NE(Json.Out.find("\"text\":\"Hello, World! Pack my box\""), std::string::npos) << Json.Out;
    EXPECT_NE(Json.Out.find("\"text\":\"Sphinx of black quartz, judge my vow.\""), std::string::npos) << Json.Out;
}

TEST(Spacing, AutoScaleEnlargesOnlySmallText)
{
    TempDir Dir;
    const std::string Text = "Fine print: quick brown foxes jump, 1234567890.\n";
    for (const int Size : {10, 12, 16, 24}) {
        SCOPED_TRACE(Size);
        const std::string Page = Render(Dir, "DejaVu Sans", Size, Text);
        const auto Auto = RunTool({"read", "-f", "json", "--scale", "auto", Page});
        const auto Same = RunTool({"read", "-f", "json", "--scale", Size <= 12 ? "2" : "1", Page});
        ASSERT_EQ(Auto.Status, 0) << Auto.Err;
        EXPECT_EQ(Auto.Out, Same.Out);
        // The built-in library reads with --scale auto unless told otherwise.
        EXPECT_EQ(RunTool({"read", "-f", "json", Page}).Out, Auto.Out);
    }
    EXPECT_EQ(RunTool({"read", "--scale", "0", Render(Dir, "DejaVu Sans", 12, Text)}).Status, 2);
}
