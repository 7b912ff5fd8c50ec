// --max-input and --memory, and the sizes they take.
#include "InputOptions.h"

#include <cctype>
#include <charconv>

namespace jex::tools {

// Reads the digits with from_chars, which takes no leading space or sign, then treats all that
// follows as the unit, in either case. "64K" is 64 << 10 = 65536, and "64 K" is refused because of
// the space.
std::optional<uint64_t> ParseByteSize(const std::string& Text)
{
    uint64_t Value = 0;
    const char* Begin = Text.data();
    const char* End = Begin + Text.size();
    const auto [Ptr, Ec] = std::from_chars(Begin, End, Value);
    if (Ec != std::errc() || Ptr == Begin || Value == 0)
        return std::nullopt;
    std::string Unit(Ptr, End);
    for (char& C : Unit)
        C = char(std::toupper(static_cast<unsigned char>(C)));
    int Shift = 0;
    if (!Unit.empty() && Unit != "B") {
        const size_t At = std::string("KMGT").find(Unit[0]);
        if (At == std::string::npos || (Unit.size() > 1 && Unit.substr(1) != "B" && Unit.substr(1) != "IB"))
            return std::nullopt;
        // The letter's place in "KMGT" gives the power of 1024: K at 0 shifts by 10, T at 3 by 40.
        Shift = 10 * int(At + 1);
    }
    // Refuses a size whose top bits the shift would lose: with T the largest value is 16777215.
    if (Value > (UINT64_MAX >> Shift))
        return std::nullopt;
    return Value << Shift;
}

io::InputLimit InputOptions::Limit() const
{
    return {MaxInput, "raise the bound with --max-input SIZE"};
}

MemoryBound InputOptions::Budget() const
{
    if (Memory == 0)
        return SystemMemoryBound();
    // Starts from the system's bound so that fields other than the two set below keep its values.
    MemoryBound Given = SystemMemoryBound();
    Given.Bytes = Memory;
    Given.From = "--memory";
    return Given;
}

namespace {

void AddSizeOption(CLI::App& Command, const std::string& Name, uint64_t& Target, const std::string& Help)
{
    Command
        .add_option_function<std::string>(
            Name,
            [&Target, Name](const std::string& Text) {
                const auto Bytes = ParseByteSize(Text);
                if (!Bytes)
                    throw CLI::ValidationError(Name, "takes a size such as 512K, 256M or 2G, not \"" + Text + "\"");
                Target = *Bytes;
            },
            Help)
        ->type_name("SIZE");
}

} // namespace

void AddInputLimitOption(CLI::App& Command, InputOptions& Options)
{
    AddSizeOption(Command, "--max-input", Options.MaxInput,
                  "The most bytes read from one input file, pipe or standard input (default " +
                      io::DescribeBytes(io::DefaultInputLimit) + "; K, M, G: KiB, MiB, GiB)");
}

void AddMemoryOption(CLI::App& Command, InputOptions& Options)
{
    AddSizeOption(Command, "--memory", Options.Memory,
                  "The memory the images being read at once may hold together; jobs wait for their share "
                  "(default: three quarters of what ulimit, the control group and the system leave)");
}

} // namespace jex::tools
