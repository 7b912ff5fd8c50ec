// The registry of the tool's commands: each command's source file holds a
// static CommandRegistrar that adds its subcommand to the application.
#pragma once

#include "ReaderError.h"
#include "jexImageIO.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace jex::tools {

// Exit statuses of the tool.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1; // a file could not be read or written, or reading failed
constexpr int ExitUsage = 2;  // the command line was wrong

// The tool is a thin layer over the reading library and the image files.
using namespace jex::reader;
using namespace jex::io;

// A failure on a file; exit 1.
using ToolError = jex::io::FileError;
// A command line that parsed but makes no sense (a bad --region, say); exit 2.
using UsageError = jex::reader::OptionError;

// What the commands share with main. A command's parse callback stores the
// work to do in Run; main calls it after parsing, so that errors thrown there
// are told apart from parse errors.
struct ToolContext {
    std::function<int()> Run;
};

using CommandAdder = std::function<void(CLI::App& App, ToolContext& Context)>;

struct CommandRegistrar {
    CommandRegistrar(const char* Name, CommandAdder Add);
};

struct RegisteredCommand {
    std::string Name;
    CommandAdder Add;
};

// Every registered command, sorted by name.
std::vector<RegisteredCommand> RegisteredCommands();

// A check for options and arguments whose empty value would mean something
// else than the user wrote (-l '' the built-in library, --chars '' every
// character): an empty value is a usage error, with Hint appended.
CLI::Validator NonEmpty(const std::string& Hint = "");

// A usage error when Out (not "-") is the same file as one of Inputs: the
// output would replace what the command reads.
void RefuseOutputOverInputs(const std::string& Command, const std::string& Out,
                            const std::vector<std::string>& Inputs);

} // namespace jex::tools
