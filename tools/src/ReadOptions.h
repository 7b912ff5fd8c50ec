// The command-line options of a reading pass, shared by read, annotate and train.
#pragma once

#include "Reading.h"
#include "jexFileIO.h"

#include <CLI/CLI.hpp>

namespace jex::tools {

// Adds --region, --white-on-black, --threshold and --scale; AutoScale lets
// --scale take "auto" too.
void AddImageOptions(CLI::App& Command, jex::reader::ImageOptions& Options, bool AutoScale = false);
// Adds the image options and -l, --spaces, --no-spaces, --no-cut, --chars.
void AddReadOptions(CLI::App& Command, jex::reader::ReadOptions& Options);

// The library the options name, read within Limit and kept to --chars; no
// bytes when the built-in font set reads instead, a library per page.
std::vector<uint8_t> PrepareLibrary(const jex::reader::ReadOptions& Options, const io::InputLimit& Limit);

} // namespace jex::tools
