// Assigning the input image, the region of interest and binarisation.
#include "Internal.h"

#include "jexImageColor.h"

namespace jex {

void TjexOCR::SetImage(TjexImage* Value)
{
    FError = EC_OK;
    if (Value == FInputImage)
        return;
    ClearLines();
    // The host may hand back our own binarised image (from ImageThreshold) as
    // its input: releasing it then would leave Value, or the input, dangling.
    // It is kept while it is the input and released once it no longer is.
    if (FBinarised && Value != FBinarised.get()) {
        if (FInputImage == FBinarised.get())
            FInputImage = nullptr;
        FBinarised.reset();
        FImage = FInputImage;
    }
    if (!Value) {
        FInputImage = nullptr;
        FImage = nullptr;
        return;
    }
    if (Value->GetImageFormat() == IF_GREY8) {
        FInputImage = Value;
        FImage = Value;
        FRegion = TRect{0, 0, Value->GetWidth(), Value->GetHeight()};
        FindPaletteColor();
    } else {
        FError = EC_BADIMAGEFORMAT;
    }
}

void TjexOCR::SetRegion(const TRect& Value)
{
    FRegion = Value;
    if (FRegion.Left < 0) FRegion.Left = 0;
    if (FRegion.Top < 0) FRegion.Top = 0;
    if (FRegion.Right < 0) FRegion.Right = 0;
    if (FRegion.Bottom < 0) FRegion.Bottom = 0;
    if (!FImage)
        return;
    ClearLines();
    const int32_t w = FImage->GetWidth(), h = FImage->GetHeight();
    if (FRegion.Left >= w) FRegion.Left = w;
    if (FRegion.Top >= h) FRegion.Top = h;
    if (FRegion.Right >= w) FRegion.Right = w;
    if (FRegion.Bottom >= h) FRegion.Bottom = h;
}

void TjexOCR::Threshold()
{
    if (!FInputImage)
        return;
    if (FImage == FInputImage) {
        if (!FBinarised)
            FBinarised = std::make_unique<TjexImage>();
        FImage = FBinarised.get();
    }
    TjexImage& bin = *FImage;
    if (bin.GetWidth() != FInputImage->GetWidth())
        bin.SetWidth(FInputImage->GetWidth());
    if (bin.GetHeight() != FInputImage->GetHeight())
        bin.SetHeight(FInputImage->GetHeight());
    if (bin.GetImageFormat() != IF_GREY8) {
        bin.SetImageFormat(IF_GREY8);
        bin.CreateGreyPalette();
    }
    TjexImageColor colour(this); // lives for this call only
    colour.SetSourceImage(0, FInputImage);
    colour.SetResImage(&bin);
    colour.Threshold(FThreshold, FThresholdLevel, 1, 1);
}

bool TjexOCR::IsInk(int32_t Column, int32_t Row) const
{
    if (!FImage || Column < 0 || Row < 0 || Column >= FImage->GetWidth() || Row >= FImage->GetHeight())
        return false;
    const uint8_t* line = FImage->GetScanLine(Row);
    return line && line[Column] == FColorIndex;
}

bool TjexOCR::RowHasInk(int32_t Row, int32_t Left, int32_t Right) const
{
    if (!FImage || Row < 0 || Row >= FImage->GetHeight())
        return false;
    const uint8_t* line = FImage->GetScanLine(Row);
    if (!line)
        return false;
    if (Left < 0)
        Left = 0;
    if (Right >= FImage->GetWidth())
        Right = FImage->GetWidth() - 1;
    for (int32_t x = Left; x <= Right; ++x)
        if (line[x] == FColorIndex)
            return true;
    return false;
}

} // namespace jex
