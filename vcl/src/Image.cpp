// TImage: where the picture goes (stretched, centred, top-left) and drawing it.
#include "vcl/Image.h"

namespace vcl {

// Works out the picture's rectangle from the stretch and centre settings and draws it there, with
// stretching taking precedence over centring.
TImage::TImage(rtl::TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 105, 105); }

void TImage::SetStretch(bool Value) { FStretch = Value; Invalidate(); }
void TImage::SetTransparent(bool Value) { FTransparent = Value; Invalidate(); }
void TImage::SetCenter(bool Value) { FCenter = Value; Invalidate(); }

TRect TImage::DestRect() const
{
    int pw = FPicture.Width(), ph = FPicture.Height();
    if (FStretch)
        return ClientRect();
    if (FCenter) {
        // A picture 55 wide in an image 105 wide starts at 25; a larger one gets a negative offset
        // and overhangs on both sides.
        int x = (Width() - pw) / 2, y = (Height() - ph) / 2;
        return TRect{x, y, x + pw, y + ph};
    }
    return TRect{0, 0, pw, ph};
}

void TImage::Paint(TCanvas& Canvas)
{
    if (!FPicture.Bitmap().Empty())
        Canvas.StretchDraw(DestRect(), FPicture.Bitmap(), FTransparent);
}

} // namespace vcl
