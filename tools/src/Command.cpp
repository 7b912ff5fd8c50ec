// The command registry behind CommandRegistrar.
#include "Command.h"

#include <algorithm>

namespace jex::tools {

namespace {
// A function-local static, so registrars in any translation unit find it
// constructed whatever the order of static initialisation.
std::vector<RegisteredCommand>& Registry()
{
    static std::vector<RegisteredCommand> Commands;
    return Commands;
}
} // namespace

CommandRegistrar::CommandRegistrar(const char* Name, CommandAdder Add)
{
    Registry().push_back({Name, std::move(Add)});
}

CLI::Validator NonEmpty(const std::string& Hint)
{
    return CLI::Validator(
        [Hint](const std::string& Value) {
            return Value.empty() ? "takes a value that is not empty" + (Hint.empty() ? "" : "; " + Hint)
                                 : std::string();
        },
        "", "not empty");
}

std::vector<RegisteredCommand> RegisteredCommands()
{
    auto Commands = Registry();
    std::sort(Commands.begin(), Commands.end(),
              [](const RegisteredCommand& A, const RegisteredCommand& B) { return A.Name < B.Name; });
    return Commands;
}

} // namespace jex::tools
