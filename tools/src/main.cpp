// jexocr: reads text from image files, trains glyph libraries and shows what
// the engine saw. Every command registers itself (Command.h).
#include "Command.h"
#include "StandardOutput.h"
#include "Usage.h"
#include "jexImageIO.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <unistd.h>

using namespace jex::tools;

namespace {

void Say(const std::string& Message)
{
    std::cerr << "jexocr: " << Message << "\n";
}

int UsageFailure(const std::string& Message, const std::string& Command)
{
    Say(Message);
    std::cerr << "Run 'jexocr " << (Command.empty() ? "" : Command + " ") << "--help' for more information.\n";
    return ExitUsage;
}

// Parses, runs the command and reports its failure; exit 1 and 2 as Command.h says.
int Run(int argc, char** argv)
{
    CLI::App App{"jexocr: reads machine-printed text from images by template matching", "jexocr"};
    App.set_version_flag("-v,--version", std::string("jexocr ") + JEXOCR_VERSION);
    App.require_subcommand(1);
    App.fallthrough(false);

    std::vector<std::string> Names;
    for (const auto& Command : RegisteredCommands())
        Names.push_back(Command.Name);
    if (const auto Wrong = CheckTopLevel(argc, argv, Names))
        return UsageFailure(*Wrong, "");

    // The top level takes flags only, so the first other argument names the
    // command. Only that command's options are built, which is most of the
    // start-up work; for help alone all are.
    std::string Named;
    for (int I = 1; I < argc && Named.empty(); ++I)
        if (argv[I][0] != '-')
            Named = argv[I];
    ToolContext Context;
    for (const auto& Command : RegisteredCommands())
        if (Named.empty() || Command.Name == Named)
            Command.Add(App, Context);
    KeepUnknownArguments(App);

    try {
        App.parse(argc, argv);
    } catch (const CLI::Success& E) {
        // Help and version.
        App.exit(E);
        return ExitOk;
    } catch (const CLI::ParseError& E) {
        // An unknown word usually explains what else went wrong.
        if (const auto Unknown = FindUnknown(App))
            return UsageFailure(*Unknown, ParsedCommandPath(App));
        if (const auto Missing = FindMissingCommand(App); Missing && dynamic_cast<const CLI::RequiredError*>(&E))
            return UsageFailure(*Missing, ParsedCommandPath(App));
        const std::string Path = ParsedCommandPath(App);
        return UsageFailure((Path.empty() ? "" : Path + ": ") + E.what(), Path);
    }
    if (const auto Unknown = FindUnknown(App))
        return UsageFailure(*Unknown, ParsedCommandPath(App));

    if (!Context.Run)
        return ExitOk;
    try {
        return Context.Run();
    } catch (const UsageError& E) {
        return UsageFailure(E.what(), ParsedCommandPath(App));
    } catch (const ToolError& E) {
        Say(E.what());
        return ExitFailed;
    }
}

} // namespace

int main(int argc, char** argv)
{
    jex::io::RemoveTemporaryFilesOnSignals();
    CheckedStandardOutput Out;
    int Status = ExitFailed;
    try {
        Status = Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Building a message could fail the same way.
        static const char Message[] = "jexocr: out of memory\n";
        [[maybe_unused]] const auto Written = ::write(STDERR_FILENO, Message, sizeof Message - 1);
        return ExitFailed;
    } catch (const std::exception& E) {
        Say(E.what());
        Status = ExitFailed;
    }
    if (const std::string Failure = Out.Finish(); !Failure.empty()) {
        Say(Failure);
        return ExitFailed;
    }
    return Status;
}
