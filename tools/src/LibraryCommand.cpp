// jexocr library info and library show: what a glyph library holds, as text
// and as a picture of every trained pattern.
#include "Canvas.h"
#include "Command.h"
#include "InputOptions.h"
#include "FontSet.h"
#include "GlyphPairs.h"
#include "jexImageIO.h"
#include "LibraryFile.h"
#include "Utf.h"

#include "rtl/Utf.h"

#include <algorithm>
#include <iostream>
#include <map>

namespace jex::tools {

namespace {

// One set of options for both info and show; Out, Cell and Columns matter to show only.
struct LibraryOptions {
    std::string Library; // empty: the built-in library
    std::string Out;
    int Cell = 5;
    int Columns = 16;
    InputOptions Input;
};

// The group number is the index, so the order of the names must stay. Numbers from 14 on give
// "unknown" instead of reading past the table.
const char* GroupName(uint16_t Group)
{
    static const char* const Names[] = {"all", "digits", "uppercase", "lowercase", "special", "case1", "case2",
                                        "case3", "case4", "case5", "case6", "case7", "case8", "case9"};
    return Group < std::size(Names) ? Names[Group] : "unknown";
}

std::string Name(const LibraryOptions& O)
{
    return O.Library.empty() ? BuiltinLibraryName : O.Library;
}

// Reads the library once and uses the bytes twice: ParseLibrary supplies the format version, and
// the loaded TjexOCR the settings and glyphs. One pass over the glyphs fills the three counts,
// which are ordered maps, so the output comes sorted by character, group and size.
int Info(const LibraryOptions& O)
{
    const auto Bytes = ReadLibrary(O.Library, O.Input.Limit());
    const auto Layout = ParseLibrary(Bytes, Name(O));
    TjexOCR Ocr;
    LoadLibrary(Ocr, Bytes);

    std::map<char16_t, int> Counts;
    std::map<uint16_t, int> GroupCounts;
    std::map<std::pair<int, int>, int> Sizes;
    for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I) {
        const PjexGlyph G = Ocr.GetGlyph(I);
        ++Counts[G->Identifier];
        ++GroupCounts[G->Group];
        ++Sizes[{G->Width, G->Height}];
    }
    const char* Threshold = Ocr.ThresholdMethod() == TH_OTSU   ? "auto (Otsu)"
                            : Ocr.ThresholdMethod() == TH_NONE ? "none"
                                                               : "fixed";
    std::cout << "library:          " << Name(O) << " (format version " << Layout.Version << ")\n"
              << "glyphs:           " << Ocr.NoGlyph() << " for " << Counts.size() << " characters\n"
              << "pattern size:     " << Ocr.GlyphWidth() << "x" << Ocr.GlyphHeight() << "\n"
              << "match method:     " << (Ocr.MatchMethod() == OMM_ALLPIXELS ? "all" : "feature") << "\n"
              << "glyph colour:     "
              << (Ocr.GlyphColor() == GC_WHITE_ON_BLACK ? "white on black" : "black on white") << "\n"
              << "cut large glyphs: " << (Ocr.CutLargeGlyphs() ? "yes" : "no") << "\n"
              << "use aspect ratio: " << (Ocr.UseAspectRatio() ? "yes" : "no") << "\n"
              << "glyph min size:   " << Ocr.GlyphMinWidth() << "x" << Ocr.GlyphMinHeight() << "\n"
              << "glyph max size:   " << Ocr.GlyphMaxWidth() << "x" << Ocr.GlyphMaxHeight() << "\n"
              << "threshold:        " << Threshold;
    if (Ocr.ThresholdMethod() == TH_FIXED)
        std::cout << " at level " << Ocr.ThresholdLevel();
    std::cout << "\n";
    // The line appears only when it adds something: when the glyphs have several sizes, or a
    // single one that differs from the pattern size printed above.
    if (Sizes.size() > 1 || (!Sizes.empty() && Sizes.begin()->first !=
                                                   std::pair<int, int>(Ocr.GlyphWidth(), Ocr.GlyphHeight()))) {
        std::cout << "glyph sizes:     ";
        for (const auto& [Size, N] : Sizes)
            std::cout << " " << Size.first << "x" << Size.second << " (" << N << ")";
        std::cout << "\n";
    }
    std::cout << "groups:          ";
    for (const auto& [Group, N] : GroupCounts)
        std::cout << " " << GroupName(Group) << " " << N;
    std::cout << "\ncharacters:       ";
    std::string Pairs;
    for (const auto& [C, N] : Counts) {
        // Pair codes are private-use characters that would print as nothing readable, so they are
        // spelled out and collected for a line of their own. Other identifiers are printed at
        // once, side by side.
        const std::u16string Text = Spelled(C);
        if (Text.size() == 2 && C >= FirstPairCode)
            Pairs += " " + Utf16ToUtf8(Text);
        else
            std::cout << CharToUtf8(C);
    }
    std::cout << "\n";
    if (!Pairs.empty())
        std::cout << "touching pairs:  " << Pairs << "\n";
    return ExitOk;
}

// Lays the glyphs out in a grid of equal tiles, as large as the biggest pattern needs, and saves
// it as PNG. The check of the output against the input comes before any reading, so the library
// cannot be overwritten by its own picture.
int Show(const LibraryOptions& O)
{
    RefuseOutputOverInputs("library show", O.Out, {O.Library});
    const auto Bytes = ReadLibrary(O.Library, O.Input.Limit());
    TjexOCR Ocr;
    LoadLibrary(Ocr, Bytes);
    // Without this, Cols below would be 0 and the count of rows a division by zero.
    if (Ocr.NoGlyph() == 0)
        throw ToolError(Name(O) + ": holds no glyphs to show");
    int32_t MaxW = 1, MaxH = 1;
    for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I) {
        MaxW = std::max<int32_t>(MaxW, Ocr.GetGlyph(I)->Width);
        MaxH = std::max<int32_t>(MaxH, Ocr.GetGlyph(I)->Height);
    }
    const int32_t C = O.Cell, Pad = 6, LabelH = 16;
    // A tile holds the enlarged pattern, the label under it and the padding. Patterns of up to
    // 20x25 at 5 pixels a cell give 106x147. The minimum of 24 leaves narrow patterns some width
    // for their label.
    const int32_t TileW = std::max<int32_t>(MaxW * C, 24) + Pad, TileH = MaxH * C + LabelH + Pad;
    const int32_t Cols = std::min<int32_t>(O.Columns, Ocr.NoGlyph());
    // Rounds up so that a part-filled last row counts: 70 glyphs in 16 columns make (70 + 15) / 16
    // = 5 rows.
    const int32_t Rows = (Ocr.NoGlyph() + Cols - 1) / Cols;
    // Multiplied in 64 bits and checked before the canvas is made, since a large --cell with many
    // glyphs soon passes what 32 bits hold.
    if (uint64_t(TileW) * uint64_t(Cols) * uint64_t(TileH) * uint64_t(Rows) > MaxImagePixels)
        throw ToolError(O.Out + ": the picture would be too large; use a smaller --cell");
    Canvas Picture(TileW * Cols + Pad, TileH * Rows + Pad);
    const Rgb Ink{0, 0, 0}, Enclosed{200, 215, 245}, Outside{255, 255, 255}, Border{170, 170, 170};
    for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I) {
        const PjexGlyph G = Ocr.GetGlyph(I);
        const int32_t X0 = Pad + (I % Cols) * TileW, Y0 = Pad + (I / Cols) * TileH;
        // Stops at the shorter of width times height and the stored size, so Pattern is not read
        // past its Size. A width of 0 gives no cells, and the divisions by the width are never
        // reached.
        const uint64_t Cells = std::min<uint64_t>(uint64_t(G->Width) * G->Height, G->Size);
        for (uint64_t K = 0; K < Cells; ++K) {
            const int32_t Row = int32_t(K / G->Width), Col = int32_t(K % G->Width);
            const uint8_t V = G->Pattern[K];
            // The corners are inclusive, hence the - 1: at 5 pixels a cell, column 0 covers X0 to
            // X0 + 4 and column 1 starts at X0 + 5.
            Picture.Fill(X0 + Col * C, Y0 + Row * C, X0 + Col * C + C - 1, Y0 + Row * C + C - 1,
                         V == 0 ? Ink : V == 1 ? Enclosed : Outside);
        }
        // The frame runs one pixel outside the pattern on each side, so it covers none of the
        // cells.
        Picture.Frame(X0 - 1, Y0 - 1, X0 + G->Width * C, Y0 + G->Height * C, Border);
        // Placed below the tallest pattern's height and not the glyph's own, so the labels of a
        // row line up. Spelled turns a pair code into its two characters.
        Picture.Label(X0, Y0 + MaxH * C + 2, rtl::Utf16ToUtf32(Spelled(G->Identifier)), LabelH - 3,
                      Rgb{30, 60, 200});
    }
    SavePng(Picture.Image(), O.Out);
    return ExitOk;
}

// The font set, a line per library: family, sizes, where it comes from, its file.
int List()
{
    // An empty set is a normal state, reported with a successful exit.
    const FontSet& Set = FontSet::Installed();
    if (Set.Empty()) {
        std::cout << "no font set: read uses the built-in library (" << BuiltinLibraryName << ")\n";
        return ExitOk;
    }
    std::cout << "family\tsizes\tfolder\tlibrary\n";
    for (const FontEntry& E : Set.Entries()) {
        std::string Sizes;
        for (const int S : E.Sizes)
            Sizes += (Sizes.empty() ? "" : ",") + std::to_string(S);
        std::cout << E.Family << "\t" << Sizes << "\t" << (E.User ? "user" : "built-in") << "\t" << E.Path << "\n";
    }
    return ExitOk;
}

// The callbacks only store the chosen action in Context.Run, so the work is started later, by
// whoever runs the context. CLI11 keeps references into *O, and the lambdas of info and show hold
// a shared pointer to it, which keeps the options alive until the action has run.
const CommandRegistrar Registrar("library", [](CLI::App& App, ToolContext& Context) {
    auto O = std::make_shared<LibraryOptions>();
    CLI::App* Cmd = App.add_subcommand("library", "Show what a glyph library holds");
    // Exactly one of info, list and show must be given, so info and show can share O->Library
    // without clashing.
    Cmd->require_subcommand(1);
    CLI::App* InfoCmd = Cmd->add_subcommand("info", "Print a library's settings and characters");
    InfoCmd->add_option("library", O->Library, "Library file (default: the built-in library)")
        ->type_name("LIBRARY")
        ->check(NonEmpty("leave it out for the built-in library"));
    AddInputLimitOption(*InfoCmd, O->Input);
    InfoCmd->callback([O, &Context] { Context.Run = [O] { return Info(*O); }; });
    CLI::App* ListCmd = Cmd->add_subcommand("list", "List the fonts and sizes read considers without -l");
    ListCmd->footer("The built-in fonts, and those added with jexocr font --add (" + FontSet::UserFolder() + ").");
    ListCmd->callback([&Context] { Context.Run = [] { return List(); }; });
    CLI::App* ShowCmd = Cmd->add_subcommand("show", "Draw every trained pattern, enlarged, with its character");
    ShowCmd->add_option("library", O->Library, "Library file (default: the built-in library)")
        ->type_name("LIBRARY")
        ->check(NonEmpty("leave it out for the built-in library"));
    ShowCmd->add_option("-o,--output", O->Out, "PNG file to write, - for standard output")
        ->required()
        ->type_name("OUT.png")
        ->check(NonEmpty());
    ShowCmd->add_option("--cell", O->Cell, "Pixels per pattern cell")->check(CLI::Range(1, 32));
    ShowCmd->add_option("--columns", O->Columns, "Patterns per row")->check(CLI::Range(1, 1024));
    AddInputLimitOption(*ShowCmd, O->Input);
    ShowCmd->footer("Black: ink; blue: background enclosed by ink; white: outside background.");
    ShowCmd->callback([O, &Context] { Context.Run = [O] { return Show(*O); }; });
});

} // namespace

} // namespace jex::tools
