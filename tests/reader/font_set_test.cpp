// The font set: libraries added to a folder with their descriptions, read
// chooses among them by the page's line height and a sample's match error,
// --font forces a family, library list shows them; and the pure steps of the
// choice on their own.
#include "ChildProcess.h"
#include "FontIdentify.h"
#include "FontSet.h"
#include "LibraryFile.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <set>

namespace {

using namespace jex::reader;
using jex::tooltest::RunProgram;
using jex::tooltest::RunResult;
using jex::tooltest::TempDir;

RunResult RunWith(const std::vector<std::string>& Env, const std::vector<std::string>& Args)
{
    std::vector<std::string> All = Env;
    All.push_back(jex::tooltest::JexOcr);
    All.insert(All.end(), Args.begin(), Args.end());
    return RunProgram("/usr/bin/env", All);
}

// Two families at one size in a folder of their own, and pages of each.
class FontSetTool : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = std::make_unique<TempDir>();
        const std::string Fonts = Dir->File("fonts");
        for (const std::string Family : {"DejaVu Sans", "DejaVu Serif"}) {
            const auto R = jex::tooltest::RunTool({"font", Family, "--size", "16", "--pairs", "-q", "--add-to", Fonts});
            ASSERT_EQ(R.Status, 0) << R.Err;
        }
        const std::string Text = "The quick brown fox jumps over\nthe lazy dog, and then some more\nwords of plain running text.";
        for (const auto& [Family, File] : {std::pair{"DejaVu Sans", "sans.png"}, std::pair{"DejaVu Serif", "serif.png"}}) {
            const auto R = jex::tooltest::RunTool({"render", Family, "--size", "16", "--text", Text, "-o", Dir->File(File)});
            ASSERT_EQ(R.Status, 0) << R.Err;
        }
    }
    static void TearDownTestSuite() { Dir.reset(); }

    static std::string Env() { return "JEXOCR_FONT_PATH=" + Dir->File("fonts"); }

    static inline std::unique_ptr<TempDir> Dir;
};

TEST_F(FontSetTool, ReadChoosesTheFamilyOfEachPage)
{
    for (const auto& [File, Family] : {std::pair{"sans.png", "DejaVu Sans"}, std::pair{"serif.png", "DejaVu Serif"}}) {
        const auto R = RunWith({Env()}, {"read", "-f", "json", Dir->File(File)});
        ASSERT_EQ(R.Status, 0) << R.Err;
        EXPECT_NE(R.Out.find("\"font\":{\"family\":\"" + std::string(Family) + "\",\"sizes\":[16]"), std::string::npos)
            << R.Out.substr(0, 300);
        const auto Text = RunWith({Env()}, {"read", Dir->File(File)});
        EXPECT_EQ(Text.Out, "The quick brown fox jumps over\nthe lazy dog, and then some more\nwords of plain running text.\n")
            << File;
        // --verbose says the choice on standard error, leaving the text as it is.
        const auto Verbose = RunWith({Env()}, {"read", "--verbose", Dir->File(File)});
        EXPECT_EQ(Verbose.Out, Text.Out);
        EXPECT_NE(Verbose.Err.find(Dir->File(File) + ": read as " + Family + " 16 px (confidence "), std::string::npos)
            << Verbose.Err;
    }
    const std::string Library = Dir->File("fonts/dejavu-sans-16.jexocr");
    const auto WithLibrary = RunWith({Env()}, {"read", "-v", "-l", Library, Dir->File("sans.png")});
    EXPECT_NE(WithLibrary.Err.find("sans.png: read with " + Library + "\n"), std::string::npos) << WithLibrary.Err;
}

TEST_F(FontSetTool, FontForcesAFamilyAndAnUnknownOneIsAUsageError)
{
    const auto Forced = RunWith({Env()}, {"read", "-f", "json", "--font", "dejavu serif", Dir->File("sans.png")});
    ASSERT_EQ(Forced.Status, 0) << Forced.Err;
    EXPECT_NE(Forced.Out.find("\"family\":\"DejaVu Serif\""), std::string::npos);
    const auto Unknown = RunWith({Env()}, {"read", "--font", "Comic Sans", Dir->File("sans.png")});
    EXPECT_EQ(Unknown.Status, 2);
    EXPECT_NE(Unknown.Err.find("no font \"Comic Sans\""), std::string::npos) << Unknown.Err;
    EXPECT_NE(Unknown.Err.find("DejaVu Sans"), std::string::npos) << Unknown.Err;
    const auto WithLibrary =
        RunWith({Env()}, {"read", "--font", "DejaVu Sans", "-l", Dir->File("fonts/dejavu-sans-16.jexocr"), Dir->File("sans.png")});
    EXPECT_EQ(WithLibrary.Status, 2) << WithLibrary.Err;
}

TEST_F(FontSetTool, LibraryListShowsTheSetAndFontAddGoesToTheUserFolder)
{
    const auto List = RunWith({Env()}, {"library", "list"});
    ASSERT_EQ(List.Status, 0) << List.Err;
    EXPECT_NE(List.Out.find("DejaVu Sans\t16\t"), std::string::npos) << List.Out;
    EXPECT_NE(List.Out.find("DejaVu Serif\t16\t"), std::string::npos) << List.Out;

    TempDir Home;
    const std::string Data = "XDG_DATA_HOME=" + Home.Path().string();
    const auto Add = RunWith({"-u", "JEXOCR_FONT_PATH", Data}, {"font", "DejaVu Sans Mono", "--size", "14", "-q", "--add"});
    ASSERT_EQ(Add.Status, 0) << Add.Err;
    const std::string Folder = Home.File("jexocr/fonts");
    EXPECT_TRUE(std::filesystem::exists(Folder + "/dejavu-sans-mono-14.jexocr"));
    EXPECT_TRUE(std::filesystem::exists(Folder + "/dejavu-sans-mono-14.font"));
    const auto Mine = RunWith({"-u", "JEXOCR_FONT_PATH", Data}, {"library", "list"});
    EXPECT_NE(Mine.Out.find("DejaVu Sans Mono\t14\tuser\t"), std::string::npos) << Mine.Out;
    // A name is a file inside the folder, a family one line of its description.
    for (const std::vector<std::string>& Bad : {std::vector<std::string>{"--name", "../escaped"},
                                                std::vector<std::string>{"--family", "Two\nLines"}}) {
        std::vector<std::string> Args{"font", "DejaVu Sans Mono", "--size", "14", "-q", "--add-to", Home.File("f")};
        Args.insert(Args.end(), Bad.begin(), Bad.end());
        EXPECT_EQ(RunWith({Data}, Args).Status, 2) << Bad[0];
    }
    EXPECT_FALSE(std::filesystem::exists(Home.File("escaped.jexocr")));
    // Without a destination font writes nothing and says what it needs.
    const auto Nowhere = RunWith({Data}, {"font", "DejaVu Sans Mono", "--size", "14", "-q"});
    EXPECT_EQ(Nowhere.Status, 2);
}

TEST(FontSetFolder, OnlyWholeEntriesAreListed)
{
    TempDir Dir;
    auto Write = [&](const std::string& Name, const std::string& Text) { jex::tooltest::WriteFileText(Dir.File(Name), Text); };
    const std::string Library = jex::tooltest::ReadFileText(JEX_BUILTIN_LIBRARY_FILE);
    Write("good.font", "family=Good\nsizes=12,13\nheights=14,15\n");
    Write("good.jexocr", Library);
    Write("nolibrary.font", "family=Lost\nsizes=12\nheights=14\n");
    Write("uneven.font", "family=Uneven\nsizes=12,13\nheights=14\n");
    Write("uneven.jexocr", Library);
    Write("nosizes.font", "family=Bare\n");
    Write("nosizes.jexocr", Library);
    Write("huge.font", std::string(10000, 'x') + "\nfamily=Huge\nsizes=12\nheights=14\n");
    Write("huge.jexocr", Library);
    const FontSet Set({Dir.Path().string()});
    ASSERT_EQ(Set.Entries().size(), 1u);
    EXPECT_EQ(Set.Entries()[0].Family, "Good");
    EXPECT_EQ(Set.Entries()[0].Sizes, (std::vector<int>{12, 13}));
    EXPECT_EQ(Set.Family("good").size(), 1u);
    // The probe library holds one glyph of each single character.
    EXPECT_LT(Set.ProbeBytes(0)->size(), Set.Bytes(0)->size());
}

// The probe of a size band reads every size of it: it holds each drawing of
// a character whose height to width ratio differs, and no touching pair.
// With the first drawing alone (the band's smallest size) the 16 px line's
// narrow letters matched other characters ("Iromcoke", not "fromcoke").
TEST(FontSetProbe, HoldsEachRatioOfEveryCharacterAndReadsTheBandsOtherSizes)
{
    TempDir Dir;
    const std::string Fonts = Dir.File("fonts");
    // The letters of the line read below, and their touching pairs.
    const auto Trained = jex::tooltest::RunTool({"font", "Liberation Serif", "--size", "14,16", "--chars", "fromcke.Inwt", "--pairs", "-q", "--add-to", Fonts});
    ASSERT_EQ(Trained.Status, 0) << Trained.Err;
    const FontSet Set({Fonts});
    ASSERT_EQ(Set.Entries().size(), 1u);
    auto Ratios = [](const std::vector<uint8_t>& Bytes, bool& Pairs) {
        std::set<std::pair<char16_t, float>> Out;
        for (const auto& E : ParseLibrary(Bytes, "library").Entries) {
            Pairs = Pairs || E.Identifier >= 0xE000;
            if (E.Identifier < 0x100)
                Out.insert({E.Identifier, E.Aspect});
        }
        return Out;
    };
    bool WholePairs = false, ProbePairs = false;
    const auto Whole = Ratios(*Set.Bytes(0), WholePairs);
    const auto Probe = Ratios(*Set.ProbeBytes(0), ProbePairs);
    EXPECT_TRUE(WholePairs);
    EXPECT_FALSE(ProbePairs);
    EXPECT_EQ(Probe, Whole);
    EXPECT_GT(Probe.size(), 2 * std::string_view("fromcke.Inwt").size()); // several drawings of most
    EXPECT_EQ(ParseLibrary(*Set.ProbeBytes(0), "probe").Entries.size(), Probe.size());

    const auto Page = jex::tooltest::RunTool(
        {"render", "Liberation Serif", "--size", "16", "--text", "from coke. In winter", "-o", Dir.File("line.png")});
    ASSERT_EQ(Page.Status, 0) << Page.Err;
    jex::tooltest::WriteFileText(Dir.File("probe.jexocr"),
                                 std::string(Set.ProbeBytes(0)->begin(), Set.ProbeBytes(0)->end()));
    const auto Read = jex::tooltest::RunTool(
        {"read", "-l", Dir.File("probe.jexocr"), "--no-cut", "--spaces", "none", Dir.File("line.png")});
    ASSERT_EQ(Read.Status, 0) << Read.Err;
    EXPECT_EQ(Read.Out.substr(0, 9), "fromcoke.") << Read.Out;
}

TEST(FontChoice, LineHeightsNarrowTheSetAndTheSampleDecides)
{
    // Bands of 16 and 20 rows: the upper quartile is the typical height.
    const std::vector<RowBand> Bands = {{0, 16, 0, 100}, {20, 36, 0, 90}, {40, 60, 0, 120}, {64, 80, 0, 80}};
    EXPECT_EQ(TypicalLineHeight(Bands), 20);
    EXPECT_EQ(TypicalLineHeight({}), std::nullopt);
    // The middle line of the typical height, with the rows of its grey rims:
    // half a line above and below, but no further than halfway to the next
    // ink. A sample cut at the ink's own rows loses lines of small text.
    struct SampleCase {
        std::vector<RowBand> Bands;
        size_t Lines;
        int32_t Top, Bottom;
    };
    const std::vector<SampleCase> Samples = {
        {Bands, 1, 38, 62},                                 // gaps of four rows: halfway
        {{{30, 50, 0, 10}}, 1, 20, 60},                     // alone: half a line either way
        {{{4, 24, 0, 10}}, 1, 0, 34},                       // not above the image's top
        {{{0, 20, 0, 10}, {21, 41, 0, 10}, {42, 62, 0, 10}}, 3, 0, 72},
        {{{0, 20, 0, 10}, {21, 41, 0, 10}, {42, 62, 0, 10}}, 1, 21, 41}, // touching neighbours: none of theirs
    };
    for (const auto& S : Samples) {
        const auto Rows = SampleRows(S.Bands, S.Lines);
        ASSERT_TRUE(Rows);
        EXPECT_EQ(Rows->Top, S.Top) << S.Bands.size() << " bands, " << S.Lines << " lines";
        EXPECT_EQ(Rows->Bottom, S.Bottom) << S.Bands.size() << " bands, " << S.Lines << " lines";
    }

    TempDir Dir;
    const std::string Library = jex::tooltest::ReadFileText(JEX_BUILTIN_LIBRARY_FILE);
    for (const auto& [Id, Heights] : {std::pair{"a-small", "12"}, std::pair{"b-near", "19"}, std::pair{"c-far", "40"}}) {
        jex::tooltest::WriteFileText(Dir.File(std::string(Id) + ".font"),
                                     "family=" + std::string(Id) + "\nsizes=10\nheights=" + Heights + "\n");
        jex::tooltest::WriteFileText(Dir.File(std::string(Id) + ".jexocr"), Library);
    }
    const FontSet Set({Dir.Path().string()});
    EXPECT_EQ(CandidateFonts(Set, 20, {}), std::vector<size_t>{1});
    // Nothing near: each family's nearest.
    EXPECT_EQ(CandidateFonts(Set, 27, {}).size(), 3u);
    EXPECT_EQ(CandidateFonts(Set, 20, {2}), std::vector<size_t>{2});

    const std::map<size_t, std::vector<float>> Errors = {{0, {0.3f, 0.3f}}, {1, {0.05f, 0.05f}}, {2, {}}};
    const auto Choice = ChooseFont({0, 1, 2}, [&](size_t E, int) { return Errors.at(E); });
    ASSERT_TRUE(Choice);
    EXPECT_EQ(Choice->Entry, 1u);
    EXPECT_NEAR(Choice->Confidence, (0.3 - 0.05) / 0.3, 1e-6);
    EXPECT_FALSE(ChooseFont({2}, [&](size_t E, int) { return Errors.at(E); }));
}

TEST(FontChoice, TheSecondRoundReadsTheFewThatReadTheLineAboutAsWell)
{
    struct Case {
        const char* What;
        std::vector<float> First;   // each candidate's error on one line
        std::vector<float> Second;  // on three lines, with the whole library
        std::vector<size_t> Asked;  // the finalists, in the first round's order
        size_t Chosen;
    };
    const std::vector<Case> Cases = {
        {"within half again of the best, and the second round decides", {0.10f, 0.12f, 0.14f, 0.16f, 0.30f, 0.11f},
         {0.05f, 0.04f, 0.02f, 0.01f, 0.01f, 0.03f}, {0, 5, 1, 2}, 2},
        {"no more than five", {0.10f, 0.10f, 0.10f, 0.10f, 0.10f, 0.10f}, {0.2f, 0.2f, 0.2f, 0.2f, 0.1f, 0.0f},
         {0, 1, 2, 3, 4}, 4},
        {"a clear best is still checked against the next", {0.05f, 0.40f, 0.50f}, {0.09f, 0.08f, 0.01f}, {0, 1}, 1},
        // Where the best probe errs above 0.3 the probes hardly rank the
        // faces: the eighth may be the page's.
        {"a poor best probe: no more than eight", {0.31f, 0.31f, 0.31f, 0.31f, 0.31f, 0.31f, 0.31f, 0.31f, 0.31f},
         {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.0f, 0.0f}, {0, 1, 2, 3, 4, 5, 6, 7}, 7},
        {"a best probe of 0.29: five", {0.29f, 0.29f, 0.29f, 0.29f, 0.29f, 0.29f}, {0.2f, 0.2f, 0.2f, 0.2f, 0.1f, 0.0f},
         {0, 1, 2, 3, 4}, 4},
        {"five once a better probe is read", {0.40f, 0.41f, 0.42f, 0.43f, 0.44f, 0.45f, 0.29f},
         {0.2f, 0.2f, 0.2f, 0.05f, 0.1f, 0.0f, 0.2f}, {6, 0, 1, 2, 3}, 3},
    };
    for (const auto& C : Cases) {
        std::vector<size_t> Candidates(C.First.size());
        std::iota(Candidates.begin(), Candidates.end(), size_t(0));
        std::vector<size_t> Asked;
        const auto Choice = ChooseFont(Candidates, [&](size_t E, int Round) {
            if (Round > 0)
                Asked.push_back(E);
            return std::vector<float>(3, Round == 0 ? C.First[E] : C.Second[E]);
        });
        ASSERT_TRUE(Choice) << C.What;
        EXPECT_EQ(Asked, C.Asked) << C.What;
        EXPECT_EQ(Choice->Entry, C.Chosen) << C.What;
    }
}

} // namespace

namespace {

// The font set the build trained, as a user gets it: no library named.
TEST(BuiltFontSet, ReadsTheExamplesExactlyWithNoOptions)
{
    const std::string Examples = std::string(JEX_SOURCE_DIR) + "/examples/";
    // The receipt's lines, capitals and digits alone, are as low as a full
    // line of the next smaller size band, whose DejaVu Sans Mono and
    // Liberation Mono read its 1s as l.
    const std::vector<std::pair<std::string, std::vector<std::string>>> Cases = {
        {"hello", {}}, {"paragraph", {}}, {"receipt", {}}, {"receipt-inverse", {"--white-on-black"}}};
    for (const auto& [Name, Extra] : Cases) {
        std::vector<std::string> Args{"read", "-f", "json"};
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        Args.push_back(Examples + Name + ".png");
        const auto Json = RunWith({"-u", "JEXOCR_FONT_PATH"}, Args);
        ASSERT_EQ(Json.Status, 0) << Json.Err;
        EXPECT_NE(Json.Out.find("\"font\":{\"family\":\"DejaVu Sans"), std::string::npos) << Name;
        Args.erase(Args.begin() + 1, Args.begin() + 3);
        const auto Text = RunWith({"-u", "JEXOCR_FONT_PATH"}, Args);
        const std::string Want = jex::tooltest::ReadFileText(Examples + (Name == "receipt-inverse" ? "receipt" : Name) + ".txt");
        EXPECT_EQ(Text.Out, Want) << Name;
    }
}

} // namespace

namespace {

// Every candidate's reader read its sample on the whole page and kept its
// binarised copy of it, and every finalist its whole library: a tall page
// took several times the memory of reading it with the library chosen.
TEST(BuiltFontSet, ChoosingHoldsLittleBeyondTheLibraryChosen)
{
    if (jex::tooltest::UnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's own allocator holds far more than the reader";
    TempDir Dir;
    // A tall page of words in a random order, on which the second round
    // reads many finalists.
    const std::string Words = std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/random-words.txt";
    const auto Drawn = jex::tooltest::RunTool(
        {"render", "Liberation Serif", "--size", "20", "--text-file", Words, "-o", Dir.File("page.png")});
    ASSERT_EQ(Drawn.Status, 0) << Drawn.Err;
    auto Peak = [&](std::vector<std::string> Options) {
        jex::tooltest::ChildSetup Setup;
        Setup.Args = {"-u", "JEXOCR_FONT_PATH", jex::tooltest::JexOcr, "read", "-j", "1"};
        Setup.Args.insert(Setup.Args.end(), Options.begin(), Options.end());
        Setup.Args.push_back(Dir.File("page.png"));
        const auto R = jex::tooltest::RunChild("/usr/bin/env", Setup);
        EXPECT_EQ(R.Status, 0) << R.Err;
        return R.PeakKiB;
    };
    const long Chosen = Peak({"--font", "Liberation Serif"});
    const long Set = Peak({});
    // The probes and a finalist's library beside the one chosen: a few
    // megabytes, where the finalists kept loaded took twenty and more.
    EXPECT_LT(Set, Chosen + 12 * 1024) << "font set " << Set << " KiB, its library " << Chosen << " KiB";
}

} // namespace
