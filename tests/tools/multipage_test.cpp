// A TIFF of several pages: read reads every page, each an output page in
// every format, numbered over the run; a damaged page is reported by number
// after the pages before it.
#include "Fixtures.h"

using namespace jex::tooltest;

namespace {

class MultiPage : public TrainedLibrarySuite {
protected:
    // Pages of block letters, one TIFF directory each, LZW or G4 in turn.
    std::string WriteTiffPages(const std::string& Name, const std::vector<std::vector<std::string>>& Pages)
    {
        const std::string Path = Dir->File(Name);
        for (size_t I = 0; I < Pages.size(); ++I) {
            const std::string One = Dir->File("one-page.tif");
            WriteLeptonica(DrawBlocks(Pages[I]), One, I % 2 ? IFF_TIFF_G4 : IFF_TIFF_LZW, I % 2 ? 1 : 8);
            PIX* P = pixRead(One.c_str());
            EXPECT_NE(P, nullptr);
            EXPECT_EQ(pixWriteTiff(Path.c_str(), P, I % 2 ? IFF_TIFF_G4 : IFF_TIFF_LZW, I ? "a" : "w"), 0);
            pixDestroy(&P);
        }
        return Path;
    }
};

TEST_F(MultiPage, EveryPageIsAnOutputPage)
{
    const std::string Tif = WriteTiffPages("three.tif", {{"HELLO"}, {"TOX", "LOT"}, {"HOLE"}});
    const std::string Png = Dir->File("after.png");
    WritePage(DrawBlocks({"EXTOL"}), Png);

    const auto Text = RunTool({"read", "-l", Library, Tif, Png});
    EXPECT_EQ(Text.Status, 0) << Text.Err;
    EXPECT_EQ(Text.Out, "HELLO\n\fTOX\nLOT\n\fHOLE\n\fEXTOL\n");

    // TSV's page rows count pages over the run; the PNG after the TIFF is the fourth.
    const auto Tsv = RunTool({"read", "-l", Library, "-f", "tsv", Tif, Png});
    EXPECT_EQ(Tsv.Status, 0) << Tsv.Err;
    for (const std::string Page : {"1", "2", "3", "4"})
        EXPECT_NE(Tsv.Out.find("\n1\t" + Page + "\t0\t0\t0\t0\t"), std::string::npos) << Page << "\n" << Tsv.Out;
    EXPECT_EQ(Tsv.Out.find("\n1\t5\t"), std::string::npos) << Tsv.Out;

    // JSON names the file and the page within it.
    const auto Json = RunTool({"read", "-l", Library, "-f", "json", Tif, Png});
    EXPECT_EQ(Json.Status, 0) << Json.Err;
    const std::vector<std::string> Starts = {"{\"file\":\"" + Tif + "\",\"page\":1,", "{\"file\":\"" + Tif + "\",\"page\":2,",
                                             "{\"file\":\"" + Tif + "\",\"page\":3,", "{\"file\":\"" + Png + "\",\"page\":1,"};
    size_t At = 0;
    for (const auto& S : Starts) {
        At = Json.Out.find(S, At);
        ASSERT_NE(At, std::string::npos) << S << "\n" << Json.Out;
        ++At;
    }
    EXPECT_EQ(std::count(Json.Out.begin(), Json.Out.end(), '\n'), 4) << Json.Out;
}

TEST_F(MultiPage, ADamagedPageIsNamedAfterThePagesBeforeIt)
{
    const std::string Tif = WriteTiffPages("two.tif", {{"HELLO"}, {"TOX"}});
    // The first directory's link names the second; that one's entry count
    // goes beyond the file. Little-endian, as Leptonica writes.
    std::string Bytes = ReadFileText(Tif);
    auto Le = [&](size_t At, int N) {
        uint32_t V = 0;
        for (int I = N - 1; I >= 0; --I)
            V = V << 8 | uint8_t(Bytes[At + size_t(I)]);
        return size_t(V);
    };
    ASSERT_EQ(Bytes.substr(0, 2), "II");
    const size_t First = Le(4, 4);
    const size_t Second = Le(First + 2 + 12 * Le(First, 2), 4);
    ASSERT_GT(Second, 0u);
    Bytes[Second] = Bytes[Second + 1] = '\xff';
    WriteFileText(Tif, Bytes);
    const auto R = RunTool({"read", "-l", Library, Tif});
    EXPECT_EQ(R.Status, 1);
    EXPECT_EQ(R.Out, "HELLO\n");
    EXPECT_NE(R.Err.find(Tif + ": page 2: "), std::string::npos) << R.Err;
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
}

} // namespace
