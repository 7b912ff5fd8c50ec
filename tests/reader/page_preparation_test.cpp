// Pages as users bring them, read with no option: white on black, a page on a
// dark desktop beside a terminal, a page turned 2 degrees, paragraphs kept
// apart; pages other programs turned 2 degrees read near their text, at the
// level their sample reads best; and the glyphs land where they stand in the
// image.
#include "Deskew.h"
#include "Fixtures.h"
#include "GreyImage.h"
#include "PagePreparation.h"
#include "jexImageIO.h"

#include <sstream>

using namespace jex::tooltest;
using jex::reader::GreyImage;

namespace {

const std::vector<std::string> Page = {"HOTEL LOT", "EXTOL THE LOT"};
const std::string PageText = "HOTEL LOT\nEXTOL THE LOT\n";

GreyImage Grey(const Bitmap& B, uint8_t Ink, uint8_t Ground)
{
    GreyImage G(B.W, B.H, Ground);
    for (int Y = 0; Y < B.H; ++Y)
        for (int X = 0; X < B.W; ++X)
            if (B.At(X, Y))
                G.At(X, Y) = Ink;
    return G;
}

void Place(GreyImage& On, const GreyImage& G, int32_t Left, int32_t Top)
{
    for (int32_t Y = 0; Y < G.Height; ++Y)
        for (int32_t X = 0; X < G.Width; ++X)
            On.At(Left + X, Top + Y) = G.At(X, Y);
}

void Save(const GreyImage& G, const std::string& Path)
{
    WritePng(*jex::reader::ToPaletteImage(G), Path);
}

class PagePreparation : public TrainedLibrarySuite {};

TEST_F(PagePreparation, PagesAsUsersBringThemReadWithNoOption)
{
    const Bitmap B = DrawBlocks(Page);
    const GreyImage Plain = Grey(B, 0, 255);
    // A desktop of #2e5a88 holding the page as a window and a terminal
    // (light grey on #1e1e1e) below it.
    GreyImage Desktop(B.W + 80, 2 * B.H + 90, 82);
    Place(Desktop, Plain, 31, 17);
    Place(Desktop, Grey(DrawBlocks({"THE HOTEL"}), 208, 30), 45, B.H + 50);
    struct Case {
        const char* Name;
        GreyImage Image;
        std::string Want;
    };
    const std::vector<Case> Cases = {
        {"plain", Plain, PageText},
        {"white on black", Grey(B, 255, 0), PageText},
        {"light grey on dark grey", Grey(B, 200, 40), PageText},
        {"on a desktop, above a terminal", Desktop, PageText + "\nTHE HOTEL\n"},
        {"turned 2 degrees", jex::reader::Rotate(Plain, jex::reader::Rotation(B.W, B.H, -2.0), 255), PageText},
        {"turned -3 degrees", jex::reader::Rotate(Plain, jex::reader::Rotation(B.W, B.H, 3.0), 255), PageText},
    };
    for (const auto& C : Cases) {
        const std::string File = Dir->File("page.png");
        Save(C.Image, File);
        const auto R = RunTool({"read", "-l", Library, File});
        EXPECT_EQ(R.Status, 0) << C.Name << ": " << R.Err;
        EXPECT_EQ(R.Out, C.Want) << C.Name;
    }
    // --white-on-black still forces it, on a page that shows it anyway.
    const std::string File = Dir->File("inverse.png");
    Save(Grey(B, 255, 0), File);
    EXPECT_EQ(RunTool({"read", "-l", Library, "--white-on-black", File}).Out, PageText);
}

TEST(TurnedPage, ReadNearItsTextWithTheLibraryOfItsFont)
{
    // ImageMagick's label turned 2 degrees, turned level again: at Otsu's
    // level its strokes ran thick and together ("ttm" for "the", junk for
    // "morning"), 15 of its 33 words right; 26 now.
    TempDir Dir;
    const std::string Library = Dir.File("sans16.jexocr");
    const auto T = RunTool({"font", "DejaVu Sans", "--size", "16", "--pairs", "-q", "-o", Library});
    ASSERT_EQ(T.Status, 0) << T.Err;
    const std::string Pages = std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/";
    const auto R = RunTool({"read", "-l", Library, Pages + "imagemagick-dejavu-sans-16-harbour-turn2.png"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    // Words right where they stand on their line.
    std::istringstream Truth(ReadFileText(Pages + "imagemagick-dejavu-sans-16-harbour.txt")), Read(R.Out);
    size_t Right = 0, Words = 0;
    for (std::string A, B; std::getline(Truth, A);) {
        std::getline(Read, B);
        std::istringstream TruthLine(A), ReadLine(B);
        for (std::string W, V; TruthLine >> W; ++Words)
            Right += ReadLine >> V && V == W;
    }
    EXPECT_EQ(Words, 33u);
    EXPECT_GE(Right, 24u) << R.Out;
    // Four lines of DejaVu Sans 16 px that Chromium turned 2 degrees. Turned
    // level at the level that keeps the strokes' width, its heavy strokes
    // ran together: "co$tS" for "costs", "3.00" for "3.80", "and," for
    // "and". A darker level matches its sample better and keeps
    // them apart.
    const auto C = RunTool({"read", "-l", Library, Pages + "chromium-dejavu-sans-16-turn2.png"});
    ASSERT_EQ(C.Status, 0) << C.Err;
    EXPECT_EQ(C.Out, ReadFileText(Pages + "chromium-dejavu-sans-16-turn2.txt"));
}

TEST(TurnedPage, AFewLinesTurnedStayTheRightWayUp)
{
    // Four lines of FreeMono 24 px, mostly small round letters with slab
    // feet, that Chromium turned 2 degrees. Turned level again, the rows
    // just under each line's middle band hold the spread of its feet, which
    // outweighed the few ascenders above it: the page was turned upside
    // down and read as junk. Turned a half turn as well, both pages were
    // left upside down the same way.
    const std::string Pages = std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/";
    struct Case {
        const char* File;
        const char* Family;
        const char* Size;
        const char* Text;
    };
    const Case Cases[] = {
        {"chromium-freemono-24-turn2", "FreeMono", "24", "chromium-freemono-24-turn2.txt"},
        {"imagemagick-dejavu-sans-16-harbour-turn2", "DejaVu Sans", "16", "imagemagick-dejavu-sans-16-harbour.txt"},
    };
    TempDir Dir;
    for (const auto& C : Cases) {
        const std::string Library = Dir.File("turned.jexocr");
        const auto T = RunTool({"font", C.Family, "--size", C.Size, "--pairs", "-q", "-o", Library});
        ASSERT_EQ(T.Status, 0) << T.Err;
        const auto Drawn = jex::io::LoadImageFile(Pages + C.File + ".png");
        for (const int Half : {0, 1}) {
            const std::string Name = std::string(C.File) + (Half ? ", turned a half turn" : "");
            const std::string File = Dir.File("turned.png");
            Save(jex::reader::TurnQuarters(jex::reader::LuminanceOf(*Drawn), 2 * Half), File);
            const auto Image = jex::io::LoadImageFile(File);
            const auto Prepared = jex::reader::PreparePage(*Image, std::nullopt, false);
            ASSERT_EQ(Prepared.Regions.size(), 1u) << Name;
            EXPECT_EQ(Prepared.Regions.front().Quarters, 2 * Half) << Name;
            EXPECT_NEAR(Prepared.Regions.front().Skew, 2.0, 0.1) << Name;
            // Read with its font's library, each line holds most of its own
            // words in their places (upside down, none).
            const auto R = RunTool({"read", "-l", Library, File});
            ASSERT_EQ(R.Status, 0) << R.Err;
            std::istringstream Truth(ReadFileText(Pages + C.Text)), Read(R.Out);
            for (std::string A, B; std::getline(Truth, A);) {
                std::getline(Read, B);
                std::istringstream TruthLine(A), ReadLine(B);
                size_t Right = 0, Words = 0;
                for (std::string W, V; TruthLine >> W; ++Words)
                    Right += ReadLine >> V && V == W;
                EXPECT_GE(2 * Right, Words) << Name << ": " << A << " / " << B;
            }
        }
    }
}

TEST_F(PagePreparation, GlyphsOfARegionLandWhereTheyStandInTheImage)
{
    // The first glyph's box on a plain page, and on the same page as a
    // window at (31, 17) of a dark desktop: moved by just that.
    const Bitmap B = DrawBlocks(Page);
    const std::string Plain = Dir->File("plain.png"), Window = Dir->File("window.png");
    Save(Grey(B, 0, 255), Plain);
    GreyImage Desktop(B.W + 80, B.H + 60, 20);
    Place(Desktop, Grey(B, 0, 255), 31, 17);
    Save(Desktop, Window);
    // The first glyph's left, top, width and height in a JSON page.
    auto FirstGlyph = [](const std::string& Json) {
        std::vector<int> Box;
        const std::string Key = "\"glyphs\":[{\"rect\":{";
        const size_t At = Json.find(Key);
        if (At == std::string::npos)
            return Box;
        std::istringstream In(Json.substr(At + Key.size()));
        for (const char* Name : {"left", "top", "width", "height"}) {
            std::string Field;
            std::getline(In, Field, ':');
            int V = -1;
            In >> V;
            In.ignore(1);
            EXPECT_NE(Field.find(Name), std::string::npos) << Field;
            Box.push_back(V);
        }
        return Box;
    };
    const auto A = FirstGlyph(RunTool({"read", "-l", Library, "-f", "json", Plain}).Out);
    const auto W = FirstGlyph(RunTool({"read", "-l", Library, "-f", "json", Window}).Out);
    ASSERT_EQ(A.size(), 4u);
    ASSERT_EQ(W.size(), 4u);
    EXPECT_EQ(W, (std::vector<int>{A[0] + 31, A[1] + 17, A[2], A[3]}));
}

TEST_F(PagePreparation, ParagraphsKeepTheirBlankLineAndTheirNumbers)
{
    const std::string File = Dir->File("paragraphs.png");
    WritePage(DrawBlocks({"HOTEL LOT", "THE LOT", "", "EXTOL"}), File);
    const auto Text = RunTool({"read", "-l", Library, File});
    EXPECT_EQ(Text.Out, "HOTEL LOT\nTHE LOT\n\nEXTOL\n");
    // TSV: one block, the lines numbered within their paragraph.
    const auto Tsv = RunTool({"read", "-l", Library, "-f", "tsv", File});
    std::vector<std::string> Lines;
    std::istringstream In(Tsv.Out);
    for (std::string Row; std::getline(In, Row);)
        if (Row.rfind("4\t", 0) == 0)
            Lines.push_back(Row.substr(0, Row.find('\t', Row.find('\t', Row.find('\t', Row.find('\t', 2) + 1) + 1) + 1)));
    EXPECT_EQ(Lines, (std::vector<std::string>{"4\t1\t1\t1\t1", "4\t1\t1\t1\t2", "4\t1\t1\t2\t1"}));
}

TEST(PreparedRegion, MapsBoxesBackThroughCutAndTurns)
{
    // A 40 x 20 cut at (100, 50) of a 300 x 200 image, turned by quarters:
    // the box a pixel wide at the cut's top left corner comes back there.
    for (int Q = 0; Q < 4; ++Q) {
        jex::reader::PreparedRegion R;
        R.Left = 100, R.Top = 50, R.CutWidth = 40, R.CutHeight = 20, R.Quarters = Q;
        R.ImageWidth = 300, R.ImageHeight = 200;
        // Where the cut's pixel (0, 0) went in the turned cut.
        const int32_t TW = Q % 2 ? 20 : 40, TH = Q % 2 ? 40 : 20;
        const std::pair<int32_t, int32_t> At[] = {{0, 0}, {TW - 1, 0}, {TW - 1, TH - 1}, {0, TH - 1}};
        const auto [X, Y] = At[Q];
        const rtl::TRect Back = R.ToImage(rtl::TRect{X, Y, X, Y});
        EXPECT_EQ(std::tie(Back.Left, Back.Top, Back.Right, Back.Bottom), std::make_tuple(100, 50, 100, 50)) << Q;
    }
}

} // namespace
