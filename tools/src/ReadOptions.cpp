// The command-line options of a reading pass and their checks.
#include "ReadOptions.h"

#include "Command.h"
#include "LibraryFile.h"

#include <charconv>
#include <optional>
#include <string>

namespace jex::tools {

using jex::reader::AutoScaleBelow;
using jex::reader::ImageOptions;
using jex::reader::ReadOptions;

namespace {

// Registers the image and reading options on a CLI11 command and turns their text into fields of
// the caller's options object. Numbers must fill their whole text, so "12x" is refused, and the
// callbacks turn a refusal into a CLI::ValidationError. The options object is held by reference,
// so it must stay alive until the command line has been parsed. Only then can the library bytes be
// prepared from it: they are cut down to the wanted characters, or left empty when the built-in
// font set reads.
bool ParseInt(const std::string& Text, int& Value)
{
    const char* End = Text.data() + Text.size();
    auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value);
    return Ec == std::errc() && Ptr == End && !Text.empty();
}

// Gives no value for malformed text, so the caller words the message. "10,20,110,60" becomes Left
// 10, Top 20, Right 110, Bottom 60: 100 columns by 40 rows, as right and bottom are exclusive.
std::optional<TRect> ParseRegion(const std::string& Text)
{
    int V[4] = {};
    size_t Start = 0;
    for (int I = 0; I < 4; ++I) {
        const size_t Comma = Text.find(',', Start);
        // The first three numbers must be followed by a comma and the fourth must not, so both
        // "1,2,3" and "1,2,3,4,5" fail here.
        if ((I < 3) != (Comma != std::string::npos))
            return std::nullopt;
        const std::string Part = Text.substr(Start, I < 3 ? Comma - Start : std::string::npos);
        if (!ParseInt(Part, V[I]) || V[I] < 0)
            return std::nullopt;
        // After the fourth number Comma is npos and this wraps to 0, which is harmless because the
        // loop ends there.
        Start = Comma + 1;
    }
    if (V[2] <= V[0] || V[3] <= V[1])
        return std::nullopt;
    return TRect{V[0], V[1], V[2], V[3]};
}

// Follows the CLI11 validator convention: an empty string accepts the text, and anything else is
// the error message.
std::string CheckThreshold(const std::string& Text)
{
    int Level = 0;
    if (Text == "auto" || Text == "none" || (ParseInt(Text, Level) && Level >= 0 && Level <= 255))
        return {};
    return "--threshold takes auto, none or a level from 0 to 255, not \"" + Text + "\"";
}

} // namespace

void AddImageOptions(CLI::App& Command, ImageOptions& Options, bool AutoScale)
{
    Command
        .add_option_function<std::string>(
            "--region",
            [&Options](const std::string& Text) {
                // An unreadable region leaves the field empty, which is what the test below
                // detects before the parse is stopped.
                Options.Region = ParseRegion(Text);
                if (!Options.Region)
                    throw CLI::ValidationError("--region", "takes LEFT,TOP,RIGHT,BOTTOM with RIGHT > LEFT and "
                                                           "BOTTOM > TOP, all 0 or more, not \"" + Text + "\"");
            },
            "Read only columns LEFT..RIGHT-1 and rows TOP..BOTTOM-1")
        ->type_name("L,T,R,B");
    Command.add_flag("--white-on-black", Options.WhiteOnBlack, "The text is light on a dark ground");
    Command.add_option("--threshold", Options.Threshold,
                       "Binarisation: auto (Otsu), none (the image is two-coloured) or a fixed LEVEL 0-255; "
                       "default: the library's setting")
        ->type_name("auto|none|LEVEL")
        ->check(CLI::Validator(CheckThreshold, "", "threshold"));
    // Without automatic scaling the option binds straight to the number, and "auto" fails the
    // conversion to a whole number.
    if (!AutoScale) {
        Command.add_option("--scale", Options.Scale, "Enlarge the image by this whole factor before reading")
            ->type_name("N")
            ->check(CLI::Range(1, 16));
        return;
    }
    Command
        .add_option_function<std::string>(
            "--scale",
            [&Options](const std::string& Text) {
                // Zero is stored only for "auto"; a typed 0 is refused by the range test, so the
                // two cannot be confused. Without the option the callback does not run and Scale
                // keeps its initial value.
                int Factor = 0;
                if (Text == "auto")
                    Options.Scale = 0;
                else if (ParseInt(Text, Factor) && Factor >= 1 && Factor <= 16)
                    Options.Scale = Factor;
                else
                    throw CLI::ValidationError("--scale", "takes auto or a whole factor from 1 to 16, not \"" +
                                                              Text + "\"");
            },
            "Enlarge the image by this whole factor before reading; auto: twice when the text is under " +
                std::to_string(AutoScaleBelow) + " pixels high, otherwise not (default: auto with the "
                "built-in library, which holds glyphs of both, 1 with a library file)")
        ->type_name("auto|N");
}

std::vector<uint8_t> PrepareLibrary(const ReadOptions& Options, const io::InputLimit& Limit)
{
    // No bytes: the font set's, chosen page by page.
    if (jex::reader::ReadsWithFontSet(Options))
        return {};
    // The library is read within the limit first and narrowed to the wanted characters afterwards.
    // The last argument is the library's path, or the built-in name when no path was given.
    return jex::reader::LimitToChars(jex::reader::ReadLibrary(Options.Library, Limit), Options.Chars,
                                     Options.Library.empty() ? jex::reader::BuiltinLibraryName : Options.Library);
}

void AddReadOptions(CLI::App& Command, ReadOptions& Options)
{
    Command.add_option("-l,--library", Options.Library, "Glyph library file (default: the built-in library)")
        ->type_name("LIBRARY")
        ->check(NonEmpty("leave -l out for the built-in library"));
    // The option is kept so that the --no-spaces callback can ask whether --spaces was typed. The
    // field alone cannot tell, since it holds a default from the start.
    CLI::Option* Spaces =
        Command
        .add_option("--spaces", Options.Spaces,
                    "Word spaces: auto (from each line's own gaps), engine (one space width for the page, as "
                    "the engine's AddSpaces, and the engine's strings exactly: a double quote stays two "
                    "single quotes) or none")
        ->check(CLI::IsMember({"auto", "engine", "none"}))
        ->type_name("auto|engine|none")
        ->capture_default_str();
    // Option callbacks run after the whole command line is parsed, so both
    // counts are known here whatever their order.
    Command.add_flag_callback(
        "--no-spaces",
        [&Options, Spaces] {
            // "--spaces none --no-spaces" passes because both ask for the same, while "--spaces
            // auto --no-spaces" is refused. As only "none" gets through, the order in which the
            // two options store their value does not matter.
            if (Spaces->count() > 0 && Spaces->results().back() != "none")
                throw CLI::ValidationError("--no-spaces", "contradicts --spaces " + Spaces->results().back());
            Options.Spaces = "none";
        },
        "Do not insert spaces (--spaces none)");
    Command.add_flag("--no-cut", Options.NoCut, "Do not cut touching glyphs apart");
    Command.add_option("--chars", Options.Chars, "Read only these characters (the library's other glyphs are ignored)")
        ->type_name("CHARS")
        ->check(NonEmpty("leave --chars out to read every character"));
    Command
        .add_option("--font", Options.Font,
                    "Read with this family of the built-in fonts (jexocr library list); default: the family "
                    "and size that fit each page")
        ->type_name("FAMILY")
        ->check(NonEmpty("leave --font out to read with the font that fits each page"));
    AddImageOptions(Command, Options, true);
}

} // namespace jex::tools
