// What the tool says about a command line it cannot take: an unknown
// command, an unknown option or an unexpected argument, named as given, with
// the nearest right spelling when there is one.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace jex::tools {

// The top level takes -h, --help, -v and --version before the command. The
// message for an unknown option there, an unknown command name or none at
// all; nothing when the command line names a command of Commands (or asks
// for help or the version).
std::optional<std::string> CheckTopLevel(int argc, const char* const* argv, const std::vector<std::string>& Commands);

// Lets App and every subcommand below it keep what it does not know, so that
// FindUnknown can name it instead of the parser's "not expected".
void KeepUnknownArguments(CLI::App& App);

// The message for the first argument that no command along the parsed chain
// took: "read: unknown option \"--frob\" (did you mean --format?)" or
// "library info: unexpected argument \"b\""; nothing when every one was taken.
std::optional<std::string> FindUnknown(const CLI::App& App);

// "library: give a command: info, show" when the deepest command parsed has
// commands of its own and none was given.
std::optional<std::string> FindMissingCommand(const CLI::App& App);

// The words of Path joined ("library info"), from the parsed chain below App.
std::string ParsedCommandPath(const CLI::App& App);

// Of Candidates, the one nearest to Word when it is at most two edits away
// (and fewer than Word's length), else nothing.
std::optional<std::string> NearestSpelling(const std::string& Word, const std::vector<std::string>& Candidates);

} // namespace jex::tools
