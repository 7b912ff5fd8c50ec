// The published properties of TjexOCR in declaration order, with their
// defaults, so that form persistence stores only changed settings and never
// the read-only ones.
#include "jexOCR.h"

#include "rtl/Published.h"

namespace jex {
namespace detail {

namespace {
// The error codes are not contiguous (EC_BADIMAGEFORMAT is 67), so they are
// named through an identifier map rather than by ordinal.
const rtl::TIdentMap ErrorCodeIdents = {
    {EC_OK, "EC_OK"}, {EC_OUTOFMEMORY, "EC_OUTOFMEMORY"}, {EC_BADPARAMETER, "EC_BADPARAMETER"},
    {EC_NOIMAGE, "EC_NOIMAGE"}, {EC_OPENFILE, "EC_OPENFILE"}, {EC_CREATEFILE, "EC_CREATEFILE"},
    {EC_READFILE, "EC_READFILE"}, {EC_WRITEFILE, "EC_WRITEFILE"}, {EC_BADIMAGEFORMAT, "EC_BADIMAGEFORMAT"},
};
} // namespace

void RegisterPublishedProperties()
{
    // Once per process; the constructor calls this, so the table is there
    // whenever a TjexOCR exists, also in static links.
    static const bool done = [] {
        using namespace rtl;
        using C = TjexOCR;
        TClassBuilder<C>("TjexOCR", "TComponent")
            .Creatable()
            .Property(prop::Boolean<C>("AddSpaces", &C::AddSpaces, &C::SetAddSpaces, false))
            .Property(prop::Boolean<C>("CutLargeGlyphs", &C::CutLargeGlyphs, &C::SetBreakCost, true))
            .Property(prop::Integer<C, uint8_t>("Error", &C::Error, nullptr, std::nullopt, &ErrorCodeIdents))
            .Property(prop::Enumeration<C, TjexGlyphColor>("GlyphColor", {"GC_BLACK_ON_WHITE", "GC_WHITE_ON_BLACK"},
                                                            &C::GlyphColor, &C::SetGlyphColor, GC_BLACK_ON_WHITE))
            .Property(prop::Integer<C, uint16_t>("GlyphHeight", &C::GlyphHeight, &C::SetGlyphHeight, 8))
            .Property(prop::Integer<C, uint16_t>("GlyphMaxHeight", &C::GlyphMaxHeight, &C::SetGlyphMaxHeight, 17))
            .Property(prop::Integer<C, uint16_t>("GlyphMaxWidth", &C::GlyphMaxWidth, &C::SetGlyphMaxWidth, 15))
            .Property(prop::Integer<C, uint16_t>("GlyphMinHeight", &C::GlyphMinHeight, &C::SetGlyphMinHeight, 3))
            .Property(prop::Integer<C, uint16_t>("GlyphMinWidth", &C::GlyphMinWidth, &C::SetGlyphMinWidth, 3))
            .Property(prop::Integer<C, uint16_t>("GlyphWidth", &C::GlyphWidth, &C::SetGlyphWidth, 6))
            .Property(prop::Enumeration<C, TjexGlyphMatch>("MatchMethod", {"OMM_ALLPIXELS", "OMM_FEATUREPIXELS"},
                                                            &C::MatchMethod, &C::SetMatchMethod,
                                                            OMM_FEATUREPIXELS))
            .Property(prop::Integer<C, int32_t>("MaxFoundHeight", &C::MaxFoundHeight, nullptr))
            .Property(prop::Integer<C, int32_t>("MaxFoundWidth", &C::MaxFoundWidth, nullptr))
            .Property(prop::Boolean<C>("ReplaceGlyph", &C::ReplaceGlyph, &C::SetReplaceGlyph, false))
            .Property(prop::Enumeration<C, TjexThreshold>("ThresholdMethod", {"TH_FIXED", "TH_OTSU", "TH_NONE"},
                                                           &C::ThresholdMethod, &C::SetThreshold, TH_OTSU))
            .Property(prop::Integer<C, uint16_t>("ThresholdLevel", &C::ThresholdLevel, &C::SetThresholdLevel, 128))
            .Property(prop::Boolean<C>("UseAspectRatio", &C::UseAspectRatio, &C::SetUseAspect, true))
            .Property(prop::FunctionEvent<C, rtl::TObject*, int, bool&>("OnDuplicateGlyph", &C::SetOnDuplicateGlyph))
            .Register();
        return true;
    }();
    (void)done;
}

} // namespace detail
} // namespace jex
