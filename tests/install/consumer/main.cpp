// Trains two shapes and reads them back, using only the installed package.
#include <jexOCR.h>

#include <iostream>

int main()
{
    jex::TjexImage image;
    image.SetImageFormat(jex::IF_GREY8);
    image.CreateGreyPalette();
    image.SetSize(20, 10);
    image.FillAll(255);
    auto ink = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                image.GetScanLine(y)[x] = 0;
    };
    ink(1, 1, 4, 6);  // a block: "A"
    ink(8, 1, 1, 6);  // an L: "B"
    ink(8, 6, 4, 1);
    jex::TjexOCR ocr;
    ocr.SetImage(&image);
    ocr.LocateGlyphs();
    jex::TRect r;
    char16_t names[] = u"AB";
    int i = 0;
    for (int code = ocr.GetFirstGlyph(r); code != 0 && i < 2; code = ocr.GetNextGlyph(r))
        ocr.AddGlyph(names[i++], jex::OGG_ALL, r);
    ocr.ReadText();
    std::u16string s = ocr.GetString(0);
    std::cout << "read: " << std::string(s.begin(), s.end()) << "\n";
    return s == u"AB" ? 0 : 1;
}
