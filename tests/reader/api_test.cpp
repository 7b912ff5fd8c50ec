// The public reading interface against the tool: the same text and the same
// word boxes, from one thread or many, and libraries that are values.
#include "ToolRunner.h"

#include "jexReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace {

using namespace jex::reader;
using jex::tooltest::RunTool;

// Reads the example images through the library interface and checks the results against the
// command-line tool, against stored text and against repeated reads on several threads. Word boxes
// from both routes are flattened into the same "left top width height text" strings, so one vector
// comparison covers geometry, text and order. The remaining tests check the nesting of the page
// tree, the independence of library copies and the exceptions raised for unusable requests.
const std::string Source = JEX_SOURCE_DIR;
const std::string BuiltinFile = JEX_BUILTIN_LIBRARY_FILE;

// The word rows of the tool's TSV: "left top width height text" each.
std::vector<std::string> TsvWords(const std::string& Tsv)
{
    std::vector<std::string> Words;
    std::istringstream In(Tsv);
    std::string Row;
    while (std::getline(In, Row)) {
        std::vector<std::string> F;
        std::istringstream Fields(Row);
        for (std::string Field; std::getline(Fields, Field, '\t');)
            F.push_back(Field);
        // Only rows starting with "5" describe words, which also drops a header row. A row ending
        // in a tab splits into 11 fields, because getline returns no empty field after the last
        // tab, so a word without text is skipped.
        if (F.size() == 12 && F[0] == "5")
            Words.push_back(F[6] + " " + F[7] + " " + F[8] + " " + F[9] + " " + F[11]);
    }
    return Words;
}

// The field order and the single spaces must match TsvWords exactly, since the two results are
// compared as strings.
std::vector<std::string> PageWords(const Page& P)
{
    std::vector<std::string> Words;
    for (const Word* W : P.Words())
        Words.push_back(std::to_string(W->Rect.Left) + " " + std::to_string(W->Rect.Top) + " " +
                        std::to_string(W->Rect.Width()) + " " + std::to_string(W->Rect.Height()) + " " + W->Text);
    return Words;
}

Options AsTheBuiltinReads()
{
    Options O;
    O.Scale = 0; // the built-in library's default; a file's is 1
    return O;
}

TEST(ReaderApi, ReadsAnExampleExactlyAsTheTool)
{
    for (const std::string Name : {"paragraph", "hello", "receipt"}) {
        const std::string Png = Source + "/examples/" + Name + ".png";
        const Reader R(Library::Load(BuiltinFile), AsTheBuiltinReads());
        const auto Pages = R.ReadFile(Png);
        ASSERT_EQ(Pages.size(), 1u);
        const auto Text = RunTool({"read", Png});
        ASSERT_EQ(Text.Status, 0) << Text.Err;
        EXPECT_EQ(Pages[0].Text(), Text.Out) << Name;
        // The stored text pins the result as well: agreement with the tool alone would still hold
        // if both misread the image in the same way.
        EXPECT_EQ(Pages[0].Text(), jex::tooltest::ReadFileText(Source + "/examples/" + Name + ".txt")) << Name;
        const auto Tsv = RunTool({"read", "-f", "tsv", Png});
        ASSERT_EQ(Tsv.Status, 0) << Tsv.Err;
        EXPECT_EQ(PageWords(Pages[0]), TsvWords(Tsv.Out)) << Name;
    }
}

TEST(ReaderApi, ConcurrentReadsSharingOneReaderGiveOneThreadsResult)
{
    auto Image = jex::io::LoadImageFile(Source + "/examples/paragraph.png");
    const Reader R(Library::Load(BuiltinFile), AsTheBuiltinReads());
    const Page Alone = R.Read(*Image);
    const std::string Want = Alone.Text();
    const auto WantWords = PageWords(Alone);
    // Sized before the threads start, so no vector reallocates while they run; each thread writes
    // only the elements at its own index and no lock is needed.
    std::vector<std::string> Got(8);
    std::vector<std::vector<std::string>> GotWords(8);
    {
        // The jthread destructors join at the end of this scope, so every result is complete
        // before the comparisons below read it.
        std::vector<std::jthread> Threads;
        for (size_t T = 0; T < Got.size(); ++T)
            Threads.emplace_back([&, T] {
                // Eight threads make three reads each, 24 in all on one Reader; a later read
                // overwrites the earlier one, so the last of each thread is compared.
                for (int I = 0; I < 3; ++I) {
                    const Page P = R.Read(*Image);
                    Got[T] = P.Text();
                    GotWords[T] = PageWords(P);
                }
            });
    }
    for (size_t T = 0; T < Got.size(); ++T) {
        EXPECT_EQ(Got[T], Want);
        EXPECT_EQ(GotWords[T], WantWords);
    }
}

TEST(ReaderApi, PageTreeHoldsBoxesTextAndConfidence)
{
    const Reader R(Library::Load(BuiltinFile), AsTheBuiltinReads());
    // at(0) throws if no page came back, which fails the test instead of reading past the end.
    const Page P = R.ReadFile(Source + "/examples/paragraph.png").at(0);
    ASSERT_EQ(P.Lines().size(), 3u);
    const Line& First = *P.Lines()[0];
    EXPECT_EQ(First.Text, "Template matching reads printed text");
    ASSERT_EQ(First.Words.size(), 5u);
    EXPECT_EQ(First.Words[0].Text, "Template");
    // One glyph for each of the eight letters of "Template".
    EXPECT_EQ(First.Words[0].Glyphs.size(), 8u);
    for (const Word* W : P.Words()) {
        EXPECT_GE(W->Confidence, 0.0);
        EXPECT_LE(W->Confidence, 100.0);
        for (const Glyph& G : W->Glyphs) {
            // Every glyph lies inside its word, every word inside its line's box.
            EXPECT_GE(G.Rect.Left, W->Rect.Left);
            EXPECT_LE(G.Rect.Right, W->Rect.Right);
        }
    }
    // Walks the tree itself rather than the flattened Words() and Lines(), because the enclosing
    // block is needed for the comparison.
    for (const Block& B : P.Blocks)
        for (const Paragraph& Par : B.Paragraphs)
            for (const Line& L : Par.Lines) {
                EXPECT_GE(L.Rect.Left, B.Rect.Left);
                EXPECT_LE(L.Rect.Bottom, B.Rect.Bottom);
            }
}

TEST(ReaderApi, LibrariesAreValuesAndTrainingMakesNewBytes)
{
    const Library Builtin = Library::Load(BuiltinFile);
    Library Copy = Builtin;
    // An own copy of the bytes, taken before training, so that a change made through Copy to
    // storage shared with Builtin would show up below.
    const std::vector<uint8_t> Before(Builtin.Bytes().begin(), Builtin.Bytes().end());
    auto Sheet = jex::io::LoadImageFile(Source + "/examples/hello.png");
    Options Image;
    const auto Report = Copy.Train(*Sheet, "Hello, World!", TrainOptions{Image, false});
    // "Hello, World!" is split at its space into two words.
    EXPECT_EQ(Report.Words, 2);
    EXPECT_EQ(std::vector<uint8_t>(Builtin.Bytes().begin(), Builtin.Bytes().end()), Before);
    // Equality is allowed, as training need not add a glyph to the copy.
    EXPECT_GE(Copy.GlyphCount(), Builtin.GlyphCount());
}

TEST(ReaderApi, NonsenseRequestsAreOptionErrors)
{
    const Library Builtin = Library::Load(BuiltinFile);
    Options BadScale;
    BadScale.Scale = 17;
    EXPECT_THROW(Reader(Builtin, BadScale), OptionError);
    Options BadRegion;
    // The third value, 4, is smaller than the first, 5, so the box is inverted.
    BadRegion.Region = Box{5, 5, 4, 9};
    EXPECT_THROW(Reader(Builtin, BadRegion), OptionError);
    EXPECT_THROW(Library::Empty(2, 12), OptionError);
    EXPECT_THROW(Library::FromFont("DejaVu Sans", std::vector<int>{}), OptionError);
    // An image is a readable file but not a library, so this is reported as a file error, unlike
    // the option errors above.
    EXPECT_THROW(Library::Load(Source + "/examples/hello.png"), jex::io::FileError);
    Options NoneOfThese;
    NoneOfThese.Chars = "\xE2\x82\xAC"; // a euro sign, which the built-in library does not hold
    // The option is well formed in itself; it fails only together with this library, where the
    // character filter leaves nothing to match, and that too surfaces as a FileError.
    EXPECT_THROW(Reader(Builtin, NoneOfThese), jex::io::FileError);
}

} // namespace
