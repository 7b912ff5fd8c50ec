// The glyph library: training with exact-duplicate detection, deleting and
// looking up trained glyphs.
#include "Internal.h"

#include <algorithm>

namespace jex {

int TjexOCR::AddGlyph(char16_t Identifier, TjexGlyphGroup Group, const TRect& Position)
{
    float error = 1.0f;
    const int index = Match(error, Position);
    if (error == 0.0f && index >= 0) {
        bool replace = FReplaceGlyph;
        if (FOnDuplicateGlyph)
            FOnDuplicateGlyph(this, index, replace);
        if (!replace)
            return -1;
        DeleteGlyph(index);
    }
    // Indices are 16 bits wide in GetGlyph and NoGlyph: a full library takes
    // no further glyph.
    if (FGlyphList.Count() >= MaxGlyphs)
        return -1;

    // Built completely before it joins the library, so that an allocation
    // failure leaves no partial glyph behind.
    auto entry = std::make_unique<detail::GlyphEntry>();
    TjexGlyph& g = entry->Record;
    g.Identifier = Identifier;
    g.Group = uint16_t(Group);
    g.Height = FGlyphResize.Height;
    g.Width = FGlyphResize.Width;
    g.Size = FGlyphResize.Size;
    g.Aspect = FGlyphResize.Aspect;
    entry->Block = std::make_unique<uint8_t[]>(g.Size);
    std::copy_n(FGlyphResize.Pattern, g.Size, entry->Block.get());
    g.Pattern = entry->Block.get();
    const int added = FGlyphList.Add(std::move(entry));
    FLibraryIndex->Valid = false;
    return added;
}

void TjexOCR::DeleteGlyph(int Index)
{
    if (Index >= 0 && Index < FGlyphList.Count()) {
        FGlyphList.Delete(Index);
        FLibraryIndex->Valid = false;
    }
}

PjexGlyph TjexOCR::GetGlyph(uint16_t Index) const
{
    if (Index >= FGlyphList.Count())
        return nullptr;
    // The record can be written through the pointer; matching then takes the
    // new aspect and pattern into its search order on its next use.
    FLibraryIndex->Valid = false;
    return &FGlyphList.Items(Index).Record;
}

char16_t TjexOCR::GlyphIdentifier(uint16_t Index) const
{
    return Index < FGlyphList.Count() ? FGlyphList.Items(Index).Record.Identifier : u'\0';
}

} // namespace jex
