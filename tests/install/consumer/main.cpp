// A program built against the installed package only: reads a PNG with the
// built-in library (found in the installed data folder) and prints its text
// and word boxes as the tool's TSV gives them, trains and reads two shapes
// with the engine alone, and, where the about box is linked, opens it.
#include <jexOCR.h>
#include <jexReader.h>

#ifdef JEX_WITH_ABOUT
#include <exception>
#endif
#include <iostream>

namespace {

bool EngineReadsWhatItTrained()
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
    ink(1, 1, 4, 6); // a block: "A"
    ink(8, 1, 1, 6); // an L: "B"
    ink(8, 6, 4, 1);
    jex::TjexOCR ocr;
    ocr.SetImage(&image);
    ocr.LocateGlyphs();
    jex::TRect r;
    const char16_t names[] = u"AB";
    int i = 0;
    for (int code = ocr.GetFirstGlyph(r); code != 0 && i < 2; code = ocr.GetNextGlyph(r))
        ocr.AddGlyph(names[i++], jex::OGG_ALL, r);
    ocr.ReadText();
    return ocr.GetString(0) == u"AB";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: consumer PAGE.png\n";
        return 2;
    }
    if (!EngineReadsWhatItTrained()) {
        std::cerr << "the engine did not read what it trained\n";
        return 1;
    }
    try {
        const jex::reader::Reader reader(jex::reader::Library::Builtin());
        for (const jex::reader::Page& page : reader.ReadFile(argv[1])) {
            std::cout << page.Text();
            for (const jex::reader::Word* w : page.Words())
                std::cout << "word " << w->Rect.Left << ' ' << w->Rect.Top << ' ' << w->Rect.Width() << ' '
                          << w->Rect.Height() << ' ' << w->Text << '\n';
        }
    } catch (const jex::io::FileError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
#ifdef JEX_WITH_ABOUT
    // Headless and with no input scripted, the box is built from its stored
    // form, shown, and its modal loop gives up: proof the method is there.
    try {
        jex::TjexOCR().About();
        std::cerr << "the about box returned without input\n";
        return 1;
    } catch (const std::exception& e) {
        std::cout << "about: " << e.what() << '\n';
    }
#endif
    return 0;
}
