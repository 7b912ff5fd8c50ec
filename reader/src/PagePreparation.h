// Pages as users bring them, made ready for the engine: every text region
// cut out on its own, dark text on a light ground, at a level of its own where a scan made
// it noisy, and turned level. Each region maps its pixels back to the
// image's, so that what is read of it lands where it stands in the image.
#pragma once

#include "Deskew.h"
#include "GreyImage.h"
#include "jexImage.h"
#include "rtl/Types.h"

#include <memory>
#include <optional>
#include <vector>

namespace jex::reader {

struct PreparedRegion {
    std::unique_ptr<TjexImage> Image; // dark text on a light ground
    bool Inverted = false;            // the region was light on dark
    int Quarters = 0;                 // quarter turns clockwise it was given
    double Skew = 0.0;                // degrees it was turned back by
    // The level to binarise at, where Otsu's would not do (a noisy scan,
    // whose blurred strokes hold more grey than ink); none: Otsu's.
    std::optional<uint8_t> Level;
    // The levels to choose among by reading, where one level cannot serve
    // every face (a noisy scan, a page turned level); Level where none reads.
    std::vector<uint8_t> Levels;
    // Whether each level's sample is read with its poor glyphs repaired: a
    // noisy scan's, whose strokes break at every level; not a page turned
    // level, whose levels that match poorly would cost many times the page
    // in repairs.
    bool SampleRepaired = true;
    // The smallest rectangle of the image's pixels (inclusive) that holds
    // Rect of the prepared image, clipped to the image.
    rtl::TRect ToImage(const rtl::TRect& Rect) const;

    // How the prepared pixels came about: cut out at (Left, Top) with
    // CutWidth x CutHeight, turned by Quarters, then rotated by Turn.
    int32_t Left = 0, Top = 0, CutWidth = 0, CutHeight = 0;
    std::optional<Rotation> Turn;
    int32_t ImageWidth = 0, ImageHeight = 0;
};

struct PreparedPage {
    // Nothing to do: one region over all of the image (or of the asked
    // region), dark on light, level and clean; the image reads as it is.
    bool AsIs = true;
    std::vector<PreparedRegion> Regions; // largest first
};

// Prepares Image, or its part Area (half-open, image pixels) when one is
// given. LightOnDark forces every region to be taken as light on dark.
PreparedPage PreparePage(const TjexImage& Image, const std::optional<rtl::TRect>& Area, bool LightOnDark);

} // namespace jex::reader
