// jexocr about: opens the about box of the OCR component in a window, as
// TjexOCR::About does in a program.
#include "Command.h"
#include "jexImageIO.h"

#include "jexOCR.h"

#include "vcl/Driver.h"

#include <cstdio>

namespace jex::tools {

namespace {

int RunAbout()
{
    // A window or nothing: without a display there is nobody to close it.
    try {
        vcl::SetDriver(vcl::CreateX11Driver());
    } catch (const vcl::EDriverError& E) {
        throw ToolError(std::string(E.what()) + "; jexocr about needs a display");
    }
    TjexOCR Ocr;
    Ocr.About();
    return ExitOk;
}

const CommandRegistrar Registrar("about", [](CLI::App& App, ToolContext& Context) {
    CLI::App* Cmd = App.add_subcommand("about", "Show the about box of the OCR component in a window");
    Cmd->callback([&Context] { Context.Run = [] { return RunAbout(); }; });
});

} // namespace

} // namespace jex::tools
