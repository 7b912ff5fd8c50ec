// jexocr about: opens the about box of the OCR component in a window, as
// TjexOCR::About does in a program. The box, the controls and the X11
// backend are in a module loaded only here, so the tool's other commands
// carry no control code.
#include "Command.h"

#include "AboutModule.h"

#include "rtl/Modules.h"

#include <string>

namespace jex::tools {

namespace {

int RunAbout()
{
    using namespace jex::aboutmodule;
    std::string error;
    auto show = reinterpret_cast<TShowAbout>(rtl::LoadModuleSymbol(
        rtl::ModuleCandidates(JEX_ABOUT_MODULE_NAME, JEX_ABOUT_MODULE_FROM_BIN, JEX_ABOUT_MODULE_BUILD_PATH),
        JEX_ABOUT_MODULE_NAME, ShowAboutSymbol, "the about box module", error));
    if (!show)
        throw ToolError(error);
    char message[1024] = {};
    switch (show(message, sizeof message)) {
    case asShown:
        return ExitOk;
    case asNoDisplay:
        throw ToolError(std::string(message) + "; jexocr about needs a display");
    default:
        throw ToolError(message);
    }
}

const CommandRegistrar Registrar("about", [](CLI::App& App, ToolContext& Context) {
    CLI::App* Cmd = App.add_subcommand("about", "Show the about box of the OCR component in a window");
    Cmd->callback([&Context] { Context.Run = [] { return RunAbout(); }; });
});

} // namespace

} // namespace jex::tools
