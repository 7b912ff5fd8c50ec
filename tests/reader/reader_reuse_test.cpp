// One page reader reading page after page, region after region and level
// after level with the engine it loaded once: each page must read exactly as
// a reader that has read nothing before.
#include "Reading.h"
#include "ToolRunner.h"

#include "jexImageIO.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace jex::reader;

std::vector<uint8_t> BuiltinLibrary()
{
    const std::string Text = jex::tooltest::ReadFileText(JEX_BUILTIN_LIBRARY_FILE);
    return {Text.begin(), Text.end()};
}

void ExpectSamePage(const PageResult& Got, const PageResult& Want)
{
    EXPECT_EQ(Got.Threshold, Want.Threshold);
    ASSERT_EQ(Got.Lines.size(), Want.Lines.size());
    for (size_t L = 0; L < Want.Lines.size(); ++L) {
        EXPECT_TRUE(Got.Lines[L].Text == Want.Lines[L].Text) << "line " << L;
        ASSERT_EQ(Got.Lines[L].Glyphs.size(), Want.Lines[L].Glyphs.size()) << "line " << L;
        // The first glyph that differs tells; the rest of its line follows from it.
        for (size_t G = 0; G < Want.Lines[L].Glyphs.size(); ++G) {
            const auto& A = Got.Lines[L].Glyphs[G];
            const auto& B = Want.Lines[L].Glyphs[G];
            if (A.GlyphIndex != B.GlyphIndex || A.Error != B.Error || !(A.Rect == B.Rect)) {
                ADD_FAILURE() << "line " << L << " glyph " << G << ": index " << A.GlyphIndex << " error " << A.Error
                              << ", wanted index " << B.GlyphIndex << " error " << B.Error;
                break;
            }
        }
    }
}

TEST(ReaderReuse, EveryPageReadsAsWithAFreshReaderWhateverTheReadsBeforeIt)
{
    // The pages alternate between what leaves the most behind in the engine:
    // noisy scans whose regions try several levels, light-on-dark regions,
    // pages of several regions, and pages read as they are.
    const std::string Root = std::string(JEX_SOURCE_DIR) + "/";
    const std::vector<std::string> Pages = {
        "tests/reader/scans/groff-nimbus-sans-20-scan.png",
        "examples/receipt-inverse.png",
        "examples/paragraph.png",
        "tests/reader/pages/imagemagick-two-blocks-serif.png",
        "tests/reader/scans/office-liberation-serif-20-scan.png",
        "examples/paragraph.png",
    };
    struct Case {
        std::string Threshold;
        bool WhiteOnBlack;
        std::string Spaces;
        bool NoCut;
    };
    const std::vector<Case> Cases = {
        {"", false, "auto", false},
        {"128", false, "auto", false},
        {"auto", true, "auto", false},
        {"", false, "engine", true},
    };
    const auto Library = std::make_shared<const std::vector<uint8_t>>(BuiltinLibrary());
    std::vector<std::unique_ptr<jex::TjexImage>> Images;
    for (const auto& P : Pages)
        Images.push_back(jex::io::LoadImageFile(Root + P));
    for (const auto& C : Cases) {
        SCOPED_TRACE("threshold '" + C.Threshold + "'" + (C.WhiteOnBlack ? ", white on black" : "") +
                     (C.NoCut ? ", engine's spaces, no cut" : ""));
        ReadOptions Options;
        Options.Threshold = C.Threshold;
        Options.WhiteOnBlack = C.WhiteOnBlack;
        Options.Spaces = C.Spaces;
        Options.NoCut = C.NoCut;
        PageReader Reused(Library, Options);
        for (size_t I = 0; I < Pages.size(); ++I) {
            SCOPED_TRACE(Pages[I]);
            PageReader Fresh(Library, Options);
            const PageResult Want = Fresh.Read(*Images[I]);
            ExpectSamePage(Reused.Read(*Images[I]), Want);
        }
    }
}

} // namespace
