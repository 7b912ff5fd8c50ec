// Paragraphs by the room between lines, and the reading order of regions.
#include "Paragraphs.h"
#include "ReadingOrder.h"

#include <gtest/gtest.h>

using rtl::TRect;

namespace {

// Lines 16 high at the given tops.
std::vector<std::optional<TRect>> At(std::vector<int32_t> Tops)
{
    std::vector<std::optional<TRect>> Lines;
    for (const int32_t T : Tops)
        Lines.push_back(T < 0 ? std::nullopt : std::optional<TRect>(TRect{10, T, 300, T + 15}));
    return Lines;
}

TEST(Paragraphs, ABlankLinesWorthOfRoomStartsAParagraph)
{
    struct Case {
        const char* Name;
        std::vector<int32_t> Tops; // -1: a line without glyphs
        std::vector<int32_t> Want;
    };
    const std::vector<Case> Cases = {
        {"one paragraph", {0, 20, 40, 60}, {0, 0, 0, 0}},
        {"a blank line between two", {0, 20, 40, 80, 100}, {0, 0, 0, 1, 1}},
        {"two blank lines, still one break", {0, 20, 100, 120}, {0, 0, 1, 1}},
        // Double-spaced text: every gap is a line high, none stands out.
        {"double spacing", {0, 32, 64, 96}, {0, 0, 0, 0}},
        {"double spacing and a break", {0, 32, 64, 130, 162}, {0, 0, 0, 1, 1}},
        // Under three quarters of a line: a little more leading, no break.
        {"a little more room", {0, 20, 40, 66, 86}, {0, 0, 0, 0, 0}},
        {"three quarters of a line", {0, 20, 40, 68, 88}, {0, 0, 0, 1, 1}},
        // Lines 8 apart: a break needs twice that and two pixels more.
        {"twice the leading and two", {0, 24, 48, 82, 106}, {0, 0, 0, 1, 1}},
        {"a pixel less", {0, 24, 48, 81, 105}, {0, 0, 0, 0, 0}},
        {"an empty line goes with the one before", {0, 20, -1, 80}, {0, 0, 0, 1}},
        {"one line", {0}, {0}},
        {"none", {}, {}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(jex::reader::NumberParagraphs(At(C.Tops)), C.Want) << C.Name;
}

TEST(ReadingOrder, TopToBottomThenColumnsLeftToRight)
{
    struct Case {
        const char* Name;
        std::vector<TRect> Boxes;
        std::vector<size_t> Want;
    };
    const std::vector<Case> Cases = {
        {"stacked", {{0, 100, 50, 150}, {0, 0, 50, 50}}, {1, 0}},
        {"side by side", {{200, 0, 300, 300}, {0, 10, 100, 200}}, {1, 0}},
        // A heading over two columns, the left column in two pieces.
        {"heading and columns",
         {{0, 0, 300, 20}, {160, 30, 300, 300}, {0, 30, 140, 100}, {0, 110, 140, 300}},
         {0, 2, 3, 1}},
        // A box inside another overlaps it both ways: by tops.
        {"nested", {{0, 0, 300, 300}, {50, 50, 100, 100}}, {0, 1}},
        {"none", {}, {}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(jex::reader::ReadingOrder(C.Boxes), C.Want) << C.Name;
}

} // namespace
