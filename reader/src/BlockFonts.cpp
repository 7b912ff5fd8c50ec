// Choosing a library per region where the page's does not fit, and putting
// the readings of several libraries together.
#include "BlockFonts.h"

#include "FontIdentify.h"
#include "FontSetReader.h"
#include "PageAssembly.h"
#include "ReadingOrder.h"

#include <algorithm>
#include <numeric>

namespace jex::reader {

namespace {

// An empty list counts as 1.0, the worst match error, instead of dividing by zero.
double MeanOf(const std::vector<float>& Errors)
{
    return Errors.empty() ? 1.0 : std::accumulate(Errors.begin(), Errors.end(), 0.0) / double(Errors.size());
}

} // namespace

// Both tests must hold: the factor alone would let a tiny difference count when Page is near 0,
// and the margin alone a relatively small one when both errors are high.
bool ReadsClearlyWorse(double Region, double Page)
{
    return Region > Page * RegionWorse && Region > Page + RegionMargin;
}

// Fonts runs parallel to Parts: Fonts[P] is the library that read Parts[P]. The lines are cut into
// pieces, one per run of lines of the same part and block, which are then ordered by their boxes
// and renumbered as the page's blocks.
PageResult MergeReadings(std::vector<PageResult> Parts, const std::vector<FontUsed>& Fonts)
{
    struct Piece {
        std::vector<LineResult> Lines;
        TRect Box{};
        size_t Part = 0;
    };
    std::vector<Piece> Pieces;
    for (size_t P = 0; P < Parts.size(); ++P)
        for (auto& Line : Parts[P].Lines) {
            // Block numbers of different parts may coincide, so the part is compared too. A new
            // piece gets its first line in this same pass, so Lines.front() exists here.
            if (Pieces.empty() || Pieces.back().Part != P || Pieces.back().Lines.front().Block != Line.Block)
                Pieces.push_back(Piece{{}, TRect{}, P});
            Piece& Into = Pieces.back();
            if (const auto B = Line.Box()) {
                // The first line with a box sets the piece's box; growing the zeroed default would
                // pull Left and Top to 0. Lines spanning columns 40 to 90 and 30 to 80 give 30 to
                // 90.
                const bool First = std::none_of(Into.Lines.begin(), Into.Lines.end(),
                                                [](const LineResult& L) { return L.Box().has_value(); });
                if (First)
                    Into.Box = *B;
                Into.Box.Left = std::min(Into.Box.Left, B->Left), Into.Box.Top = std::min(Into.Box.Top, B->Top);
                Into.Box.Right = std::max(Into.Box.Right, B->Right);
                Into.Box.Bottom = std::max(Into.Box.Bottom, B->Bottom);
            }
            Into.Lines.push_back(std::move(Line));
        }
    std::vector<TRect> Boxes;
    for (const auto& P : Pieces)
        Boxes.push_back(P.Box);
    PageResult Page;
    for (const size_t I : ReadingOrder(Boxes)) {
        // The number of fonts so far is the new block's number, which keeps
        // Page.BlockFonts[Line.Block] the font of that line. If a piece of part 1 falls between
        // two of part 0, it becomes block 1 with Fonts[1].
        const auto Block = int32_t(Page.BlockFonts.size());
        for (auto& Line : Pieces[I].Lines) {
            Line.Block = Block;
            Page.Lines.push_back(std::move(Line));
        }
        Page.BlockFonts.push_back(Fonts.at(Pieces[I].Part));
    }
    NumberParagraphsOf(Page);
    return Page;
}

// The regions are moved out of Prepared only once some region is known to need another library, so
// after nullopt the caller still has them all.
std::optional<PageResult> FontSetReader::ReadByRegion(const TjexImage& Image, PreparedPage& Prepared,
                                                      const FontChoice& Choice)
{
    // Light on dark by the user's word, the samples' readers would turn the
    // prepared regions back; a page that fell back chose nothing to keep.
    if (Prepared.AsIs || Prepared.Regions.size() < 2 || FOptions.WhiteOnBlack || Choice.Candidates == 0)
        return std::nullopt;
    // Region 0 keeps the page's choice and is not tried with another, so Choice.Entry is still in
    // use whatever the other regions choose.
    std::vector<FontChoice> Chosen(Prepared.Regions.size(), Choice);
    bool Differ = false;
    for (size_t I = 1; I < Prepared.Regions.size(); ++I) {
        const TjexImage& Region = *Prepared.Regions[I].Image;
        const auto Bands = TextRowBands(Region);
        const auto Height = TypicalLineHeight(Bands);
        const auto Line = SampleRows(Bands, 1), Lines = SampleRows(Bands, 3);
        if (!Height || !Line || !Lines)
            continue;
        // Measured on the same rows and with the same last argument as the later rounds below, so
        // that the errors can be compared.
        const double WithPage = MeanOf(ReadSample(Choice.Entry, Region, *Lines, true));
        if (!ReadsClearlyWorse(WithPage, Choice.Error))
            continue;
        const auto Candidates = CandidateFonts(FSet, *Height * FPageOptions.Scale, FFamily);
        const auto Own = ChooseFont(Candidates, [&](size_t E, int Round) {
            return ReadSample(E, Region, Round == 0 ? *Line : *Lines, Round > 0);
        });
        // Its own library must read it clearly better too, or the page's stays.
        if (Own && Own->Entry != Choice.Entry && ReadsClearlyWorse(WithPage, Own->Error)) {
            Chosen[I] = *Own;
            Differ = true;
        }
    }
    // The whole libraries the regions' rounds loaded go, but those pages are read with.
    for (const auto& C : Chosen)
        FChosen.insert(C.Entry);
    // Done before the return below, so that unused readers also go when no region differs. The
    // page's own entry stands in Chosen[0] and so survives.
    std::erase_if(FReaders, [&](const auto& R) { return !FChosen.contains(R.first); });
    if (!Differ)
        return std::nullopt;
    // Each library reads its regions, the page's first (the largest region's
    // level is the page's), in the order they were prepared.
    std::vector<size_t> Entries{Choice.Entry};
    // Regions that chose entries 5, 5 and 9 give {5, 9}: the first part takes regions 0 and 1, the
    // second takes region 2.
    for (const auto& C : Chosen)
        if (std::find(Entries.begin(), Entries.end(), C.Entry) == Entries.end())
            Entries.push_back(C.Entry);
    std::vector<PageResult> Parts;
    std::vector<FontUsed> Fonts;
    for (const size_t E : Entries) {
        PreparedPage Part;
        Part.AsIs = false;
        const FontChoice* Of = nullptr;
        for (size_t I = 0; I < Chosen.size(); ++I)
            if (Chosen[I].Entry == E && Prepared.Regions[I].Image) {
                Part.Regions.push_back(std::move(Prepared.Regions[I]));
                Of = &Chosen[I];
            }
        auto& Reader = ReaderFor(E, FReaders, FPageOptions);
        if (E == Choice.Entry)
            FLast = &Reader;
        Parts.push_back(Reader.Read(Image, std::move(Part)));
        const FontEntry& Entry = FSet.Entries()[E];
        Fonts.push_back(FontUsed{Entry.Family, Entry.Sizes, Of->Confidence, Of->Error});
    }
    // Taken before Parts is moved into the merge, which does not carry the threshold over.
    const auto Threshold = Parts.front().Threshold;
    PageResult Page = MergeReadings(std::move(Parts), Fonts);
    Page.Width = Image.GetWidth();
    Page.Height = Image.GetHeight();
    Page.Threshold = Threshold;
    Page.Font = Fonts.front();
    return Page;
}

} // namespace jex::reader
