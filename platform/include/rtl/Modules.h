// Loadable modules of our own (the X11 backend, the about box of the tool):
// where they are looked for, never in a place the environment names, and
// loading one for the life of the process.
#pragma once

#include <string>
#include <vector>

namespace rtl {

// The folder of the running program, empty when it cannot be told.
std::string ExecutableDirectory();

// Where a module is looked for, in order: beside the installed programs
// (FromBin, relative to the running program's folder), then BuildPath, where
// the build put it (left out when empty).
std::vector<std::string> ModuleCandidates(const std::string& FileName, const std::string& FromBin,
                                          const std::string& BuildPath);

// The address of Symbol in the first candidate that exists, loaded for the
// life of the process (its code may run until the end), or nullptr with
// Error saying why; What names the module in that message.
void* LoadModuleSymbol(const std::vector<std::string>& Candidates, const std::string& FileName, const char* Symbol,
                       const std::string& What, std::string& Error);

} // namespace rtl
