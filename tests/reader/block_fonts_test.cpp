// A page whose regions are set in different fonts is read region by region
// with a library each, and a page whose regions agree keeps one; the
// readings of several libraries are put together in reading order.
#include "BlockFonts.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace jex::reader;
using jex::tooltest::RunProgram;

const std::string Pages = std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/";

// The families of the font set the build trained that the pages are set in
// and one more to choose from, in a folder of their own: the full set holds
// metric twins of them, whose choice the test would follow otherwise.
class SetOfThree {
public:
    SetOfThree()
    {
        namespace fs = std::filesystem;
        const fs::path Built = fs::path(jex::tooltest::JexOcr).parent_path() / ".." / "share" / "jexocr" / "fonts";
        std::error_code Ec;
        for (const auto& Entry : fs::directory_iterator(Built, Ec)) {
            const std::string Name = Entry.path().filename().string();
            if (Name.starts_with("dejavu-sans-") || Name.starts_with("liberation-serif-")) {
                fs::create_symlink(fs::absolute(Entry.path()), FDir.Path() / Name, Ec);
                Found = Found || Name.ends_with(".font");
            }
        }
    }
    std::string Folder() const { return FDir.Path().string(); }
    bool Found = false;

private:
    jex::tooltest::TempDir FDir;
};

jex::tooltest::RunResult ReadWithTheSet(const SetOfThree& Set, std::vector<std::string> Args)
{
    Args.insert(Args.begin(), {"JEXOCR_FONT_PATH=" + Set.Folder(), jex::tooltest::JexOcr, "read"});
    return RunProgram("/usr/bin/env", Args);
}

// A block of DejaVu Sans Mono on a grey ground above Liberation Serif text,
// which one library for the page read as "ins1a11" and "bui1d7app", or as
// "insLa!!ed in Lhe Co!der".
TEST(BlockFonts, EachRegionIsReadWithTheFontThatFitsIt)
{
    const SetOfThree Set;
    if (!Set.Found)
        GTEST_SKIP() << "the build trained no font set";
    struct Case {
        std::string Page;
        std::vector<std::string> BlockFamilies; // none: one library for the page
    };
    const std::vector<Case> Cases = {
        {"imagemagick-two-blocks-mono-serif", {"DejaVu Sans Mono", "Liberation Serif"}},
        {"imagemagick-two-blocks-serif", {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Page);
        const std::string Png = Pages + C.Page + ".png";
        const auto Text = ReadWithTheSet(Set, {"--verbose", Png});
        ASSERT_EQ(Text.Status, 0) << Text.Err;
        EXPECT_EQ(Text.Out, jex::tooltest::ReadFileText(Pages + C.Page + ".txt"));
        const auto Json = ReadWithTheSet(Set, {"-f", "json", Png});
        ASSERT_EQ(Json.Status, 0) << Json.Err;
        const size_t Blocks = Json.Out.find("\"blocks\":[");
        EXPECT_EQ(Blocks == std::string::npos, C.BlockFamilies.empty()) << Json.Out.substr(0, 400);
        size_t At = Blocks;
        for (size_t I = 0; I < C.BlockFamilies.size() && Blocks != std::string::npos; ++I) {
            const std::string Family = "\"font\":{\"family\":\"" + C.BlockFamilies[I] + "\"";
            At = Json.Out.find(Family, At);
            EXPECT_NE(At, std::string::npos) << "block " << I + 1 << ": " << Json.Out.substr(0, 400);
            const std::string Said = "block " + std::to_string(I + 1) + " as " + C.BlockFamilies[I] + " ";
            EXPECT_NE(Text.Err.find(Said), std::string::npos) << Text.Err;
        }
        EXPECT_EQ(Text.Err.find(", block "), C.BlockFamilies.empty() ? std::string::npos : Text.Err.find(", block 1"))
            << Text.Err;
    }
    // Either family for the whole page reads the other block wrong.
    const std::string Mixed = Pages + "imagemagick-two-blocks-mono-serif";
    for (const std::string Family : {"DejaVu Sans Mono", "Liberation Serif"}) {
        const auto Forced = ReadWithTheSet(Set, {"--font", Family, Mixed + ".png"});
        ASSERT_EQ(Forced.Status, 0) << Forced.Err;
        EXPECT_NE(Forced.Out, jex::tooltest::ReadFileText(Mixed + ".txt")) << Family;
    }
}

LineResult LineAt(int32_t Top, int32_t Block, char16_t C)
{
    LineResult L;
    L.Block = Block;
    L.Text = std::u16string(1, C);
    GlyphResult G;
    G.Rect = rtl::TRect{10, Top, 30, Top + 15};
    G.Character = C;
    G.GlyphIndex = 0;
    L.Glyphs.push_back(G);
    return L;
}

TEST(BlockFonts, ReadingsOfSeveralLibrariesMergeInReadingOrder)
{
    // The page's library read the regions at the top and the foot, another
    // the one between them: the blocks come top to bottom, each with its font.
    PageResult Page, Code;
    Page.Lines = {LineAt(0, 0, u'a'), LineAt(20, 0, u'b'), LineAt(200, 1, u'e')};
    Code.Lines = {LineAt(100, 0, u'c'), LineAt(120, 0, u'd')};
    const FontUsed Serif{"Serif", {20}, 0.9, 0.02}, Mono{"Mono", {16}, 0.8, 0.03};
    const PageResult Merged = MergeReadings({Page, Code}, {Serif, Mono});
    std::u16string Order;
    std::vector<int32_t> Blocks;
    for (const auto& L : Merged.Lines) {
        Order += L.Text;
        Blocks.push_back(L.Block);
    }
    EXPECT_EQ(Order, u"abcde");
    EXPECT_EQ(Blocks, (std::vector<int32_t>{0, 0, 1, 1, 2}));
    ASSERT_EQ(Merged.BlockFonts.size(), 3u);
    EXPECT_EQ(Merged.BlockFonts[0].Family, "Serif");
    EXPECT_EQ(Merged.BlockFonts[1].Family, "Mono");
    EXPECT_EQ(Merged.BlockFonts[2].Family, "Serif");
    // Paragraphs are counted through the page, block after block.
    EXPECT_LT(Merged.Lines[1].Paragraph, Merged.Lines[2].Paragraph);
    EXPECT_LT(Merged.Lines[3].Paragraph, Merged.Lines[4].Paragraph);
}

TEST(BlockFonts, OnlyARegionThatReadsClearlyWorseGetsItsOwnChoice)
{
    struct Case {
        double Region, Page;
        bool Worse;
    };
    // Twice the page's error and 0.04 more, both.
    const std::vector<Case> Cases = {
        {0.15, 0.02, true},  {0.061, 0.02, true}, {0.059, 0.02, false}, // the margin decides
        {0.30, 0.151, false}, {0.30, 0.149, true},                      // the ratio decides
        {0.02, 0.02, false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ReadsClearlyWorse(C.Region, C.Page), C.Worse) << C.Region << " against " << C.Page;
}

} // namespace
