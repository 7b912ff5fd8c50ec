// jexocr: reads text from image files, trains glyph libraries and shows what
// the engine saw. Every command registers itself (Command.h).
#include "Command.h"
#include "jexImageIO.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <iostream>
#include <new>
#include <string>

using namespace jex::tools;

int main(int argc, char** argv)
{
    CLI::App App{"jexocr: reads machine-printed text from images by template matching", "jexocr"};
    App.set_version_flag("--version", std::string("jexocr ") + JEXOCR_VERSION);
    App.require_subcommand(1);
    App.fallthrough(false);

    // The top level takes flags only, so the first other argument names the
    // command. When it is one of ours only that command's options are built,
    // which is most of the start-up work; otherwise (help, a typo) all are.
    std::string Named;
    for (int I = 1; I < argc && Named.empty(); ++I)
        if (argv[I][0] != '-')
            Named = argv[I];
    const auto Commands = RegisteredCommands();
    const bool Known = std::any_of(Commands.begin(), Commands.end(),
                                   [&](const RegisteredCommand& C) { return C.Name == Named; });
    ToolContext Context;
    for (const auto& Command : Commands)
        if (!Known || Command.Name == Named)
            Command.Add(App, Context);

    try {
        App.parse(argc, argv);
    } catch (const CLI::ParseError& E) {
        // Help and version are "errors" that exit 0; everything else is a usage error.
        const int Status = App.exit(E);
        return Status == 0 ? ExitOk : ExitUsage;
    }

    if (!Context.Run)
        return ExitOk;
    try {
        return Context.Run();
    } catch (const UsageError& E) {
        std::cerr << "jexocr: " << E.what() << "\n";
        return ExitUsage;
    } catch (const ToolError& E) {
        std::cerr << "jexocr: " << E.what() << "\n";
        return ExitFailed;
    } catch (const std::bad_alloc&) {
        std::cerr << "jexocr: out of memory\n";
        return ExitFailed;
    } catch (const std::exception& E) {
        std::cerr << "jexocr: " << E.what() << "\n";
        return ExitFailed;
    }
}
