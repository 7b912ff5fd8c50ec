// jexocr font: trains a glyph library from a font file, one drawing per
// character and size, without a training sheet.
#include "Command.h"
#include "FontIdentify.h"
#include "InputOptions.h"
#include "FontRender.h"
#include "FontSet.h"
#include "FontTraining.h"
#include "PatternSize.h"
#include "jexImageIO.h"
#include "LibraryFile.h"

#include "jexOCR.h"

#include <iostream>
#include <memory>
#include <sstream>

namespace jex::tools {

namespace {

// The parser fills these fields and RunFont reads them afterwards. Lists and names stay as raw
// text until RunFont parses them, so mistakes in them are reported as UsageError. For most of the
// strings without a default, empty means the option was not given.
struct FontOptions {
    std::string Font;
    std::string Sizes;
    std::string Chars;
    std::string Output;
    std::string Append;
    std::string GlyphSize;
    std::string Match;
    std::string Group = "auto";
    bool Replace = false;
    int Shifts = 4;
    int ShiftsY = 1;
    std::string Hinting = "light,none";
    std::string Gammas = "1";
    std::string Embolden = "0";
    bool Pairs = false;
    int Scale = 1;
    std::string Levels;
    bool Quiet = false;
    InputOptions Input;
    bool Add = false;      // into the user's font folder
    std::string AddTo;     // into this font folder
    std::string Name;      // the entry's id there
    std::string Family;    // the family the entry is listed under
};

// Comma-separated numbers from Min to Max, each read by Read (which returns
// how many characters it used); anything else is a usage error that quotes
// the item and names what was expected.
template <typename T, typename Reader>
std::vector<T> ParseNumbers(const std::string& Text, T Min, T Max, const std::string& Option, const std::string& What,
                            Reader Read)
{
    // An empty Text gives no items and thus an empty list, which callers that need a value must
    // refuse themselves. A comma at the end adds no item, so "12," gives 12 alone, while "12,,16"
    // has an empty item and is refused.
    std::vector<T> Values;
    std::stringstream In(Text);
    std::string Item;
    while (std::getline(In, Item, ',')) {
        size_t Used = 0;
        T Value{};
        try {
            Value = Read(Item, Used);
        } catch (const std::exception&) {
            // Zero differs from the length of any item that is not empty, so a failed conversion
            // falls into the error below.
            Used = 0;
        }
        // The empty item needs its own test: its length equals Used, and the default Value of 0
        // can lie within the range. Comparing Used with the length refuses "12px", where only 2 of
        // 4 characters are read. The negated range test also refuses a NaN, which std::stod
        // accepts as text.
        if (Item.empty() || Used != Item.size() || !(Value >= Min && Value <= Max)) {
            std::ostringstream Range;
            // A stream prints the bounds briefly, 0.25 and 4, where std::to_string would give
            // 0.250000.
            Range << Min << " to " << Max;
            throw UsageError(Option + ": \"" + Item + "\" is not " + What + " from " + Range.str());
        }
        Values.push_back(Value);
    }
    return Values;
}

std::vector<int> ParseIntList(const std::string& Text, int Min, int Max, const std::string& Option,
                              const std::string& What)
{
    // std::stoi skips leading blanks and counts them in Used, so "12, 16" is accepted; a blank
    // after the number, as in "12 ,16", is not.
    return ParseNumbers<int>(Text, Min, Max, Option, What,
                             [](const std::string& Item, size_t& Used) { return std::stoi(Item, &Used); });
}

std::vector<int> ParseSizes(const std::string& Text)
{
    std::vector<int> Sizes =
        ParseIntList(Text, FontRenderer::MinPixelSize, FontRenderer::MaxPixelSize, "--size", "a pixel size");
    // RunFont takes Sizes[0] for the family name, so the list must never come back empty.
    if (Sizes.empty())
        throw UsageError("--size: give a pixel size");
    return Sizes;
}

// Comma-separated hinting modes.
std::vector<Hinting> ParseHinting(const std::string& Text)
{
    // Names must match exactly, without blanks. The order given is kept, because it becomes the
    // order of Training.Looks, where the first look is treated differently from the later ones.
    std::vector<Hinting> Modes;
    std::stringstream In(Text);
    for (std::string Item; std::getline(In, Item, ',');) {
        if (Item == "native")
            Modes.push_back(Hinting::Native);
        else if (Item == "none")
            Modes.push_back(Hinting::None);
        else if (Item == "light")
            Modes.push_back(Hinting::Light);
        else if (Item == "auto")
            Modes.push_back(Hinting::Auto);
        else
            throw UsageError("--hinting: no hinting \"" + Item + "\" (native, none, light, auto)");
    }
    if (Modes.empty())
        throw UsageError("--hinting: give native, none, light or auto");
    return Modes;
}

// Comma-separated gammas from 0.25 to 4.
std::vector<double> ParseGammas(const std::string& Text)
{
    std::vector<double> Values = ParseNumbers<double>(
        Text, 0.25, 4.0, "--gamma", "a gamma", [](const std::string& Item, size_t& Used) { return std::stod(Item, &Used); });
    if (Values.empty())
        throw UsageError("--gamma: give a gamma");
    return Values;
}

int ParseGroup(const std::string& Name)
{
    // The position in this table is the group number returned: all is 0, digits 1, case1 5 and
    // case9 13. Inserting or reordering names would change the group that glyphs are trained into.
    static const char* const Names[] = {"all",   "digits", "uppercase", "lowercase", "special",
                                        "case1", "case2",  "case3",     "case4",     "case5",
                                        "case6", "case7",  "case8",     "case9"};
    // -1 is no table position; it asks for a group chosen by character class.
    if (Name == "auto")
        return -1;
    for (int I = 0; I < int(std::size(Names)); ++I)
        if (Name == Names[I])
            return I;
    throw UsageError("--group: no glyph group \"" + Name +
                     "\" (auto, all, digits, uppercase, lowercase, special, case1 .. case9)");
}

int RunFont(const FontOptions& O)
{
    // The command line is checked before the font or a library is opened, apart from the tests
    // that need the appended library's settings.
    const std::vector<int> Sizes = ParseSizes(O.Sizes);
    // Every character is drawn a dozen times: keep one drawing within reason.
    for (const int Size : Sizes)
        if (Size * O.Scale > FontRenderer::MaxPixelSize)
            throw UsageError("--size " + std::to_string(Size) + " with --scale " + std::to_string(O.Scale) +
                             " draws glyphs over " + std::to_string(FontRenderer::MaxPixelSize) + " pixels");
    FontTrainingOptions Training;
    Training.Chars = DecodeUtf8(O.Chars);
    Training.Group = ParseGroup(O.Group);
    Training.Scale = O.Scale;
    Training.Pairs = O.Pairs;
    // Without --level-offsets the defaults of FontTrainingOptions stay in place.
    if (!O.Levels.empty()) {
        Training.LevelOffsets = ParseIntList(O.Levels, -255, 255, "--level-offsets", "an offset");
    }
    // The defaults are cleared first, or the positions would be added to them. They are spread
    // evenly over one pixel in 1/64 steps: 4 shifts give 0, 16, 32 and 48, and 3 give 0, 21 and
    // 42. The last stays below 64, a whole pixel.
    Training.Shifts.clear();
    for (int I = 0; I < O.Shifts; ++I)
        Training.Shifts.push_back(I * 64 / O.Shifts);
    // The same spread vertically; the default of 1 gives just 0.
    Training.ShiftsY.clear();
    for (int I = 0; I < O.ShiftsY; ++I)
        Training.ShiftsY.push_back(I * 64 / O.ShiftsY);
    const std::vector<int> Embolden = ParseIntList(O.Embolden, 0, 64, "--embolden", "a widening in 1/64 pixel");
    if (Embolden.empty())
        throw UsageError("--embolden: give a widening");
    // Every combination of hinting, gamma and widening becomes a look, with hinting varying
    // slowest. The defaults give two, light then none, both at gamma 1 and widening 0; two values
    // for each option would give eight. The first value of each option makes the first look.
    Training.Looks.clear();
    for (const Hinting Hint : ParseHinting(O.Hinting))
        for (const double Gamma : ParseGammas(O.Gammas))
            for (const int Widen : Embolden)
                Training.Looks.push_back({Hint, Gamma, Widen});

    TjexOCR Ocr;
    // Loading comes before the pattern size and match method are handled, since both are compared
    // with what the library holds.
    if (!O.Append.empty())
        LoadLibrary(Ocr, ReadLibraryFile(O.Append, O.Input.Limit()));
    // A new library gets 8x12 patterns: 6x8 loses the difference between
    // 'i' and 'l', 'c' and 'e' at the sizes fonts are read at.
    const std::string GlyphSize = !O.GlyphSize.empty() ? O.GlyphSize : O.Append.empty() ? "8x12" : "";
    // GlyphSize is empty when appending without --glyph-size, and the library's own size then
    // stays.
    if (!GlyphSize.empty()) {
        const auto [W, H] = ParsePatternSize(GlyphSize);
        // Patterns of different sizes cannot share a library, so a change is refused once there
        // are glyphs. An appended library without glyphs may still take a new size.
        if (!O.Append.empty() && Ocr.NoGlyph() > 0 && (W != Ocr.GlyphWidth() || H != Ocr.GlyphHeight()))
            throw UsageError("--glyph-size " + GlyphSize + " differs from the " +
                             std::to_string(Ocr.GlyphWidth()) + "x" + std::to_string(Ocr.GlyphHeight()) +
                             " patterns of " + O.Append);
        Ocr.SetGlyphWidth(W);
        Ocr.SetGlyphHeight(H);
    }
    if (!O.Match.empty()) {
        // The parser lets only "all" and "feature" through, so anything but "all" is feature here.
        const TjexGlyphMatch Method = O.Match == "all" ? OMM_ALLPIXELS : OMM_FEATUREPIXELS;
        if (!O.Append.empty() && Ocr.NoGlyph() > 0 && Method != Ocr.MatchMethod())
            throw UsageError("--match " + O.Match + " differs from the match method of " + O.Append);
        Ocr.SetMatchMethod(Method);
    }
    // This must be set before the training loop, as it decides what happens to duplicates there.
    Ocr.SetReplaceGlyph(O.Replace);

    const std::string FontFile = ResolveFontFile(O.Font);
    // Counts the glyphs of an appended library too, so that the check after training sees only
    // what this run changed.
    const int Before = Ocr.NoGlyph();
    int Added = 0;
    // All sizes are trained into the same engine, so a drawing can also repeat a pattern from an
    // earlier size.
    for (const int Size : Sizes) {
        const FontRenderer Font(FontFile, Size);
        const FontTrainingResult R = TrainFromFont(Ocr, Font, Training);
        Added += R.Added;
        if (O.Quiet)
            continue;
        std::cout << Font.FamilyName() << " at " << Size << " px: " << R.Trained << " characters trained, "
                  << R.Added << " glyphs added";
        if (R.Pairs > 0)
            std::cout << ", " << R.Pairs << " touching pairs";
        if (R.Duplicates > 0)
            std::cout << ", " << R.Duplicates << " drawings repeated a pattern already there";
        if (R.Replaced > 0)
            std::cout << ", " << R.Replaced << " replaced";
        std::cout << ", " << R.Skipped.size() << " skipped\n";
        for (const SkippedChar& S : R.Skipped)
            std::cout << "  skipped " << DescribeChar(S.Char) << ": " << S.Reason << "\n";
    }
    // Only a new library fails here; an appended one has its earlier content and is written even
    // when nothing was added. The check comes before any output, so a failed run leaves an
    // existing -o file alone.
    if (Added == 0 && Ocr.NoGlyph() == Before && O.Append.empty())
        throw ToolError(O.Font + ": no character came out as one glyph; nothing was written");

    if (!O.Output.empty()) {
        // The appended library was read in full before training, so -o may name the same file as
        // --append.
        SaveLibraryFile(Ocr, O.Output);
        if (!O.Quiet)
            std::cout << "minimum glyph size " << Ocr.GlyphMinWidth() << "x" << Ocr.GlyphMinHeight() << "; wrote "
                      << O.Output << " with " << Ocr.NoGlyph() << " glyphs\n";
    }
    // Independent of -o: with both, the same trained library goes to the file and to the folder.
    if (O.Add || !O.AddTo.empty()) {
        const std::string Folder = !O.AddTo.empty() ? O.AddTo : FontSet::UserFolder();
        if (Folder.empty())
            throw ToolError("--add: no user font folder (neither XDG_DATA_HOME nor HOME is set); give --add-to FOLDER");
        FontEntry Entry;
        Entry.Family = !O.Family.empty() ? O.Family : FontRenderer(FontFile, Sizes[0]).FamilyName();
        // LineHeights gets one height for each size, in the same order. Fonts are measured at
        // their plain size and multiplied by --scale, because the glyphs were trained on enlarged
        // drawings: a line of 15 pixels counts as 30 at scale 2.
        Entry.Sizes = Sizes;
        // The height a page's lines of the font measure at each size, by
        // which reading narrows the font set to the libraries that fit.
        for (const int Size : Sizes)
            Entry.LineHeights.push_back(ReferenceLineHeight(FontRenderer(FontFile, Size)) * O.Scale);
        // The default id is built from Entry.Family, so the family must be settled first; --family
        // thus changes the id as well.
        Entry.Id = !O.Name.empty() ? O.Name : FontEntryId(Entry.Family, Sizes);
        AddToFontFolder(Folder, Entry, LibraryBytes(Ocr));
        if (!O.Quiet)
            std::cout << "added " << Entry.Family << " at " << O.Sizes << " px to " << Folder << " as " << Entry.Id
                      << "\n";
    }
    return ExitOk;
}

const CommandRegistrar Registrar("font", [](CLI::App& App, ToolContext& Context) {
    // The parser keeps references to these fields after this function returns. The callbacks hold
    // copies of the shared pointer, which keeps the options alive until RunFont has finished.
    auto O = std::make_shared<FontOptions>();
    CLI::App* Cmd = App.add_subcommand("font", "Train a glyph library from a font, without a training sheet");
    Cmd->add_option("FONTFILE", O->Font, "Font file, or an installed font family such as \"DejaVu Sans\"")
        ->type_name("FONTFILE")
        ->required()
        ->check(NonEmpty());
    // Read as text because it may be a list; ParseSizes checks the numbers and refuses an empty
    // value.
    Cmd->add_option("--size", O->Sizes, "Pixel size (pixels per em); several as 12,16,24")
        ->type_name("PX[,PX...]")
        ->required();
    Cmd->add_option("--chars", O->Chars, "Characters to train (default: printable ASCII)")
        ->type_name("CHARS")
        ->check(NonEmpty("leave --chars out for printable ASCII"));
    // Not marked required, since --add or --add-to will do instead. The pointer is kept so the
    // callback can ask whether the option was given.
    auto* Output =
        Cmd->add_option("-o,--output", O->Output, "Glyph library file to write")->type_name("LIBRARY")->check(NonEmpty());
    auto* Add = Cmd->add_flag("--add", O->Add,
                              "Add the library to your font folder, which read considers with the built-in fonts");
    auto* AddTo =
        Cmd->add_option("--add-to", O->AddTo, "Add the library to this font folder")->type_name("FOLDER")->check(NonEmpty());
    // Giving both is a parse error, so RunFont never has to choose between two folders.
    Add->excludes(AddTo);
    // This and --family matter only when the library goes into a font folder.
    Cmd->add_option("--name", O->Name, "The library's name in the font folder (default: family and sizes)")
        ->type_name("NAME")
        ->check(NonEmpty());
    Cmd->add_option("--family", O->Family, "The family read --font and library list know it by (default: the font's)")
        ->type_name("FAMILY")
        ->check(NonEmpty());
    Cmd->add_option("--append", O->Append, "Add to the glyphs and settings of this library file")
        ->type_name("LIBRARY")
        ->check(NonEmpty());
    Cmd->add_option("--glyph-size", O->GlyphSize, "Pattern size of a new library (default 8x12)")
        ->type_name("WxH");
    Cmd->add_option("--match", O->Match, "Match method: all pixels or feature pixels (default feature)")
        ->check(CLI::IsMember({"all", "feature"}));
    Cmd->add_flag("--replace", O->Replace, "An exact duplicate replaces the glyph already trained");
    Cmd->add_option("--group", O->Group, "Glyph group: auto (by character class), all, digits, ...")
        ->type_name("NAME");
    // The lower bound guarantees at least one position; 0 would leave Training.Shifts empty.
    Cmd->add_option("--shifts", O->Shifts, "Sub-pixel positions to draw each character at (default 4)")
        ->type_name("N")
        ->check(CLI::Range(1, 8));
    Cmd->add_option("--vshifts", O->ShiftsY,
                    "Vertical sub-pixel positions to draw each character at, each at every --shifts one "
                    "(default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, 8));
    Cmd->add_option("--hinting", O->Hinting,
                    "How FreeType fits the outlines to the pixels, as page renderers ask it: native (the font's "
                    "hints), none, light, auto (the auto-hinter); several as native,light, the second and "
                    "later drawing characters alone at the page's level (default light,none: screens draw "
                    "with light hints, PDFs rasterised without)")
        ->type_name("MODES");
    Cmd->add_option("--gamma", O->Gammas,
                    "Draw edge pixels as coverage^(1/GAMMA), as renderers that blend in linear light or boost text "
                    "contrast do; several as 1,1.8 (default 1)")
        ->type_name("GAMMAS");
    Cmd->add_option("--embolden", O->Embolden,
                    "Widen the outlines by this many 1/64 pixel (stem darkening); several as 0,16 (default 0)")
        ->type_name("N[,N...]");
    Cmd->add_option("--scale", O->Scale, "Enlarge the drawings as reading with --scale N does")
        ->type_name("N")
        ->check(CLI::Range(1, 16));
    Cmd->add_option("--level-offsets", O->Levels,
                    "Threshold levels to binarise each drawing at, as offsets from the level a page of the "
                    "font gets (default -16,0,16)")
        ->type_name("OFFSETS")
        ->check(NonEmpty());
    Cmd->add_flag("--pairs", O->Pairs,
                  "Also train the pairs of letters, of digits, and of a letter or digit and a mark that touch at "
                  "this size (as in small or serif text) as one glyph, kerned as the font's 'kern' table and as "
                  "text shapers (Pango, Chromium) kern them");
    Cmd->add_flag("-q,--quiet", O->Quiet, "Print nothing but errors");
    // In this command the limit applies to reading the --append library.
    AddInputLimitOption(*Cmd, O->Input);
    Cmd->footer("Each character is drawn alone and trained when the engine finds exactly one glyph in it;\n"
                "the others are listed. Where two characters give the same pattern, the one earlier in\n"
                "--chars keeps it (the default order puts frequent characters first: 'l' before 'I').");
    // This runs while parsing, so a missing destination is reported as a parse error like any
    // other missing option. Counting occurrences covers the three options alike, whether flag or
    // value.
    Cmd->callback([&Context, O, Output, Add, AddTo] {
        if (Output->count() == 0 && Add->count() == 0 && AddTo->count() == 0)
            throw CLI::RequiredError("-o, --add or --add-to");
        Context.Run = [O] { return RunFont(*O); };
    });
});

} // namespace

} // namespace jex::tools
