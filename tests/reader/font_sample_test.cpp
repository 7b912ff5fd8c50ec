// A font choice's sample, cut once and matched with many libraries, reads
// as a page reader of each library reads it on its own; and a choice whose
// reader stops early chooses as one that reads every sample whole.
#include "FontIdentify.h"
#include "FontSample.h"
#include "LibraryFile.h"
#include "Reading.h"
#include "ToolRunner.h"

#include "jexImageIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace {

using namespace jex::reader;

std::vector<uint8_t> BuiltinLibrary()
{
    const std::string Text = jex::tooltest::ReadFileText(JEX_BUILTIN_LIBRARY_FILE);
    return {Text.begin(), Text.end()};
}

// What a page reader of the library reads of the sample: the mean error of
// its glyphs and their characters, spaces left out.
std::optional<std::pair<double, std::u16string>> ReadAlone(const std::vector<uint8_t>& Library,
                                                           const jex::TjexImage& Image, const ReadOptions& Options)
{
    PageReader Reader(Library, Options);
    const PageResult Page = Reader.Read(Image);
    std::vector<float> Errors;
    std::u16string Text;
    for (const auto& Line : Page.Lines) {
        for (const auto& G : Line.Glyphs)
            Errors.push_back(G.GlyphIndex < 0 ? 1.0f : G.Error);
        for (const char16_t C : Line.Text)
            if (C != u' ')
                Text += C;
    }
    if (Errors.empty())
        return std::nullopt;
    return std::pair{std::accumulate(Errors.begin(), Errors.end(), 0.0) / double(Errors.size()), Text};
}

TEST(FontSample, CutOnceReadsAsEachLibrarysOwnReader)
{
    const std::string Root = std::string(JEX_SOURCE_DIR) + "/";
    struct Case {
        std::string Page;
        std::string Threshold;
        bool WhiteOnBlack;
        int Scale;
    };
    // Pages as they come (prepared and read as one region), light on dark by
    // the user's word, a fixed level (not prepared), enlarged, turned level
    // (a prepared region of its own) and a noisy scan (levels chosen by the
    // library's own matches).
    const std::vector<Case> Cases = {
        {"examples/paragraph.png", "", false, 1},
        {"examples/receipt-inverse.png", "", true, 1},
        {"examples/paragraph.png", "128", false, 1},
        {"examples/receipt.png", "", false, 2},
        {"tests/reader/pages/imagemagick-dejavu-sans-16-harbour-turn2.png", "", false, 1},
        {"tests/reader/scans/groff-nimbus-sans-20-scan.png", "", false, 1},
    };
    const auto Whole = BuiltinLibrary();
    // A second library that matches otherwise: the same without its capitals.
    const auto Small = LimitToChars(Whole, "abcdefghijklmnopqrstuvwxyz0123456789.,:;'-", "small");
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Page);
        const auto Image = jex::io::LoadImageFile(Root + C.Page);
        ReadOptions Options;
        Options.Library = "sample";
        Options.NoCut = true;
        Options.Spaces = "engine";
        Options.Threshold = C.Threshold;
        Options.WhiteOnBlack = C.WhiteOnBlack;
        Options.Scale = C.Scale;
        const auto Rows = SampleRows(TextRowBands(*Image), 3);
        ASSERT_TRUE(Rows);
        Options.Region = SampleRegion(*Image, *Rows);

        const SampleCut Cut(*Image, Options, CutSettingsOf(Whole));
        int Cuts = -1;
        for (const auto* Library : {&Whole, &Small}) {
            SampleEngine Engine(*Library);
            ASSERT_EQ(Engine.Cut, Cut.Settings());
            const auto Want = ReadAlone(*Library, *Image, Options);
            const auto Got = Cut.Match(Engine, std::numeric_limits<double>::infinity());
            ASSERT_TRUE(Want && Got);
            EXPECT_TRUE(Got->Exact);
            EXPECT_NEAR(Got->Error, Want->first, 1e-12);
            EXPECT_TRUE(Got->Text == Want->second) << Got->Text.size() << " against " << Want->second.size();
            // Each part is cut for the first library; the second finds it cut.
            if (Cuts < 0)
                Cuts = Cut.Cuts();
            EXPECT_EQ(Cut.Cuts(), Cuts);

            // A bound the mean holds reads the sample whole; one below it
            // may stop, and says it did by a mean above the bound.
            const auto AtBound = Cut.Match(Engine, Got->Error);
            ASSERT_TRUE(AtBound);
            EXPECT_TRUE(AtBound->Exact);
            EXPECT_EQ(AtBound->Error, Got->Error);
            const auto Below = Cut.Match(Engine, Got->Error * 0.8);
            ASSERT_TRUE(Below);
            EXPECT_GT(Below->Error, Got->Error * 0.8);
            EXPECT_EQ(Below->Exact, Below->Error == Got->Error);
        }
        EXPECT_GE(Cuts, 1);
    }
}

TEST(FontSample, AReaderGivenTheEngineASampleMatchedWithReadsAsOneThatLoadsTheLibrary)
{
    // The font set's page reader takes the chosen library's engine from its
    // sample rather than load it again: whatever the matching left in it (the
    // pieces' colour and image) must not change a glyph of the page.
    const std::string Root = std::string(JEX_SOURCE_DIR) + "/";
    struct Case {
        std::string Page;
        std::string Threshold;
        bool WhiteOnBlack;
    };
    const std::vector<Case> Cases = {
        {"examples/paragraph.png", "", false},
        {"examples/receipt-inverse.png", "", true},
        {"examples/paragraph.png", "128", false},
        {"tests/reader/scans/groff-nimbus-sans-20-scan.png", "", false},
    };
    const auto Library = std::make_shared<const std::vector<uint8_t>>(BuiltinLibrary());
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Page);
        const auto Image = jex::io::LoadImageFile(Root + C.Page);
        ReadOptions Page;
        Page.Library = "sample";
        Page.Threshold = C.Threshold;
        Page.WhiteOnBlack = C.WhiteOnBlack;
        Page.Scale = 1;
        ReadOptions Sample = Page;
        Sample.NoCut = true;
        Sample.Spaces = "engine";
        const auto Rows = SampleRows(TextRowBands(*Image), 3);
        ASSERT_TRUE(Rows);
        Sample.Region = SampleRegion(*Image, *Rows);
        SampleEngine Engine(*Library);
        {
            const SampleCut Cut(*Image, Sample, Engine.Cut);
            ASSERT_TRUE(Cut.Match(Engine, std::numeric_limits<double>::infinity()));
        }
        PageReader Given(Library, Page, Engine.Release());
        PageReader Loads(Library, Page);
        const PageResult Want = Loads.Read(*Image);
        const PageResult Got = Given.Read(*Image);
        ASSERT_EQ(Got.Lines.size(), Want.Lines.size());
        ASSERT_FALSE(Want.Lines.empty());
        for (size_t L = 0; L < Want.Lines.size(); ++L) {
            EXPECT_TRUE(Got.Lines[L].Text == Want.Lines[L].Text) << "line " << L;
            ASSERT_EQ(Got.Lines[L].Glyphs.size(), Want.Lines[L].Glyphs.size()) << "line " << L;
            for (size_t G = 0; G < Want.Lines[L].Glyphs.size(); ++G) {
                EXPECT_EQ(Got.Lines[L].Glyphs[G].GlyphIndex, Want.Lines[L].Glyphs[G].GlyphIndex);
                EXPECT_EQ(Got.Lines[L].Glyphs[G].Error, Want.Lines[L].Glyphs[G].Error);
            }
        }
    }
}

TEST(FontSample, AChoiceThatStopsEarlyChoosesAsOneThatReadsAll)
{
    // Candidates' errors drawn at random, often close (sibling faces, size
    // bands) and sometimes equal (metric twins), in both rounds: stopping a
    // reading once it cannot make the round's cut changes neither the
    // finalists, nor the choice, its error or its confidence.
    std::mt19937 Random(12);
    std::uniform_int_distribution<int> Count(1, 14);
    std::uniform_real_distribution<double> Spread(0.0, 1.0);
    int Saved = 0;
    for (int Trial = 0; Trial < 400; ++Trial) {
        const size_t N = size_t(Count(Random));
        std::vector<size_t> Candidates(N);
        std::iota(Candidates.begin(), Candidates.end(), size_t(0));
        const double Base = 0.02 + 0.2 * Spread(Random);
        std::vector<double> First(N), Second(N);
        for (size_t I = 0; I < N; ++I) {
            First[I] = Base * (1.0 + (Trial % 3 == 0 ? std::floor(4 * Spread(Random)) / 4 : Spread(Random)));
            Second[I] = Base * (Trial % 5 == 0 ? 1.0 : Spread(Random));
        }
        std::vector<std::pair<size_t, int>> AskedAll, AskedBounded;
        const auto All = ChooseFont(Candidates, [&](size_t E, int Round) {
            AskedAll.push_back({E, Round});
            return std::vector<float>(1, float(Round == 0 ? First[E] : Second[E]));
        });
        const auto Bounded = ChooseFont(Candidates, [&](size_t E, int Round, double Above) -> std::optional<double> {
            AskedBounded.push_back({E, Round});
            const double Error = double(float(Round == 0 ? First[E] : Second[E]));
            if (Error > Above) {
                ++Saved;
                return std::numeric_limits<double>::infinity();
            }
            return Error;
        });
        ASSERT_TRUE(All && Bounded);
        EXPECT_EQ(Bounded->Entry, All->Entry) << "trial " << Trial;
        EXPECT_EQ(Bounded->Error, All->Error) << "trial " << Trial;
        EXPECT_EQ(Bounded->Confidence, All->Confidence) << "trial " << Trial;
        EXPECT_EQ(AskedBounded, AskedAll) << "trial " << Trial;
    }
    // The bound does rule readings out.
    EXPECT_GT(Saved, 100);
}

} // namespace
