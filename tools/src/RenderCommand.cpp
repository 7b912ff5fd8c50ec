// jexocr render: draws a text in a font to an 8-bit palette PNG, for training
// sheets and test pages.
#include "Command.h"
#include "InputOptions.h"
#include "FontRender.h"
#include "jexImageIO.h"

#include <memory>

namespace jex::tools {

namespace {

// Turns a command line into one rendered PNG. Registration binds the options to a shared object,
// and the parse callback only stores a function in the context, so the drawing happens when that
// function is run. It then refuses an output that would overwrite the text file, obtains the text
// as UTF-32, draws it with the chosen font and style, and saves the image. Exactly one source, the
// typed text or the file, supplies the text.
struct RenderOptions {
    std::string Font;
    int Size = 0;
    std::string Text;
    std::string TextFile;
    bool WhiteOnBlack = false;
    // -1 means that no margin was given. The option accepts only 0 to 4096, so a user cannot type
    // this value.
    int Margin = -1;
    int Shift = 0;
    std::string Output;
    InputOptions Input;
};

// The text of --text or --text-file; a byte order mark and the line breaks at
// the end of a file are dropped.
std::u32string TextToRender(const RenderOptions& O)
{
    std::u32string Text;
    if (!O.TextFile.empty()) {
        // Reading stands outside the try block, so only decoding errors get the file name put in
        // front of them below.
        const std::vector<uint8_t> Bytes = ReadWholeFile(O.TextFile, O.Input.Limit());
        try {
            Text = DecodeUtf8(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
        } catch (const ToolError& E) {
            throw ToolError(O.TextFile + ": " + E.what());
        }
        // The mark is tested after decoding, where it is one character, U+FEFF, rather than three
        // bytes.
        if (!Text.empty() && Text.front() == 0xFEFF)
            Text.erase(0, 1);
        // "Hi\r\n\r\n" becomes "Hi". Breaks inside the text stay, as they start new lines.
        while (!Text.empty() && (Text.back() == U'\n' || Text.back() == U'\r'))
            Text.pop_back();
    } else {
        // Typed text is taken as it is: its final line breaks are kept.
        Text = DecodeUtf8(O.Text);
    }
    // Tested after the trimming, so a file holding nothing but line breaks ends here too.
    if (Text.empty())
        throw UsageError("there is no text to render");
    return Text;
}

int RunRender(const RenderOptions& O)
{
    // Comes before any reading or drawing, so a refused command leaves the text file untouched.
    RefuseOutputOverInputs("render", O.Output, {O.TextFile});
    const std::u32string Text = TextToRender(O);
    const FontRenderer Font(O.Font, O.Size);
    RenderStyle Style;
    Style.WhiteOnBlack = O.WhiteOnBlack;
    Style.Margin = O.Margin;
    Style.SubpixelShift = O.Shift;
    const RenderedText R = Font.Render(Text, Style);
    SavePng(*R.Image, O.Output);
    return ExitOk;
}

const CommandRegistrar Registrar("render", [](CLI::App& App, ToolContext& Context) {
    // Shared ownership keeps the options alive for both the parser, which writes into them, and
    // the stored run function, which reads them later.
    auto O = std::make_shared<RenderOptions>();
    CLI::App* Cmd = App.add_subcommand("render", "Draw a text in a font to an 8-bit palette PNG");
    Cmd->add_option("FONTFILE", O->Font, "Font file, or an installed font family such as \"DejaVu Sans\"")
        ->type_name("FONTFILE")
        ->required()
        ->check(NonEmpty());
    Cmd->add_option("--size", O->Size, "Pixel size (pixels per em)")->type_name("PX")->required();
    auto* Text =
        Cmd->add_option("--text", O->Text, "The text; a line break starts a new line")->type_name("TEXT");
    auto* File =
        Cmd->add_option("--text-file", O->TextFile, "File holding the text (UTF-8), - for standard input")
            ->type_name("FILE")
            ->check(NonEmpty());
    Text->excludes(File);
    Cmd->add_flag("--white-on-black", O->WhiteOnBlack, "White text on black");
    Cmd->add_option("--margin", O->Margin, "Blank pixels around the text (default: half the pixel size)")
        ->check(CLI::Range(0, 4096));
    Cmd->add_option("--shift", O->Shift,
                    "Move every glyph right by this many 64ths of a pixel, as renderers that place glyphs "
                    "between pixels do")
        ->type_name("N")
        ->check(CLI::Range(0, 63));
    Cmd->add_option("-o,--output", O->Output, "PNG file to write, - for standard output")
        ->type_name("IMAGE.png")
        ->required()
        ->check(NonEmpty());
    AddInputLimitOption(*Cmd, O->Input);
    Cmd->callback([&Context, O, Text, File] {
        // Counts uses instead of testing for empty text, so --text "" passes here and gets the
        // message about having no text to render.
        if (Text->count() == 0 && File->count() == 0)
            throw CLI::ValidationError("render", "give the text with --text or --text-file");
        Context.Run = [O] { return RunRender(*O); };
    });
});

} // namespace

} // namespace jex::tools
