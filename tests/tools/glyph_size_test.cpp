// --glyph-size: train and font take the same spellings and refuse the same
// ones with the same reason.
#include "Fixtures.h"

using namespace jex::tooltest;

namespace {

TEST(GlyphSize, TrainAndFontShareOneGrammar)
{
    TempDir Dir;
    const std::string Sheet = Dir.File("sheet.png");
    WritePage(DrawBlocks({"LOT"}), Sheet);
    // Both helpers write to the same output name for each size, so a library on disk is from the
    // latest run that succeeded.
    auto Train = [&](const std::string& Size) {
        return RunTool({"train", Sheet, "--text", "LOT", "-o", Dir.File("t.jxl"), "--glyph-size", Size});
    };
    auto Font = [&](const std::string& Size) {
        return RunTool({"font", "DejaVu Sans Mono", "--size", "16", "--chars", "LOT", "-o", Dir.File("f.jxl"),
                        "--glyph-size", Size});
    };
    for (const std::string Size : {"8X12", "10x14"}) {
        // Both commands finish before the first check, so the two libraries read below are of this
        // size.
        for (const auto& R : {Train(Size), Font(Size)})
            EXPECT_EQ(R.Status, 0) << Size << ": " << R.Err;
        for (const auto& Library : {Dir.File("t.jxl"), Dir.File("f.jxl")}) {
            const auto Info = RunTool({"library", "info", Library});
            // A capital X is accepted on input, but library info prints the size with a small x.
            const std::string Expected = Size == "8X12" ? "8x12" : "10x14";
            EXPECT_NE(Info.Out.find(Expected), std::string::npos) << Library << ": " << Info.Out;
        }
    }
    // In turn: a trailing space, a width under 3, no height, and a wrong separator. The reason
    // must quote the word unchanged, trailing space included.
    for (const std::string Size : {"8x12 ", "2x12", "8x", "6by8"}) {
        const auto T = Train(Size), F = Font(Size);
        EXPECT_EQ(T.Status, 2) << Size;
        EXPECT_EQ(F.Status, 2) << Size;
        const std::string Reason = "--glyph-size takes WIDTHxHEIGHT, each from 3 to 256, not \"" + Size + "\"";
        EXPECT_NE(T.Err.find(Reason), std::string::npos) << T.Err;
        EXPECT_NE(F.Err.find(Reason), std::string::npos) << F.Err;
    }
}

} // namespace
