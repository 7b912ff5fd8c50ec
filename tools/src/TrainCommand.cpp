// jexocr train: trains the glyphs of a sheet under the characters of its
// text and writes the library atomically.
#include "Command.h"
#include "InputOptions.h"
#include "GlyphPairs.h"
#include "jexImageIO.h"
#include "LibraryFile.h"
#include "PatternSize.h"
#include "ReadOptions.h"
#include "Reading.h"
#include "SheetTraining.h"
#include "Training.h"
#include "Utf.h"

#include <algorithm>
#include <iostream>
#include <map>

namespace jex::tools {

namespace {

// Trains glyphs from a sheet image and its text, and writes the resulting library. The parser
// fills one shared options object, and the callback leaves a run function in the context for
// later. That run checks the text, loads the library to be extended if there is one, settles
// pattern size and matching method, and only then trains. The order matters, because a requested
// size or method is compared with what the loaded library already uses. The library is saved
// before the summary is printed, so the final line reports a file that has been written.
struct TrainOptions : ImageOptions {
    std::string Image;
    std::string Text;
    std::string TextFile;
    std::string Out;
    std::string Append;
    std::string GlyphSize;
    std::string Match;
    bool Replace = false;
    std::string Group = "auto";
    InputOptions Input;
};

// The keys serve twice: as the names --group accepts and for the lookup in Run. A new entry here
// therefore becomes selectable without another change.
const std::map<std::string, TjexGlyphGroup>& Groups()
{
    static const std::map<std::string, TjexGlyphGroup> Map = {
        {"all", OGG_ALL},     {"digits", OGG_DIGITS}, {"uppercase", OGG_UPPERCASE}, {"lowercase", OGG_LOWERCASE},
        {"special", OGG_SPECIAL}, {"case1", OGG_CASE1}, {"case2", OGG_CASE2}, {"case3", OGG_CASE3},
        {"case4", OGG_CASE4}, {"case5", OGG_CASE5}, {"case6", OGG_CASE6}, {"case7", OGG_CASE7},
        {"case8", OGG_CASE8}, {"case9", OGG_CASE9}};
    return Map;
}

int Run(const TrainOptions& O)
{
    // Standard input can be read only once, so it cannot supply both.
    if (O.Image == "-" && O.TextFile == "-")
        throw UsageError("train: the image and the text cannot both come from standard input");
    // --append names the library to add to, which may well be the output.
    RefuseOutputOverInputs("train", O.Out, {O.Image, O.TextFile});
    const std::string TextUtf8 = O.TextFile.empty() ? O.Text : [&] {
        const auto Bytes = ReadWholeFile(O.TextFile, O.Input.Limit());
        return std::string(Bytes.begin(), Bytes.end());
    }();
    const std::u32string Text = Utf8ToUtf32(TextUtf8);
    // Catches text made only of blanks and line breaks before the library and the image are
    // loaded.
    if (SplitTrainingText(Text).empty())
        throw ToolError("the text holds no characters to train");

    TjexOCR Ocr;
    // Must come before the size and method checks, which compare against the values this library
    // brings along.
    if (!O.Append.empty())
        LoadLibrary(Ocr, ReadLibraryFile(O.Append, O.Input.Limit()));
    // A new library gets 8x12 patterns, as jexocr font gives it: 6x8 loses
    // too much of the shapes of small letters.
    const std::string GlyphSize = !O.GlyphSize.empty() ? O.GlyphSize : O.Append.empty() ? "8x12" : "";
    // An empty GlyphSize means that an existing library is extended without --glyph-size; its own
    // pattern size then stays. With --append and --glyph-size 10x14, an 8x12 library that holds
    // glyphs is refused, while one without glyphs takes the new size.
    if (!GlyphSize.empty()) {
        const auto [W, H] = ParsePatternSize(GlyphSize);
        // Glyphs of two pattern sizes in one library compare badly with each other.
        if (!O.Append.empty() && Ocr.NoGlyph() > 0 && (W != Ocr.GlyphWidth() || H != Ocr.GlyphHeight()))
            throw UsageError("--glyph-size " + O.GlyphSize + " differs from the " +
                             std::to_string(Ocr.GlyphWidth()) + "x" + std::to_string(Ocr.GlyphHeight()) +
                             " patterns of " + O.Append);
        Ocr.SetGlyphWidth(W);
        Ocr.SetGlyphHeight(H);
    }
    // Without --match the engine keeps the method it has, be it its default or the appended
    // library's. The option admits only "all" and "feature", so whatever is not "all" is
    // "feature".
    if (!O.Match.empty()) {
        const TjexGlyphMatch M = O.Match == "all" ? OMM_ALLPIXELS : OMM_FEATUREPIXELS;
        // The two methods code the background of a pattern differently.
        if (!O.Append.empty() && Ocr.NoGlyph() > 0 && M != Ocr.MatchMethod())
            throw UsageError("--match " + O.Match + " differs from the method " + O.Append + " was trained with");
        Ocr.SetMatchMethod(M);
    }
    Ocr.SetReplaceGlyph(O.Replace);

    const auto Image = LoadImageFile(O.Image, O.Input.Limit());
    SheetTrainingOptions Sheet;
    // Copies just the shared image options, such as region and threshold, from the command's
    // options into the sheet's; the other sheet settings are left alone.
    static_cast<ImageOptions&>(Sheet) = O;
    // -1 asks for the automatic choice. The lookup cannot miss, since the parser admits only
    // "auto" and the keys of this map.
    Sheet.Group = O.Group == "auto" ? -1 : int(Groups().at(O.Group));
    const auto R = TrainFromSheet(Ocr, *Image, Text, Sheet, O.Image == "-" ? std::string("standard input") : O.Image);
    // The appended library was read at the start of the run, so writing to the same path here
    // loses none of its glyphs.
    SaveLibraryFile(Ocr, O.Out);

    std::cout << "trained " << R.WordsTrained << " words: " << R.Added << " glyphs added, " << R.Refused
              << " duplicates refused, " << R.Replaced << " replaced\n";
    if (R.Pairs > 0)
        std::cout << "trained " << R.Pairs << " words of two touching letters as one glyph each\n";
    // Skipped words do not fail the command: the library is still written, the words are listed
    // and the exit code is ExitOk.
    if (!R.Skipped.empty()) {
        std::cout << "skipped " << R.Skipped.size() << ":\n";
        for (const auto& S : R.Skipped)
            std::cout << "  " << S << "\n";
    }
    std::cout << "wrote " << O.Out << " with " << Ocr.NoGlyph() << " glyphs\n";
    return ExitOk;
}

const CommandRegistrar Registrar("train", [](CLI::App& App, ToolContext& Context) {
    auto O = std::make_shared<TrainOptions>();
    CLI::App* Cmd = App.add_subcommand("train", "Train a glyph library from an image and its text");
    Cmd->add_option("image", O->Image, "Image of the training sheet; - reads standard input")
        ->required()
        ->type_name("IMAGE")
        ->check(NonEmpty());
    auto* Text = Cmd->add_option("--text", O->Text, "The sheet's text; a line break starts a new line")
                     ->check(NonEmpty());
    auto* File = Cmd->add_option("--text-file", O->TextFile, "File holding the sheet's text (UTF-8)")
                     ->type_name("FILE")
                     ->check(NonEmpty());
    Text->excludes(File);
    File->excludes(Text);
    Cmd->add_option("-o,--output", O->Out, "Library file to write")
        ->required()
        ->type_name("LIBRARY")
        ->check(NonEmpty());
    Cmd->add_option("--append", O->Append, "Start from this library's glyphs and settings")
        ->type_name("LIBRARY")
        ->check(NonEmpty());
    Cmd->add_option("--glyph-size", O->GlyphSize, "Pattern size of a new library (default 8x12)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](const std::string& Text) {
                // The parsed size is thrown away here, as only the message matters. Checking
                // during the parse reports a bad size before any file is opened; Run parses the
                // text again for the numbers.
                try {
                    ParsePatternSize(Text);
                    return std::string();
                } catch (const UsageError& E) {
                    return std::string(E.what());
                }
            },
            "", "glyph size"));
    Cmd->add_option("--match", O->Match, "Matching method (default feature)")
        ->check(CLI::IsMember({"all", "feature"}))
        ->type_name("all|feature");
    Cmd->add_flag("--replace", O->Replace, "Replace a trained glyph by an identical new one instead of refusing it");
    // "auto" is added by hand because it is no engine group and so has no entry in the map.
    std::vector<std::string> GroupNames{"auto"};
    for (const auto& [Name, Group] : Groups())
        GroupNames.push_back(Name);
    Cmd->add_option("--group", O->Group, "Glyph group (default auto: digits, uppercase, lowercase or special)")
        ->check(CLI::IsMember(GroupNames))
        ->type_name("NAME");
    // Leaves automatic scaling off, so --scale takes only whole factors from 1 to 16 for this
    // command.
    AddImageOptions(*Cmd, *O);
    AddInputLimitOption(*Cmd, O->Input);
    Cmd->footer("Lines of the text pair with text lines of the image, words with the glyphs between wide gaps.\n"
                "A word whose glyph count differs from its character count is skipped and listed.");
    Cmd->callback([O, &Context, Text, File] {
        // Neither option can be marked as required, because each excludes the other; that one of
        // them is present has to be checked here.
        if (Text->count() == 0 && File->count() == 0)
            throw CLI::RequiredError("--text or --text-file");
        Context.Run = [O] { return Run(*O); };
    });
});

} // namespace

} // namespace jex::tools
