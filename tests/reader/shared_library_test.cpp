// Readers that share one library's bytes, as the tool's reading threads do,
// hold on to them: the caller may let go of its own pointer at once, several
// readers may read at the same time, and each reads exactly what a reader of
// its own copy reads. A library loaded from bytes cut short keeps the glyphs
// before the cut, as a stream of a copy did.
#include "FontRender.h"
#include "LibraryFile.h"
#include "Reading.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace jex;
using namespace jex::reader;

namespace {

const std::string BuiltinFile = JEX_BUILTIN_LIBRARY_FILE;

std::vector<std::u16string> TextOf(const PageResult& Page)
{
    std::vector<std::u16string> Lines;
    for (const auto& L : Page.Lines)
        Lines.push_back(L.Text);
    return Lines;
}

} // namespace

TEST(SharedLibrary, ReadersShareOneCopyAndReadAsTheirOwn)
{
    const auto Page = FontRenderer("DejaVu Sans", 16)
                          .Render(U"The quick brown fox jumps over the lazy dog;\n"
                                  U"Invoice 2024-117: 3 items at $19.95 each.\n")
                          .Image;
    const ReadOptions Options;
    const auto Bytes = ReadLibrary(BuiltinFile);
    PageReader Own(Bytes, Options);
    const auto Expected = TextOf(Own.Read(*Page));
    ASSERT_FALSE(Expected.empty());

    auto Shared = std::make_shared<const std::vector<uint8_t>>(Bytes);
    std::vector<std::unique_ptr<PageReader>> Readers;
    for (int I = 0; I < 3; ++I)
        Readers.push_back(std::make_unique<PageReader>(Shared, Options));
    // Each reader and the place rule inside it hold the bytes themselves.
    EXPECT_GT(Shared.use_count(), 4);
    Shared.reset();

    std::vector<std::vector<std::u16string>> Read(Readers.size());
    {
        std::vector<std::jthread> Threads;
        for (size_t I = 0; I < Readers.size(); ++I)
            Threads.emplace_back([&, I] {
                // Twice: the second read loads the library again from the shared bytes.
                Readers[I]->Read(*Page);
                Read[I] = TextOf(Readers[I]->Read(*Page));
            });
    }
    for (const auto& R : Read)
        EXPECT_EQ(R, Expected);
}

TEST(SharedLibrary, BytesCutShortLoadTheGlyphsBeforeTheCut)
{
    const auto Bytes = ReadLibrary(BuiltinFile);
    TjexOCR Whole;
    LoadLibrary(Whole, Bytes);
    ASSERT_GT(Whole.NoGlyph(), 3);
    // Cut inside the fourth glyph's pattern, and right after the header.
    const auto Layout = ParseLibrary(Bytes, "library");
    struct Case {
        size_t Length;
        int Glyphs;
    } Cases[] = {{Layout.Entries[3].Offset + TjexOCR::FileRecordSize + 1, 3},
                 {size_t(TjexOCR::FileHeaderSize), 0},
                 {Bytes.size(), Whole.NoGlyph()}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Length);
        TjexOCR Ocr;
        LoadLibrary(Ocr, std::span<const uint8_t>(Bytes).first(C.Length));
        ASSERT_EQ(Ocr.NoGlyph(), C.Glyphs);
        for (int I = 0; I < C.Glyphs; ++I) {
            const TjexGlyph* A = Ocr.GetGlyph(uint16_t(I));
            const TjexGlyph* B = Whole.GetGlyph(uint16_t(I));
            ASSERT_EQ(A->Size, B->Size);
            EXPECT_EQ(A->Identifier, B->Identifier);
            EXPECT_TRUE(std::equal(A->Pattern, A->Pattern + A->Size, B->Pattern));
        }
    }
}
