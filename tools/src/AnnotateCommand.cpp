// jexocr annotate: a picture of what the engine saw on an image: text lines,
// glyphs coloured by match error, cut candidates and the characters read.
#include "Canvas.h"
#include "Command.h"
#include "InputOptions.h"
#include "MemoryBudget.h"
#include "GlyphPairs.h"
#include "jexImageIO.h"
#include "LibraryFile.h"
#include "ReadOptions.h"
#include "Reading.h"

#include "rtl/Utf.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace jex::tools {

namespace {

struct AnnotateOptions : ReadOptions {
    std::string Image;
    std::string Out;
    int Zoom = 0;
    InputOptions Input;
};

// Bytes a picture pixel holds while it is drawn and encoded (measured: the
// RGB canvas, its PNG rows and the compressed stream).
constexpr uint64_t PictureBytesPerPixel = 12;

constexpr Rgb LineColour{40, 90, 230};
constexpr Rgb CutColour{255, 140, 0};
constexpr Rgb NoMatchColour{200, 0, 200};

// Green for an exact match through yellow to red at an error of 0.4 or more.
Rgb ErrorColour(float Error)
{
    const double T = std::clamp(double(Error) / 0.4, 0.0, 1.0);
    if (T < 0.5)
        return {uint8_t(std::lround(2 * T * 230)), 170, 0};
    return {230, uint8_t(std::lround((1 - T) * 2 * 170)), 0};
}

struct LineBox {
    int32_t Left, Top, Right, Bottom; // inclusive, original pixels
};

int Run(const AnnotateOptions& O)
{
    RefuseOutputOverInputs("annotate", O.Out, {O.Image, O.Library});
    const auto Library = PrepareLibrary(O, O.Input.Limit());
    const MemoryBound Budget = O.Input.Budget();
    const std::string Name = O.Image == "-" ? std::string("standard input") : O.Image;
    const int ReadScale = O.Scale > 0 ? O.Scale : O.Scale == 0 || O.Library.empty() ? 0 : 1;
    uint64_t ReadBytes = 0;
    std::unique_ptr<TjexImage> Image;
    {
        const auto Data = ReadWholeFile(O.Image, O.Input.Limit());
        // Refused before its pixels are allocated when reading it alone
        // would pass the budget.
        const io::DecodeWatch Watch([&](int64_t W, int64_t H) {
            ReadBytes = ReadingCost(W, H, ReadScale);
            if (Data.size() + ReadBytes > Budget.Bytes)
                throw ToolError(Name + ": " + Shortfall(Data.size() + ReadBytes, Budget.Bytes, Budget.From, false));
        });
        Image = DecodeImage(Data, O.Image);
    }
    PageReader Reader(Library, O);
    const PageResult Page = Reader.Read(*Image);
    TjexOCR& Ocr = Reader.Engine();
    const int32_t S = Reader.Scale();

    std::vector<LineBox> Lines;
    std::vector<std::vector<int32_t>> Cuts;
    for (int32_t I = 0; I < Ocr.NoLines(); ++I) {
        const TGlyphLineRect* L = Ocr.GetLine(I);
        Lines.push_back({L->x1 / S, L->y1 / S, L->x2 / S, (L->y2 - 1) / S});
        std::vector<int32_t> Columns;
        for (int32_t X = L->x1; X <= L->x2; ++X)
            if (L->CharPos[X] >= CP_CUT)
                Columns.push_back(X);
        Cuts.push_back(std::move(Columns));
    }

    // Enlarge small text until a line is some 32 pixels high, within bounds.
    int32_t Typical = 0;
    if (!Lines.empty()) {
        std::vector<int32_t> Heights;
        for (const auto& L : Lines)
            Heights.push_back(L.Bottom - L.Top + 1);
        std::nth_element(Heights.begin(), Heights.begin() + std::ptrdiff_t(Heights.size() / 2), Heights.end());
        Typical = Heights[Heights.size() / 2];
    }
    int32_t Z = O.Zoom;
    if (Z == 0)
        Z = Typical > 0 ? std::clamp<int32_t>((32 + Typical - 1) / Typical, 1, 8) : 1;
    const int32_t W = Image->GetWidth(), H = Image->GetHeight();
    auto Pixels = [&](int32_t Zoom, int32_t Strip) {
        return uint64_t(W) * uint64_t(Zoom) * (uint64_t(H) * uint64_t(Zoom) + uint64_t(Strip) * Lines.size());
    };
    // The page as read stays held while the picture is drawn.
    auto Fits = [&](int32_t Zoom, int32_t Strip) {
        return Pixels(Zoom, Strip) <= MaxImagePixels &&
               ReadBytes + Pixels(Zoom, Strip) * PictureBytesPerPixel <= Budget.Bytes;
    };
    const int32_t Strip = std::max<int32_t>(14, Typical * Z * 3 / 5);
    while (O.Zoom == 0 && Z > 1 && !Fits(Z, Strip))
        --Z;
    if (Pixels(Z, Strip) > MaxImagePixels)
        throw ToolError(O.Out + ": the picture would be too large; use a smaller --zoom");
    if (!Fits(Z, Strip))
        throw ToolError(O.Out + ": the picture " +
                        Shortfall(ReadBytes + Pixels(Z, Strip) * PictureBytesPerPixel, Budget.Bytes, Budget.From,
                                  false) +
                        (Z > 1 ? " or use a smaller --zoom" : ""));

    // A strip for the characters opens above every located line: Shift[y] is
    // how far source row y moves down.
    std::vector<int32_t> Shift(size_t(H) + 1, 0);
    for (const auto& L : Lines)
        for (int32_t Y = std::clamp(L.Top, 0, H); Y <= H; ++Y)
            Shift[size_t(Y)] += Strip;
    auto OutY = [&](int32_t Y) { return Y * Z + Shift[size_t(std::clamp(Y, 0, H))]; };

    Canvas Picture(W * Z, H * Z + Strip * int32_t(Lines.size()));
    for (int32_t Y = 0; Y < H; ++Y) {
        const uint8_t* Row = Image->GetScanLine(Y);
        for (int32_t X = 0; X < W; ++X) {
            const auto& P = Image->Palette()[Row[X]];
            // Lightened, so that the marks stand out.
            const Rgb C{uint8_t(90 + P.Red * 165 / 255), uint8_t(90 + P.Green * 165 / 255),
                        uint8_t(90 + P.Blue * 165 / 255)};
            Picture.Fill(X * Z, OutY(Y), X * Z + Z - 1, OutY(Y) + Z - 1, C);
        }
    }
    for (size_t I = 0; I < Lines.size(); ++I) {
        const auto& L = Lines[I];
        Picture.Frame(L.Left * Z - 1, OutY(L.Top) - 1, (L.Right + 1) * Z, OutY(L.Bottom) + Z, LineColour);
        for (const int32_t C : Cuts[I])
            Picture.DashedColumn(C * Z / S, OutY(L.Top), OutY(L.Bottom) + Z - 1, CutColour);
    }
    const int LabelSize = std::max(8, Strip - 4);
    for (const auto& Line : Page.Lines) {
        for (const auto& G : Line.Glyphs) {
            const Rgb C = G.GlyphIndex < 0 ? NoMatchColour : ErrorColour(G.Error);
            Picture.Frame(G.Rect.Left * Z, OutY(G.Rect.Top), G.Rect.Right * Z + Z - 1, OutY(G.Rect.Bottom) + Z - 1, C);
            // The label goes into the strip above the located line that holds the glyph.
            auto It = std::find_if(Lines.begin(), Lines.end(), [&](const LineBox& L) {
                return G.Rect.Top >= L.Top && G.Rect.Top <= L.Bottom;
            });
            if (It == Lines.end())
                continue;
            const std::u32string Text = G.Character ? rtl::Utf16ToUtf32(Spelled(G.Character)) : std::u32string(U"?");
            Picture.Label(G.Rect.Left * Z, OutY(It->Top) - Strip + 1, Text, LabelSize, C);
        }
    }
    if (!Picture.HasFont(LabelSize))
        std::cerr << "jexocr: no DejaVu Sans Mono font found; the picture has no characters\n";
    SavePng(Picture.Image(), O.Out);
    return ExitOk;
}

const CommandRegistrar Registrar("annotate", [](CLI::App& App, ToolContext& Context) {
    auto O = std::make_shared<AnnotateOptions>();
    CLI::App* Cmd = App.add_subcommand("annotate", "Draw what the engine saw on an image");
    Cmd->add_option("image", O->Image, "Image file; - reads standard input")
        ->required()
        ->type_name("IMAGE")
        ->check(NonEmpty());
    Cmd->add_option("-o,--output", O->Out, "PNG file to write, - for standard output")
        ->required()
        ->type_name("OUT.png")
        ->check(NonEmpty());
    Cmd->add_option("--zoom", O->Zoom, "Enlargement of the picture (default: lines about 32 pixels high)")
        ->check(CLI::Range(1, 16))
        ->type_name("N");
    AddReadOptions(*Cmd, *O);
    AddInputLimitOption(*Cmd, O->Input);
    AddMemoryOption(*Cmd, O->Input);
    Cmd->footer("Blue: text lines. Glyph boxes: green (exact match) to red (poor), magenta: no match.\n"
                "Orange dashes: cut candidates. Above each glyph: the character read.");
    Cmd->callback([O, &Context] { Context.Run = [O] { return Run(*O); }; });
});

} // namespace

} // namespace jex::tools
