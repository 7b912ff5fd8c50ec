// The man page made from --help, bash completion driven by --help, and that
// both are installed.
#include "ToolRunner.h"

using namespace jex::tooltest;

namespace {

// What _jexocr puts into COMPREPLY for the words given, the last being the
// one completed; the tool is the one under test.
std::vector<std::string> Complete(std::vector<std::string> Words, const std::string& Folder = ".")
{
    // Word zero of COMP_WORDS is the command itself, so callers list only the words typed after
    // it.
    Words.insert(Words.begin(), JexOcr);
    // In the script $1 is the folder; after the shift, "$@" is the command line and $# - 1 the
    // index of its last word. For read --fo the words are the tool, read and --fo, so COMP_CWORD
    // is 2. The && chain ends at the first step that fails, so _jexocr must return zero for its
    // offers to be printed.
    std::string Script = "cd \"$1\" && shift && source \"" + std::string(JEXOCR_COMPLETION) +
                         "\" && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) && _jexocr && "
                         "printf '%s\\n' \"${COMPREPLY[@]}\"";
    // After bash -c SCRIPT the next argument becomes $0, so "bash" fills that place and Folder
    // arrives as $1.
    std::vector<std::string> Args{"-c", Script, "bash", Folder};
    Args.insert(Args.end(), Words.begin(), Words.end());
    const auto R = RunProgram("/bin/bash", Args);
    EXPECT_EQ(R.Status, 0) << R.Err;
    std::vector<std::string> Lines;
    std::istringstream In(R.Out);
    // With no offers, printf still runs its format once and prints a blank line. Dropping blank
    // lines turns that into an empty list, which the read -j case expects.
    for (std::string Line; std::getline(In, Line);)
        if (!Line.empty())
            Lines.push_back(Line);
    return Lines;
}

using Words = std::vector<std::string>;

TEST(Completion, CommandsOptionsAndValuesComeFromTheHelp)
{
    TempDir Dir;
    WriteFileText(Dir.File("blocks.jxl"), "");
    WriteFileText(Dir.File("page.png"), "");
    struct Case {
        Words Typed;
        Words Offered;
    };
    // The lists are compared as vectors, so the order of the offers counts as well as their names.
    const std::vector<Case> Cases = {
        {{""}, {"about", "annotate", "font", "library", "read", "render", "train"}},
        {{"re"}, {"read", "render"}},
        {{"-"}, {"-h", "--help", "-v", "--version"}},
        {{"read", "--fo"}, {"--font", "--format"}},
        {{"read", "--max"}, {"--max-input"}},
        {{"read", "-f", ""}, {"text", "tsv", "json", "hocr", "alto"}},
        {{"read", "--spaces", ""}, {"auto", "engine", "none"}},
        {{"read", "--threshold", ""}, {"auto", "none"}},
        {{"read", "-j", ""}, {}},
        {{"read", "-l", "bl"}, {"blocks.jxl"}},
        {{"read", "-l", "blocks.jxl", "pa"}, {"page.png"}},
        {{"library", ""}, {"info", "list", "show"}},
        {{"library", "show", "--c"}, {"--cell", "--columns"}},
        {{"library", "info", "bl"}, {"blocks.jxl"}},
        {{"train", "page.png", "--match", ""}, {"all", "feature"}},
    };
    // Completing inside the scratch folder keeps file offers to bare names such as blocks.jxl.
    for (const auto& C : Cases)
        EXPECT_EQ(Complete(C.Typed, Dir.Path().string()), C.Offered) << testing::PrintToString(C.Typed);
}

TEST(ManPage, HoldsEveryCommandAndItsOptions)
{
    const std::string Page = ReadFileText(JEXOCR_MAN_PAGE);
    ASSERT_FALSE(Page.empty()) << "no man page at " << JEXOCR_MAN_PAGE;
    for (const std::string Part :
         {".TH JEXOCR \"1\"", ".SH NAME", "jexocr \\- reads machine-printed text", ".SH SYNOPSIS", ".SH COMMANDS",
          ".SS \"jexocr read\"", ".SS \"jexocr library info\"", ".SS \"jexocr library show\"", ".SS \"jexocr train\"",
          "\\-\\-max\\-input SIZE", "\\-\\-memory SIZE", ".SH \"EXIT STATUS\"", ".SH LIMITS", ".SH \"OUTPUT FILES\"",
          JEXOCR_VERSION_TEXT})
        EXPECT_NE(Page.find(Part), std::string::npos) << Part;
    // Every line of a command's help is there, as the tool prints it.
    const auto Help = RunTool({"read", "--help"});
    std::istringstream In(Help.Out);
    for (std::string Line; std::getline(In, Line);) {
        // The help line is put into the page's escapes before the search: --max-input becomes
        // \-\-max\-input, and a backslash becomes \e. Each line is looked up by itself, so their
        // order in the page is not checked.
        std::string Roff;
        for (const char C : Line)
            Roff += C == '-' ? std::string("\\-") : C == '\\' ? std::string("\\e") : std::string(1, C);
        EXPECT_NE(Page.find(Roff), std::string::npos) << Line;
    }
}

// The doc component alone, installed into a scratch prefix.
TEST(Install, ManPageAndCompletionAreInstalled)
{
    TempDir Prefix;
    const auto R = RunProgram(JEX_CMAKE_COMMAND, {"--install", JEX_BINARY_DIR, "--component", "doc", "--prefix",
                                                  Prefix.Path().string()});
    // The comparisons below need the installed files, so a failed install ends the test here with
    // cmake's output.
    ASSERT_EQ(R.Status, 0) << R.Out << R.Err;
    const std::string Man = Prefix.File("share/man/man1/jexocr.1");
    const std::string Completion = Prefix.File("share/bash-completion/completions/jexocr");
    EXPECT_EQ(ReadFileText(Man), ReadFileText(JEXOCR_MAN_PAGE));
    EXPECT_EQ(ReadFileText(Completion), ReadFileText(JEXOCR_COMPLETION));
}

} // namespace
