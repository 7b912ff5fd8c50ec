// Choosing a library of the font set per page, then reading with it.
#include "FontSetReader.h"

#include "FontFallback.h"
#include "ReaderError.h"
#include "SampleDescent.h"

#include <algorithm>
#include <numeric>

namespace jex::reader {

FontSetReader::FontSetReader(const FontSet& Set, const ReadOptions& Options)
    : FSet(Set), FOptions(Options), FPageOptions(Options), FSampler(Set, Options.Chars)
{
    // A name of a library, not the built-in one: libraries of the set were
    // trained at scale 1.
    FPageOptions.Library = "font set";
    FPageOptions.Font.clear();
    FPageOptions.Scale = Options.Scale > 0 ? Options.Scale : 1;
    FSampleOptions = FPageOptions;
    // A sample read with the wrong library matches poorly everywhere, which
    // the cut search and the repair of poor glyphs would spend the most on:
    // the plain match error already tells the libraries apart. The engine's
    // own reading, without the read rules (glyphs matched again by their
    // place, dotted bars, word gaps), which hardly change a choice but cost a
    // tenth of it.
    FSampleOptions.NoCut = true;
    FSampleOptions.Spaces = "engine";
    if (!Options.Font.empty())
        FFamily = FamilyOrThrow(Set, Options.Font);
}

FontSetReader::~FontSetReader() = default;

PageReader& FontSetReader::ReaderFor(size_t Entry, std::map<size_t, std::unique_ptr<PageReader>>& Readers,
                                     const ReadOptions& Options, std::unique_ptr<TjexOCR> Loaded)
{
    auto& R = Readers[Entry];
    if (!R) {
        const auto Bytes = &Readers == &FSampleReaders ? FSet.ProbeBytes(Entry) : FSet.Bytes(Entry);
        // Every character kept: the set's own bytes, shared rather than copied.
        if (FOptions.Chars.empty())
            R = std::make_unique<PageReader>(Bytes, Options, std::move(Loaded));
        else
            R = std::make_unique<PageReader>(
                std::make_shared<const std::vector<uint8_t>>(
                    LimitToChars(std::vector<uint8_t>(Bytes->begin(), Bytes->end()), FOptions.Chars,
                                 FSet.Entries()[Entry].Id)),
                Options, std::move(Loaded));
    }
    return *R;
}

std::vector<float> FontSetReader::ReadSample(size_t Entry, const TjexImage& Image, const RowBand& Rows, bool Whole,
                                             std::u16string* Text)
{
    const TRect Region = SampleRegion(Image, Rows);
    PageResult Sample;
    if (Whole) {
        // The whole library, which the page is then read with if it wins:
        // its every drawing of each character tells close fonts apart. Its
        // options serve the sample for this one read.
        const ReadOptions Page = FPageOptions;
        FPageOptions.Region = Region;
        FPageOptions.NoCut = FSampleOptions.NoCut;
        FPageOptions.Spaces = FSampleOptions.Spaces;
        try {
            auto& Reader = ReaderFor(Entry, FReaders, FPageOptions);
            Sample = Reader.Read(Image);
            Reader.LetGo();
        } catch (...) {
            FPageOptions = Page;
            throw;
        }
        FPageOptions = Page;
    } else {
        // Each candidate's reader would hold what its read left (binarised
        // and prepared copies) until the next page: let go once it is read.
        FSampleOptions.Region = Region;
        auto& Reader = ReaderFor(Entry, FSampleReaders, FSampleOptions);
        Sample = Reader.Read(Image);
        Reader.LetGo();
    }
    std::vector<float> Errors;
    for (const auto& Line : Sample.Lines)
        for (const auto& G : Line.Glyphs)
            Errors.push_back(G.GlyphIndex < 0 ? 1.0f : G.Error);
    if (Text)
        for (const auto& Line : Sample.Lines)
            *Text += Line.Text;
    return Errors;
}

PageResult FontSetReader::Read(const TjexImage& Image)
{
    // The lines are measured and sampled as they are read: turned level and
    // upright, dark on light, the largest region alone. On the page as it
    // came, the rows of a turned page's lines run into each other and a
    // screen's windows and desktop make bands of their own, and the size
    // band chosen by them is not the text's. A fixed level reads as given.
    const bool Prepares = FOptions.Threshold.empty() || FOptions.Threshold == "auto";
    PreparedPage Prepared = Prepares ? PreparePage(Image, FOptions.Region, FOptions.WhiteOnBlack) : PreparedPage{};
    // Light on dark by the user's word, the samples' readers take every
    // image so and would turn a prepared region back: they read the page.
    const TjexImage& Seen = Prepared.AsIs || FOptions.WhiteOnBlack ? Image : *Prepared.Regions.front().Image;
    const auto Bands = TextRowBands(Seen);
    const auto Height = TypicalLineHeight(Bands);
    const auto Line = SampleRows(Bands, 1), Lines = SampleRows(Bands, 3);
    std::optional<FontChoice> Choice;
    if (Height && Line && Lines) {
        // Lines as the libraries see them: enlarged as the options say.
        const auto Candidates = CandidateFonts(FSet, *Height * FPageOptions.Scale, FFamily);
        std::map<size_t, std::u16string> Texts; // of the second round
        // The samples are cut once and matched with each candidate's engine;
        // a library that cuts otherwise reads them with a reader of its own.
        FSampler.Begin(Seen, FSampleOptions, SampleRegion(Seen, *Line), SampleRegion(Seen, *Lines),
                       [&](size_t E, bool Whole, std::u16string* Text) {
                           return ReadSample(E, Seen, Whole ? *Lines : *Line, Whole, Text);
                       });
        const auto Sample = [&](size_t E, int Round, double Above) {
            return FSampler.Read(E, Round, Above, Round > 0 ? &Texts[E] : nullptr);
        };
        if (Candidates.size() == 1)
            Choice = FontChoice{Candidates[0], 0.0, 1.0, 1};
        else
            Choice = ChooseFont(Candidates, Sample);
        // Lines of capitals and digits alone (a receipt, a table) are lower
        // than the set's lines of the same size: the sizes a quarter larger
        // are tried too, and the least error of both rounds wins. The ink of
        // the sample's rows tells such lines, whatever a library read.
        const auto Read = Choice ? Texts.find(Choice->Entry) : Texts.end();
        if (Read != Texts.end() && !LinesReachBelowBaseline(Seen, Bands, *Lines)) {
            std::vector<size_t> Taller{Choice->Entry};
            for (const size_t E : NearFonts(FSet, *Height * FPageOptions.Scale * 5 / 4, FFamily))
                if (std::find(Candidates.begin(), Candidates.end(), E) == Candidates.end())
                    Taller.push_back(E);
            if (Taller.size() > 1)
                if (const auto Again = ChooseFont(Taller, Sample); Again && Again->Error < Choice->Error)
                    Choice = FontChoice{Again->Entry, Again->Error, Again->Confidence,
                                        Choice->Candidates + Again->Candidates - 1};
        }
    }
    if (!Choice) {
        // No sample read a glyph (or the page shows no text line, which any
        // library reads as empty): the library nearest the lines' height.
        const auto Near = Height ? std::optional<int32_t>(*Height * FPageOptions.Scale) : std::nullopt;
        Choice = FontChoice{FallbackFont(FSet, Near, FFamily), 1.0, 0.0, 0};
    }
    // What the samples held goes before the page's reader loads: readers
    // of libraries that cut otherwise, but those pages were read with. The
    // chosen library's engine, when its sample was read whole, stays: the
    // page's reader takes it instead of loading the library once more.
    std::unique_ptr<TjexOCR> Loaded = FSampler.TakeWhole(Choice->Entry);
    FSampler.End();
    FChosen.insert(Choice->Entry);
    std::erase_if(FReaders, [&](const auto& R) { return !FChosen.contains(R.first); });
    if (auto ByRegion = ReadByRegion(Image, Prepared, *Choice))
        return std::move(*ByRegion);
    FLast = &ReaderFor(Choice->Entry, FReaders, FPageOptions, std::move(Loaded));
    PageResult Result = FLast->Read(Image, std::move(Prepared));
    const FontEntry& E = FSet.Entries()[Choice->Entry];
    Result.Font = FontUsed{E.Family, E.Sizes, Choice->Confidence, Choice->Error};
    return Result;
}

} // namespace jex::reader
