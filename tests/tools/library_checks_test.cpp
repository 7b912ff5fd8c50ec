// Libraries whose header values or patterns cannot be read: library info,
// read and train --append refuse them with the reason, where the engine
// alone would take them in silence and read garbage.
#include "Fixtures.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace jex::tooltest;

namespace {

// Overwrites two bytes in place, low byte first, so 300 (0x012C) is stored as 2C 01. The string
// must already reach past At + 1, since nothing here grows it.
void Put16(std::string& Bytes, size_t At, uint16_t V)
{
    Bytes[At] = char(V & 0xFF);
    Bytes[At + 1] = char(V >> 8);
}

// The four-byte counterpart of Put16, also low byte first: byte B takes bits 8 * B and up.
void Put32(std::string& Bytes, size_t At, uint32_t V)
{
    for (int B = 0; B < 4; ++B)
        Bytes[At + size_t(B)] = char((V >> (8 * B)) & 0xFF);
}

// Bytes before the first glyph record, and bytes of one record. Each glyph's pattern bytes follow
// its own record, so the first pattern starts at 36 + 28 = 64.
constexpr size_t Header = 36, Record = 28;

// The library with only its first glyph, whose pattern is cut to Size bytes.
std::string FirstGlyphOnly(const std::string& Library, uint32_t Size)
{
    // The glyph count at offset 32 and the pattern length at offset 8 of the record must agree
    // with the cut. Otherwise the file would be wrong in more ways than the one being tested.
    std::string Out = Library.substr(0, Header + Record + Size);
    Put32(Out, 32, 1);
    Put32(Out, Header + 8, Size);
    return Out;
}

TEST(LibraryChecks, ValuesTheEngineCannotReadAreRefusedWithTheReason)
{
    TempDir Dir;
    const std::string Good = ReadFileText(TrainBlockLibrary(Dir));
    // The cases below write as far as offset 63, the last byte of the first record, so a shorter
    // library would be indexed past its end.
    ASSERT_GT(Good.size(), Header + Record);
    const std::string Page = Dir.File("page.png");
    WritePage(DrawBlocks({"LOT"}), Page);
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    uint32_t NaNBits = 0;
    // Copying the bits lets Put32 store the NaN unchanged, where a numeric conversion to an
    // integer could not.
    std::memcpy(&NaNBits, &NaN, 4);

    struct Case {
        const char* Name;
        // Edits a fresh copy of the good library, in place or by replacing it with a shorter one.
        std::function<void(std::string&)> Damage;
        // What the message must say right after its opening parenthesis.
        std::string Reason;
    };
    // Patterns are 8x12, so 96 cells: 95 bytes is one too few. The fixed level case first clears
    // byte 26 to select a fixed threshold, then stores 300, above the grey limit of 255.
    const std::vector<Case> Cases = {
        {"match method", [](std::string& B) { B[8] = char(128); }, "match method 128"},
        {"glyph colour", [](std::string& B) { B[13] = char(255); }, "glyph colour 255"},
        {"cut flag", [](std::string& B) { B[14] = 2; }, "cut-large-glyphs flag 2"},
        {"aspect flag", [](std::string& B) { B[15] = 7; }, "aspect-ratio flag 7"},
        {"threshold method", [](std::string& B) { B[26] = 3; }, "threshold method 3"},
        {"pattern height", [](std::string& B) { Put16(B, 9, 2); }, "pattern size 8x2"},
        {"pattern width", [](std::string& B) { Put16(B, 11, 300); }, "pattern size 300x12"},
        {"fixed level", [](std::string& B) { B[26] = 0; Put16(B, 30, 300); }, "fixed threshold level 300"},
        {"one-byte pattern", [&](std::string& B) { B = FirstGlyphOnly(B, 1); }, "glyph 1: 1 pattern bytes for 96 cells"},
        {"short pattern", [&](std::string& B) { B = FirstGlyphOnly(B, 95); }, "glyph 1: 95 pattern bytes for 96 cells"},
        {"glyph side", [](std::string& B) { Put16(B, Header + 6, 0); }, "glyph 1: pattern of 0x12 cells"},
        {"aspect", [&](std::string& B) { Put32(B, Header + 24, NaNBits); }, "glyph 1: aspect ratio"},
    };
    for (const auto& C : Cases) {
        std::string Bytes = Good;
        C.Damage(Bytes);
        const std::string Library = Dir.File(std::string(C.Name) + ".jxl");
        WriteFileText(Library, Bytes);
        // The parenthesis stays open, so the message may add detail after the reason.
        const std::string Expected = Library + ": unreadable glyph library (" + C.Reason;
        const std::string Out = Dir.File("new.jxl");
        for (const auto& Args : std::vector<std::vector<std::string>>{
                 {"library", "info", Library},
                 {"read", "-l", Library, Page},
                 {"train", Page, "--text", "LOT", "--append", Library, "-o", Out}}) {
            const auto R = RunTool(Args);
            EXPECT_EQ(R.Status, 1) << C.Name << " " << Args[0] << "\n" << R.Out;
            EXPECT_NE(R.Err.find(Expected), std::string::npos) << C.Name << " " << Args[0] << "\n" << R.Err;
            EXPECT_TRUE(R.Out.empty()) << C.Name << " " << Args[0] << "\n" << R.Out;
        }
        // Of the three commands only train is given Out, so this shows that a refused --append
        // leaves no new library behind.
        EXPECT_FALSE(std::filesystem::exists(Out)) << C.Name;
    }
}

// What the engine reads well stays accepted: the library as trained, a
// fixed level within the grey range, and an entry without pattern bytes,
// which the engine drops.
TEST(LibraryChecks, WhatTheEngineReadsStaysAccepted)
{
    TempDir Dir;
    const std::string Good = ReadFileText(TrainBlockLibrary(Dir));
    const std::string Page = Dir.File("page.png");
    WritePage(DrawBlocks({"LOT"}), Page);
    std::string Fixed = Good;
    Fixed[26] = 0;
    Put16(Fixed, 30, 128);
    std::string Dropped = Good;
    // A copy of the first record goes after the last pattern, its length is set to 0, and the
    // count rises by one, from 6 to 7. Without the higher count the extra record would not be part
    // of the library.
    Dropped += Good.substr(Header, Record);
    Put32(Dropped, Dropped.size() - Record + 8, 0);
    // The cast through uint8_t keeps a byte above 127 from turning negative where char is signed.
    // Reading the low byte alone is enough for a count this small.
    Put32(Dropped, 32, uint32_t(uint8_t(Good[32])) + 1);
    for (const auto& [Name, Bytes] : std::vector<std::pair<std::string, std::string>>{
             {"good", Good}, {"fixed", Fixed}, {"dropped", Dropped}}) {
        const std::string Library = Dir.File(Name + ".jxl");
        WriteFileText(Library, Bytes);
        const auto Info = RunTool({"library", "info", Library});
        EXPECT_EQ(Info.Status, 0) << Name << "\n" << Info.Err;
        const auto R = RunTool({"read", "-l", Library, Page});
        EXPECT_EQ(R.Status, 0) << Name << "\n" << R.Err;
        EXPECT_EQ(R.Out, "LOT\n") << Name;
    }
}

} // namespace
