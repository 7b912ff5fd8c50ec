// Fonts of the controls: name, height, character set, colour and style, with a
// change notification for the control that owns the font.
#pragma once

#include "vcl/Colors.h"

#include "rtl/Component.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vcl {

enum TFontStyle : uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };
using TFontStyles = uint8_t; // bit (1 << TFontStyle)
constexpr TFontStyles FontStyle(TFontStyle s) { return TFontStyles(1u << s); }

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset OEM_CHARSET = 255;
const rtl::TIdentMap& CharsetIdents();

// Screen resolution the stored sizes refer to.
constexpr int ScreenPixelsPerInch = 96;

class TFont : public rtl::TObject {
public:
    TFont();

    // A negative height is the character height in pixels without internal
    // leading (the em size); a positive one includes it.
    const std::u16string& Name() const { return FName; }
    void SetName(const std::u16string& Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    // Size in points at ScreenPixelsPerInch; the same as -Height scaled.
    int Size() const;
    void SetSize(int Points);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);

    // Copies every attribute of Source; one change notification.
    void Assign(const TFont& Source);
    bool SameAs(const TFont& Other) const;

    // Called after every change of an attribute.
    std::function<void()> OnChange;

private:
    void Changed();

    std::u16string FName;
    int FHeight;
    TFontCharset FCharset;
    TColor FColor;
    TFontStyles FStyle = 0;
};

// Font metrics in pixels, measured with FreeType on the font that fontconfig
// resolves the name to (so "Arial" may be Liberation Sans). Every backend
// measures through these, so automatic sizes do not depend on the backend.
struct TSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};
// Width of one line of text (no line breaks interpreted) and the line height.
TSize TextExtent(const TFont& Font, std::u16string_view Text);
int TextHeight(const TFont& Font);
int TextWidth(const TFont& Font, std::u16string_view Text);
// The file fontconfig picked for Font (empty when it found none).
std::string ResolvedFontFile(const TFont& Font);

} // namespace vcl
