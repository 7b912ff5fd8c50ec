// jexocr library info and show, and jexocr annotate: what they print and draw,
// and that their failures damage no file.
#include "Fixtures.h"

using namespace jex::tooltest;

namespace {

// pixDestroy takes the address of a pointer and clears it. Here that is the by-value parameter, so
// the unique_ptr's own pointer is not touched.
struct PixDeleter {
    void operator()(PIX* P) const { pixDestroy(&P); }
};

// How many pixels of a colour PNG have exactly the colour R, G, B.
size_t CountColour(const std::string& Path, int R, int G, int B)
{
    // An unreadable file, or one that is not 32 bits deep, counts as 0 pixels. Callers therefore
    // ask for more than some number, which also fails when no picture was written.
    std::unique_ptr<PIX, PixDeleter> P(pixRead(Path.c_str()));
    if (!P || pixGetDepth(P.get()) != 32)
        return 0;
    size_t N = 0;
    for (int Y = 0; Y < int(pixGetHeight(P.get())); ++Y)
        for (int X = 0; X < int(pixGetWidth(P.get())); ++X) {
            l_int32 Pr = 0, Pg = 0, Pb = 0;
            pixGetRGBPixel(P.get(), X, Y, &Pr, &Pg, &Pb);
            // The comparison adds 1 or 0. A shade that differs in a single channel is not counted.
            N += Pr == R && Pg == G && Pb == B;
        }
    return N;
}

TEST(Library, InfoPrintsSettingsAndCharacters)
{
    TempDir Dir;
    const std::string Library = TrainBlockLibrary(Dir);
    const auto R = RunTool({"library", "info", Library});
    ASSERT_EQ(R.Status, 0) << R.Err;
    // Each line is sought together with its line break, so a value with anything after it does not
    // match.
    for (const std::string Line : {"glyphs:           6 for 6 characters", "pattern size:     8x12",
                                   "match method:     feature", "glyph colour:     black on white",
                                   "cut large glyphs: yes", "threshold:        auto (Otsu)",
                                   "groups:           uppercase 6", "characters:       EHLOTX"})
        EXPECT_NE(R.Out.find(Line + "\n"), std::string::npos) << Line << "\n" << R.Out;
}

TEST(Library, ShowDrawsEveryPattern)
{
    TempDir Dir;
    const std::string Library = TrainBlockLibrary(Dir);
    const std::string Out = Dir.File("show.png");
    // With --cell 4 a pattern cell covers 4 x 4 = 16 pixels. The bound on black below is thus 6
    // patterns times 12 cells of 16 pixels, 1152 in all.
    const auto R = RunTool({"library", "show", Library, "-o", Out, "--cell", "4"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    // Ink cells in black, and the inside of O in the colour of enclosed ground.
    EXPECT_GT(CountColour(Out, 0, 0, 0), 6u * 16 * 12);
    EXPECT_GT(CountColour(Out, 200, 215, 245), 0u);
}

TEST(Library, NotALibraryOrNoneBuiltIn)
{
    TempDir Dir;
    const std::string Page = Dir.File("page.png");
    WritePage(DrawBlocks({"LOT"}), Page);
    const std::string Out = Dir.File("keep.png");
    // Stands in the place of an earlier picture, so that a failing show which opened or emptied
    // its output would be noticed.
    WriteFileText(Out, "old");
    for (const auto& Args : std::vector<std::vector<std::string>>{{"library", "info", Page},
                                                                  {"library", "show", Page, "-o", Out}}) {
        const auto R = RunTool(Args);
        EXPECT_EQ(R.Status, 1) << testing::PrintToString(Args);
        EXPECT_NE(R.Err.find(Page + ": not a glyph library"), std::string::npos) << R.Err;
    }
    EXPECT_EQ(ReadFileText(Out), "old");
    // No library is named here, so this program has nothing to fall back on and fails with status
    // 1.
    const auto B = RunProgram(JexOcrBootstrap, {"library", "info"});
    EXPECT_EQ(B.Status, 1);
    EXPECT_NE(B.Err.find("without a built-in library"), std::string::npos) << B.Err;
    // Wrong usage ends with status 2. The second call names the same page that gave status 1
    // above, but lacks -o, so the missing option decides before the file's content does.
    EXPECT_EQ(RunTool({"library"}).Status, 2);
    EXPECT_EQ(RunTool({"library", "show", Page}).Status, 2);
}

TEST(Annotate, DrawsLinesAndGlyphs)
{
    TempDir Dir;
    const std::string Library = TrainBlockLibrary(Dir);
    const std::string Page = Dir.File("page.png"), Out = Dir.File("seen.png");
    // The bitmap is kept because its size is what the picture is measured against.
    const auto B = DrawBlocks({"HELLO TOX", "LOT"});
    WritePage(B, Page);
    const auto R = RunTool({"annotate", Page, "-l", Library, "-o", Out, "--zoom", "2"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    std::unique_ptr<PIX, PixDeleter> P(pixRead(Out.c_str()));
    ASSERT_TRUE(P);
    // Zoom 2 doubles the width exactly, as nothing is added at the sides; the height grows by more
    // than the zoom.
    EXPECT_EQ(int(pixGetWidth(P.get())), 2 * B.W);
    EXPECT_GT(int(pixGetHeight(P.get())), 2 * B.H); // strips for the characters
    // Line frames in blue, exact matches framed in green.
    EXPECT_GT(CountColour(Out, 40, 90, 230), 0u);
    EXPECT_GT(CountColour(Out, 0, 170, 0), 0u);

    // A broken image leaves an existing picture as it was.
    WriteFileText(Dir.File("broken.png"), "\x89PNG\r\n\x1a\n");
    // The file holds the eight-byte PNG signature and no chunks, so it looks like a PNG but has no
    // image to decode. The output path is that of the picture drawn above.
    const auto Broken = RunTool({"annotate", Dir.File("broken.png"), "-l", Library, "-o", Out});
    EXPECT_EQ(Broken.Status, 1);
    EXPECT_NE(Broken.Err.find("broken.png"), std::string::npos) << Broken.Err;
    // Decoding the picture once more shows that the failed run neither removed nor emptied it.
    std::unique_ptr<PIX, PixDeleter> Again(pixRead(Out.c_str()));
    EXPECT_TRUE(Again);
}

} // namespace
