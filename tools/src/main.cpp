// jexocr: reads text from image files, trains glyph libraries and shows what
// the engine saw. Every command registers itself (Command.h).
#include "Command.h"
#include "ImageIO.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <new>

using namespace jex::tools;

int main(int argc, char** argv)
{
    CLI::App App{"jexocr: reads machine-printed text from images by template matching", "jexocr"};
    App.set_version_flag("--version", std::string("jexocr ") + JEXOCR_VERSION);
    App.require_subcommand(1);
    App.fallthrough(false);

    ToolContext Context;
    for (const auto& Command : RegisteredCommands())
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
