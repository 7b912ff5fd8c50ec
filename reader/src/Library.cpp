// Glyph libraries of the public interface: loading, training from fonts and
// sheets, saving. The bytes are shared and never changed in place: training
// makes new bytes, so a Reader that holds the old ones reads on unaffected.
#include "jexReader.h"

#include "DataFolder.h"
#include "FontRender.h"
#include "FontTraining.h"
#include "LibraryFile.h"
#include "PageTree.h"
#include "SheetTraining.h"
#include "Utf.h"

#include "jexOCR.h"

namespace jex::reader {

namespace {

void CheckPatternSize(int Width, int Height)
{
    if (Width < 3 || Height < 3 || Width > TjexOCR::MaxFilePatternSide || Height > TjexOCR::MaxFilePatternSide)
        throw OptionError("the pattern sides must be from 3 to " + std::to_string(TjexOCR::MaxFilePatternSide));
}

} // namespace

// The bytes are held as shared const data, so copies of a Library share one buffer until Train
// gives one of them a new one.
Library::Library(std::vector<uint8_t> Bytes, std::string Name, bool Builtin)
    : FBytes(std::make_shared<const std::vector<uint8_t>>(std::move(Bytes))), FName(std::move(Name)), FBuiltin(Builtin)
{
}

Library Library::Builtin()
{
    return Library(LoadBuiltinLibrary(), BuiltinLibraryName, true);
}

Library Library::Load(const std::string& Path)
{
    return Library(ReadLibraryFile(Path), Path == "-" ? std::string("standard input") : Path, false);
}

Library Library::FromBytes(std::vector<uint8_t> Bytes, const std::string& Name)
{
    // Parsed only for its checks, with the layout thrown away. It must come before the move, and
    // it throws before any Library exists.
    ParseLibrary(Bytes, Name);
    return Library(std::move(Bytes), Name, false);
}

Library Library::Empty(int GlyphWidth, int GlyphHeight)
{
    // Checked before the casts to 16 bits below, which would turn a negative or oversized side
    // into some other number without notice.
    CheckPatternSize(GlyphWidth, GlyphHeight);
    TjexOCR Ocr;
    Ocr.SetGlyphWidth(uint16_t(GlyphWidth));
    Ocr.SetGlyphHeight(uint16_t(GlyphHeight));
    return Library(LibraryBytes(Ocr), "library", false);
}

Library Library::FromFont(const std::string& Font, std::span<const int> PixelSizes, const FontOptions& Options)
{
    if (PixelSizes.empty())
        throw OptionError("give at least one pixel size");
    if (Options.Shifts < 1 || Options.Shifts > 64)
        throw OptionError("the sub-pixel phases must be from 1 to 64");
    if (Options.Scale < 1 || Options.Scale > 16)
        throw OptionError("the scale factor must be from 1 to 16");
    CheckPatternSize(Options.GlyphWidth, Options.GlyphHeight);
    // The lower bound applies to the size as given, the upper one to the size times the scale: 40
    // at scale 4 is held against the maximum as 160.
    for (const int Size : PixelSizes)
        if (Size < FontRenderer::MinPixelSize || Size * Options.Scale > FontRenderer::MaxPixelSize)
            throw OptionError("pixel size " + std::to_string(Size) + " at scale " + std::to_string(Options.Scale) +
                              " is outside " + std::to_string(FontRenderer::MinPixelSize) + " to " +
                              std::to_string(FontRenderer::MaxPixelSize));
    FontTrainingOptions Training;
    Training.Chars = DecodeUtf8(Options.Chars);
    Training.Scale = Options.Scale;
    Training.Pairs = Options.Pairs;
    Training.Shifts.clear();
    // Spreads the phases evenly over 64 steps: 4 shifts give 0, 16, 32 and 48, and 3 give 0, 21
    // and 42. With at most 64 shifts no phase repeats.
    for (int I = 0; I < Options.Shifts; ++I)
        Training.Shifts.push_back(I * 64 / Options.Shifts);

    TjexOCR Ocr;
    Ocr.SetGlyphWidth(uint16_t(Options.GlyphWidth));
    Ocr.SetGlyphHeight(uint16_t(Options.GlyphHeight));
    const std::string FontFile = ResolveFontFile(Font);
    // One engine gathers the glyphs of all sizes, so the check below fails only when no size gave
    // a glyph.
    for (const int Size : PixelSizes)
        TrainFromFont(Ocr, FontRenderer(FontFile, Size), Training);
    if (Ocr.NoGlyph() == 0)
        throw io::FileError(Font + ": no character came out as one glyph");
    return Library(LibraryBytes(Ocr), Font, false);
}

// Trains a separate engine loaded from the current bytes and replaces FBytes only at the end. If
// loading, training or saving throws, this library is as it was.
TrainReport Library::Train(const TjexImage& Sheet, std::string_view Text, const TrainOptions& Options)
{
    TjexOCR Ocr;
    LoadLibrary(Ocr, *FBytes);
    Ocr.SetReplaceGlyph(Options.Replace);
    SheetTrainingOptions Sheet_;
    // Only the image part of the training options is set here; the rest keep their defaults.
    // FBuiltin must still tell where the library came from, so it is cleared only after training.
    static_cast<ImageOptions&>(Sheet_) = ToReadOptions(Options.Image, FBuiltin);
    if (Sheet_.Scale < 1)
        Sheet_.Scale = 1;
    const auto R = TrainFromSheet(Ocr, Sheet, Utf8ToUtf32(Text), Sheet_, "sheet");
    FBytes = std::make_shared<const std::vector<uint8_t>>(LibraryBytes(Ocr));
    FBuiltin = false;
    return TrainReport{R.Added, R.Refused, R.Replaced, R.WordsTrained, R.Skipped};
}

void Library::Save(const std::string& Path) const
{
    io::WriteFileAtomically(Path, *FBytes);
}

// The view does not own the bytes. Train drops this library's hold on them, so a span taken
// earlier must not be used afterwards unless another holder keeps them alive.
std::span<const uint8_t> Library::Bytes() const
{
    return *FBytes;
}

// Parses the whole library on each call, so keep the result instead of calling this in a loop.
// Entries with no pattern bytes are counted too.
size_t Library::GlyphCount() const
{
    return ParseLibrary(*FBytes, FName).Entries.size();
}

} // namespace jex::reader
