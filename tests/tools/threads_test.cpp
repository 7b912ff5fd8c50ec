// jexocr read -j: a page of many lines comes out the same on one thread and
// on several (its lines then read in bands), alone and beside other files,
// in every output format that shows boxes and errors.
#include "Fixtures.h"

using namespace jex::tooltest;

namespace {

class Threads : public TrainedLibrarySuite {};

TEST_F(Threads, EveryCountReadsAsOne)
{
    // Twelve lines, some letters run together (cut, and repaired where the
    // cut leaves poor glyphs), so that the page reads in bands.
    std::vector<std::string> Lines;
    const char* Words[] = {"HELLO TOX", "LOTXEH", "THE HOTEL", "EXTOL LOT", "HOLE", "TOTE THE OX"};
    for (int I = 0; I < 12; ++I)
        Lines.push_back(Words[I % 6]);
    const std::string Page = Dir->File("lines.png");
    WritePage(DrawBlocks(Lines), Page);
    const std::string Other = Dir->File("other.png");
    WritePage(DrawBlocks({"HELLO", "TOX"}), Other);
    for (const std::string Format : {"text", "json", "tsv"}) {
        SCOPED_TRACE(Format);
        const auto One = RunTool({"read", "-l", Library, "-f", Format, "-j", "1", Page, Other});
        ASSERT_EQ(One.Status, 0) << One.Err;
        ASSERT_NE(One.Out.find(Format == "text" ? "HELLO TOX\nLOTXEH\n" : "HELLO"), std::string::npos) << One.Out;
        for (const std::string Jobs : {"2", "3", "8"}) {
            const auto Many = RunTool({"read", "-l", Library, "-f", Format, "-j", Jobs, Page, Other});
            EXPECT_EQ(Many.Status, 0) << Jobs << Many.Err;
            EXPECT_EQ(Many.Out, One.Out) << "-j " << Jobs;
            // The page alone: every thread free for its bands.
            const auto Alone = RunTool({"read", "-l", Library, "-f", Format, "-j", Jobs, Page});
            const auto AloneOne = RunTool({"read", "-l", Library, "-f", Format, "-j", "1", Page});
            EXPECT_EQ(Alone.Out, AloneOne.Out) << "-j " << Jobs << " alone";
        }
    }
}

} // namespace
