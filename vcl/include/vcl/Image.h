// The image control: shows a 32-bit picture, stretched, centred or at its
// top-left corner, with transparent pixels showing the parent.
#pragma once

#include "vcl/Bitmap.h"
#include "vcl/Control.h"

namespace vcl {

class TImage : public TGraphicControl {
public:
    explicit TImage(rtl::TComponent* AOwner = nullptr);

    TPicture& Picture() { return FPicture; }
    const TPicture& Picture() const { return FPicture; }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    // Where the picture is drawn in client coordinates.
    TRect DestRect() const;

    void Paint(TCanvas& Canvas) override;

private:
    TPicture FPicture;
    bool FStretch = false;
    bool FTransparent = false;
    bool FCenter = false;
};

} // namespace vcl
