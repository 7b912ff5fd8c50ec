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
    // This runs during static initialisation, in no fixed order between source files, which is why
    // RegisteredCommands sorts.
    Registry().push_back({Name, std::move(Add)});
}

CLI::Validator NonEmpty(const std::string& Hint)
{
    // CLI11 takes an empty string as success and any other as the error text. Hint is captured by
    // value because the validator outlives this call.
    return CLI::Validator(
        [Hint](const std::string& Value) {
            return Value.empty() ? "takes a value that is not empty" + (Hint.empty() ? "" : "; " + Hint)
                                 : std::string();
        },
        "", "not empty");
}

void RefuseOutputOverInputs(const std::string& Command, const std::string& Out,
                            const std::vector<std::string>& Inputs)
{
    if (Out.empty() || Out == "-")
        return;
    // An empty input names no file and "-" is standard input, so neither can be overwritten.
    for (const auto& Input : Inputs)
        if (!Input.empty() && Input != "-" && SameFile(Out, Input))
            throw UsageError(Command + ": -o " + Out + " is also an input (" + Input + "); write the output elsewhere");
}

std::vector<RegisteredCommand> RegisteredCommands()
{
    // A copy is sorted, so the registry itself keeps its order.
    auto Commands = Registry();
    std::sort(Commands.begin(), Commands.end(),
              [](const RegisteredCommand& A, const RegisteredCommand& B) { return A.Name < B.Name; });
    return Commands;
}

} // namespace jex::tools
