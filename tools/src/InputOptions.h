// The options that bound what a command reads: --max-input, the most bytes
// taken from one input, and --memory, the budget of a whole run.
#pragma once

#include "MemoryBudget.h"
#include "jexFileIO.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace jex::tools {

struct InputOptions {
    uint64_t MaxInput = io::DefaultInputLimit;
    uint64_t Memory = 0; // 0: what the system allows

    // The bound on one input, its message saying how to raise it.
    io::InputLimit Limit() const;
    // --memory when it was given, else the system's bound.
    MemoryBound Budget() const;
};

// Parses "512", "64K", "256M", "2G", "1T" (powers of 1024, an optional B or
// iB after the letter); nothing for anything else or 0.
std::optional<uint64_t> ParseByteSize(const std::string& Text);

// Adds --max-input SIZE.
void AddInputLimitOption(CLI::App& Command, InputOptions& Options);
// Adds --memory SIZE.
void AddMemoryOption(CLI::App& Command, InputOptions& Options);

} // namespace jex::tools
