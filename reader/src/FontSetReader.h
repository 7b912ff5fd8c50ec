// Reading with the font set: each page is read with the one library of the
// set that fits it, chosen from a sample of its lines (FontIdentify.h).
#pragma once

#include "FontIdentify.h"
#include "FontSample.h"
#include "FontSet.h"
#include "Reading.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace jex::reader {

class FontSetReader {
public:
    // Options.Font, when given, names the family to read with; the size band
    // is still chosen by the page. OptionError when the set has no such family.
    FontSetReader(const FontSet& Set, const ReadOptions& Options);
    ~FontSetReader();

    PageResult Read(const TjexImage& Image);
    // The reader of the last page, for its engine; none before the first.
    PageReader* Last() { return FLast; }
    // Lets go of the page every reader of the set still holds.
    void LetGo()
    {
        for (auto* Readers : {&FReaders, &FSampleReaders})
            for (auto& Entry : *Readers)
                Entry.second->LetGo();
    }

private:
    // Loaded: an engine that holds the entry's library already, taken by a
    // reader made here.
    PageReader& ReaderFor(size_t Entry, std::map<size_t, std::unique_ptr<PageReader>>& Readers,
                          const ReadOptions& Options, std::unique_ptr<TjexOCR> Loaded = nullptr);
    // Whole: with the entry's whole library rather than its probe; Text,
    // when given, gets what the sample read.
    std::vector<float> ReadSample(size_t Entry, const TjexImage& Image, const RowBand& Rows, bool Whole,
                                  std::u16string* Text = nullptr);

    // The page read region by region where a region's sample reads clearly
    // worse with the page's Choice than the page's did and one chosen for it
    // reads it clearly better (BlockFonts.h); none when every region keeps
    // Choice, and Prepared is then as it came.
    std::optional<PageResult> ReadByRegion(const TjexImage& Image, PreparedPage& Prepared, const FontChoice& Choice);

    const FontSet& FSet;
    const ReadOptions& FOptions;
    ReadOptions FPageOptions;   // a library's options: trained at scale 1, enlarged by --scale
    ReadOptions FSampleOptions; // the same, limited to the sample's rows
    std::vector<size_t> FFamily;
    std::map<size_t, std::unique_ptr<PageReader>> FReaders;
    std::set<size_t> FChosen;   // the entries pages were read with, whose readers stay
    std::map<size_t, std::unique_ptr<PageReader>> FSampleReaders;
    PageReader* FLast = nullptr;
    FontSampler FSampler;
};

} // namespace jex::reader
