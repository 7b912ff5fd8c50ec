// TjexOCR's life cycle, clearing, setters, the working pattern and the ink
// index. The processing stages live in their own files.
#include "Internal.h"

namespace jex {

TjexOCR::TjexOCR(rtl::TComponent* AOwner) : rtl::TComponent(AOwner)
{
    detail::RegisterPublishedProperties();
    // A failing identification query leaves the scalar loops in charge.
    try {
        FMMX = detail::ProbeMMX();
    } catch (...) {
        FMMX = false;
    }
    FError = EC_OK;
    FMatchMethod = OMM_FEATUREPIXELS;
    FMatchMethodProc = &TjexOCR::MatchPixelFeature;

    FLibraryIndex = std::make_unique<detail::LibraryIndex>();
    FImageResize = std::make_unique<TjexImage>();
    FImageResize->SetImageFormat(IF_GREY8);
    FImageResize->CreateGreyPalette();

    FBreakCost = true;
    FUseAspect = true;
    FGlyphMinHeight = 3;
    FGlyphMinWidth = 3;
    FGlyphMaxHeight = 17;
    FGlyphMaxWidth = 15;
    FGlyphMinSpace = 0;

    SetGlyphHeight(8);
    SetGlyphWidth(6);

    FGlyphColor = GC_BLACK_ON_WHITE;
    FColorIndex = 0;
    FAddSpaces = false;
    FSpaceWidth = 32767;
    FThreshold = TH_OTSU;
    FThresholdLevel = 128;
    FReplaceGlyph = false;
}

TjexOCR::~TjexOCR()
{
    FBinarised.reset();
    FImage = nullptr;
    FInputImage = nullptr;
    FImageResize.reset();
    ClearLines();
    ClearGlyphs();
    FStringList.Clear();
    FGlyphResizeBlock.reset();
    FGlyphResize.Pattern = nullptr;
}

void TjexOCR::Clear()
{
    ClearLines();
    ClearGlyphs();
    FStringList.Clear();
    SetGlyphResize();
}

void TjexOCR::ClearText()
{
    ClearLines();
    FStringList.Clear();
    SetGlyphResize();
}

void TjexOCR::ClearLines()
{
    FLinesList.Clear(); // last first; each entry releases its marker block
}

void TjexOCR::ClearGlyphs()
{
    FGlyphList.Clear(); // last first; each entry releases its pattern block
    FPatternBlocks.clear(); // and the loaded glyphs' patterns go together
    FPatternFree = nullptr;
    FPatternRoom = 0;
    FEntryBlocks.clear(); // as do their entries, ended by the list
    FEntryFree = nullptr;
    FEntryRoom = 0;
    FLibraryIndex->Valid = false;
}

void TjexOCR::SetGlyphHeight(uint16_t Value)
{
    if (Value == FGlyphHeight || Value <= 2 || Value > MaxFilePatternSide)
        return;
    FGlyphHeight = Value;
    SetGlyphResize();
}

void TjexOCR::SetGlyphWidth(uint16_t Value)
{
    if (Value == FGlyphWidth || Value <= 2 || Value > MaxFilePatternSide)
        return;
    FGlyphWidth = Value;
    SetGlyphResize();
}

void TjexOCR::SetGlyphColor(TjexGlyphColor Value)
{
    FGlyphColor = Value;
    FindPaletteColor();
}

void TjexOCR::SetGlyphResize()
{
    FGlyphResize.Height = FGlyphHeight;
    FGlyphResize.Width = FGlyphWidth;
    FGlyphResizeBlock.reset();
    FGlyphResize.Pattern = nullptr;
    const uint64_t size = detail::PatternSize(FGlyphHeight, FGlyphWidth);
    FGlyphResize.Size = uint32_t(size);
    FGlyphResizeBlock = std::make_unique<uint8_t[]>(size_t(size));
    std::fill_n(FGlyphResizeBlock.get(), size_t(size), uint8_t(2));
    FGlyphResize.Pattern = FGlyphResizeBlock.get();
    // The fill stack of the flood fill holds at most one entry per cell.
    FFillStack.clear();
    FFillStack.shrink_to_fit();
}

void TjexOCR::FindPaletteColor()
{
    if (!FImage)
        return;
    const rtl::TColor colour = FGlyphColor == GC_BLACK_ON_WHITE ? rtl::clBlack : rtl::clWhite;
    FColorIndex = uint8_t(FImage->GetNearestPaletteIndex(colour) & 0xFF);
}

void TjexOCR::SetMatchMethod(TjexGlyphMatch Value)
{
    if (Value == FMatchMethod)
        return;
    FMatchMethod = Value;
    if (Value == OMM_ALLPIXELS)
        FMatchMethodProc = &TjexOCR::MatchPixels;
    else if (Value == OMM_FEATUREPIXELS)
        FMatchMethodProc = &TjexOCR::MatchPixelFeature;
}

} // namespace jex
