// The libraries only some runs need are loaded when such a run needs them: a
// PNG or a PGM read maps no libtiff (nor the compression libraries it pulls
// in), a TIFF read loads it and reads as the PNG does; reading with a glyph
// library maps neither FreeType nor fontconfig, drawing a font loads both,
// and HarfBuzz only where pairs are drawn as shaped text kerns them.
// The dynamic loader says what it maps when LD_DEBUG asks it to.
#include "Fixtures.h"

#include <cstdlib>

using namespace jex::tooltest;

namespace {

class LazyLibraries : public TrainedLibrarySuite {
protected:
    const Bitmap Page = DrawBlocks({"HELLO TOX", "LOT"});
};

// The run, and whether the loader mapped libtiff for it.
struct Traced {
    RunResult Run;
    bool Tiff = false;
    bool Maps(const std::string& Soname) const { return Run.Err.find("file=" + Soname) != std::string::npos; }
};

Traced ReadTracing(const std::vector<std::string>& Args)
{
    ::setenv("LD_DEBUG", "files", 1);
    Traced T{RunTool(Args)};
    ::unsetenv("LD_DEBUG");
    T.Tiff = T.Run.Err.find("file=libtiff.so") != std::string::npos;
    return T;
}

} // namespace

TEST_F(LazyLibraries, TiffIsLoadedOnlyForATiff)
{
    struct Case {
        const char* Name;
        bool Tiff;
    } Cases[] = {{"page.png", false}, {"page.pgm", false}, {"page.tif", true}};
    const std::string Png = Dir->File("page.png");
    WritePage(Page, Png);
    WritePnm(Page, Dir->File("page.pgm"), "P5");
    WriteLeptonica(Page, Dir->File("page.tif"), IFF_TIFF_LZW, 8);
    const std::string Expected = RunTool({"read", "-l", Library, Png}).Out;
    ASSERT_EQ(Expected, "HELLO TOX\nLOT\n");
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const Traced T = ReadTracing({"read", "-l", Library, Dir->File(C.Name)});
        EXPECT_EQ(T.Run.Status, 0);
        EXPECT_EQ(T.Run.Out, Expected);
        EXPECT_EQ(T.Tiff, C.Tiff);
    }
}

TEST_F(LazyLibraries, FontLibrariesAreLoadedOnlyToDrawAFont)
{
    const std::string Png = Dir->File("fonts.png");
    WritePage(Page, Png);
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        bool Drawn;
        bool Shaped; // HarfBuzz, for the kerning of pairs
    } Cases[] = {
        {"read", {"read", "-l", Library, Png}, false, false},
        {"read hocr", {"read", "-j", "1", "-l", Library, "-f", "hocr", Png}, false, false},
        {"font", {"font", "DejaVu Sans", "--size", "16", "--chars", "ab", "-o", Dir->File("ab.lib")}, true, false},
        {"font --pairs",
         {"font", "DejaVu Sans", "--size", "16", "--chars", "To", "--pairs", "-o", Dir->File("to.lib")}, true, true},
        {"render", {"render", "DejaVu Sans", "--size", "16", "--text", "ab", "-o", Dir->File("ab.png")}, true, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const Traced T = ReadTracing(C.Args);
        ASSERT_EQ(T.Run.Status, 0) << T.Run.Err.substr(T.Run.Err.size() - std::min<size_t>(T.Run.Err.size(), 2000));
        EXPECT_EQ(T.Maps("libfreetype.so"), C.Drawn);
        EXPECT_EQ(T.Maps("libfontconfig.so"), C.Drawn);
        EXPECT_EQ(T.Maps("libharfbuzz.so"), C.Shaped);
    }
}
