// Messages for command lines the tool cannot take.
#include "Usage.h"

#include <algorithm>
#include <numeric>

namespace jex::tools {

namespace {

// Finds the first thing wrong with a command line and words a message for it, with a spelling
// suggestion where one is close. One check reads the raw arguments up to the first command; the
// others walk the CLI11 command tree along the subcommands that were parsed. For that walk to find
// unknown arguments, the tree must have been told to keep them before parsing. An empty result
// means that the check has nothing to object to.
bool IsTopLevelFlag(const std::string& A)
{
    return A == "-h" || A == "--help" || A == "-v" || A == "--version";
}

bool LooksLikeOption(const std::string& A)
{
    // A lone "-" does not count as an option; the commands use it for standard input or output.
    return A.size() > 1 && A[0] == '-';
}

std::string Joined(const std::vector<std::string>& Words)
{
    std::string Out;
    for (const auto& W : Words)
        Out += (Out.empty() ? "" : ", ") + W;
    return Out;
}

std::string Suggestion(const std::string& Word, const std::vector<std::string>& Candidates)
{
    const auto Near = NearestSpelling(Word, Candidates);
    return Near ? " (did you mean " + *Near + "?)" : std::string();
}

// Levenshtein distance with adjacent swaps counted as one edit.
size_t Distance(const std::string& A, const std::string& B)
{
    std::vector<std::vector<size_t>> D(A.size() + 1, std::vector<size_t>(B.size() + 1));
    for (size_t I = 0; I <= A.size(); ++I)
        D[I][0] = I;
    std::iota(D[0].begin(), D[0].end(), size_t(0));
    for (size_t I = 1; I <= A.size(); ++I)
        for (size_t J = 1; J <= B.size(); ++J) {
            D[I][J] = std::min({D[I - 1][J] + 1, D[I][J - 1] + 1, D[I - 1][J - 1] + (A[I - 1] != B[J - 1])});
            // Makes "tarin" one edit away from "train" instead of two.
            if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1])
                D[I][J] = std::min(D[I][J], D[I - 2][J - 2] + 1);
        }
    return D[A.size()][B.size()];
}

std::vector<std::string> SubcommandNames(const CLI::App& App)
{
    std::vector<std::string> Names;
    // The filter that accepts everything yields all registered subcommands; without a filter CLI11
    // returns only those that were parsed.
    for (const CLI::App* Sub : App.get_subcommands([](const CLI::App*) { return true; }))
        Names.push_back(Sub->get_name());
    std::sort(Names.begin(), Names.end());
    return Names;
}

std::vector<std::string> OptionNames(const CLI::App& App)
{
    std::vector<std::string> Names;
    for (const CLI::Option* O : App.get_options()) {
        for (const auto& L : O->get_lnames())
            Names.push_back("--" + L);
        for (const auto& S : O->get_snames())
            Names.push_back("-" + S);
    }
    return Names;
}

} // namespace

std::optional<std::string> NearestSpelling(const std::string& Word, const std::vector<std::string>& Candidates)
{
    std::optional<std::string> Best;
    // Starting at 3 lets through at most two edits. The strict comparison below keeps the earlier
    // candidate when two are equally near.
    size_t BestDistance = 3;
    for (const auto& C : Candidates) {
        const size_t D = Distance(Word, C);
        // The distance must also be smaller than the word's length, or a two-letter word would
        // match any other two-letter name by replacing both letters.
        if (D < BestDistance && D < Word.size()) {
            Best = C;
            BestDistance = D;
        }
    }
    return Best;
}

std::optional<std::string> CheckTopLevel(int argc, const char* const* argv, const std::vector<std::string>& Commands)
{
    bool HelpOrVersion = false;
    for (int I = 1; I < argc; ++I) {
        const std::string A = argv[I];
        // The scan goes on after a help or version flag, so an unknown word behind it is still
        // reported.
        if (IsTopLevelFlag(A)) {
            HelpOrVersion = true;
            continue;
        }
        if (LooksLikeOption(A))
            return "unknown option \"" + A + "\"" + Suggestion(A, {"--help", "--version"}) +
                   "; before a command jexocr takes only --help and --version";
        // Stops at the first known command; what follows belongs to that command and is not judged
        // here.
        if (std::find(Commands.begin(), Commands.end(), A) != Commands.end())
            return std::nullopt;
        return "unknown command \"" + A + "\"" + Suggestion(A, Commands) + "; the commands are " + Joined(Commands);
    }
    if (HelpOrVersion)
        return std::nullopt;
    return "give a command: " + Joined(Commands);
}

// Call this after the subcommands have been added and before parsing: it reaches only those that
// exist, and without it CLI11 would throw its own error for extra arguments.
void KeepUnknownArguments(CLI::App& App)
{
    App.allow_extras();
    for (CLI::App* Sub : App.get_subcommands([](const CLI::App*) { return true; }))
        KeepUnknownArguments(*Sub);
}

std::optional<std::string> FindUnknown(const CLI::App& App)
{
    const CLI::App* Current = &App;
    std::string Path;
    for (;;) {
        // Passing false asks for this level's own leftovers, so the message names the command they
        // were given to and suggests from its options.
        const auto Rest = Current->remaining(false);
        if (!Rest.empty()) {
            const std::string& A = Rest.front();
            const std::string Where = Path.empty() ? std::string() : Path + ": ";
            if (LooksLikeOption(A)) {
                // Cuts off a value, so "--sise=12" is reported and compared as "--sise".
                const std::string Name = A.substr(0, A.find('='));
                return Where + "unknown option \"" + Name + "\"" + Suggestion(Name, OptionNames(*Current));
            }
            const auto Commands = SubcommandNames(*Current);
            // A command with subcommands takes a stray word for a misspelt subcommand; one without
            // them reports an unexpected argument.
            if (!Commands.empty())
                return Where + "unknown command \"" + A + "\"" + Suggestion(A, Commands) + "; the commands are " +
                       Joined(Commands);
            return Where + "unexpected argument \"" + A + "\"";
        }
        const auto Parsed = Current->get_subcommands();
        if (Parsed.empty())
            return std::nullopt;
        Current = Parsed.front();
        Path += (Path.empty() ? "" : " ") + Current->get_name();
    }
}

std::optional<std::string> FindMissingCommand(const CLI::App& App)
{
    const CLI::App* Current = &App;
    std::string Path;
    // Follows the parsed subcommands down to the last one named on the command line.
    while (!Current->get_subcommands().empty()) {
        Current = Current->get_subcommands().front();
        Path += (Path.empty() ? "" : " ") + Current->get_name();
    }
    const auto Commands = SubcommandNames(*Current);
    // An empty path means that no command was given at all, which CheckTopLevel reports. No
    // registered subcommands means that the last command is complete by itself.
    if (Path.empty() || Commands.empty())
        return std::nullopt;
    return Path + ": give a command: " + Joined(Commands);
}

// Joins the names of the parsed commands with spaces, from the outermost inwards; the result is
// empty when none was parsed.
std::string ParsedCommandPath(const CLI::App& App)
{
    std::string Path;
    for (const CLI::App* Current = &App; !Current->get_subcommands().empty();) {
        Current = Current->get_subcommands().front();
        Path += (Path.empty() ? "" : " ") + Current->get_name();
    }
    return Path;
}

} // namespace jex::tools
