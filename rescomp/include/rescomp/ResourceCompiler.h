// The resource compiler's driver: the command line every compiler of ours
// shares, and the C++ resource table it writes. Each folder that carries
// resources builds its own compiler from this driver and the options that
// draw its resources (about/tools, package/tools), so this folder needs
// nothing of theirs.
//   NAME --out FILE.cpp --namespace NS [--table SYMBOL] [--register FUNCTION]
//        [--dump DIR] [its own options]...
// --table writes an ide::TPackageResource table SYMBOL and SYMBOLCount;
// --register a function FUNCTION that registers every resource with
// rtl::Resources; --dump also writes each resource to DIR/NAME.TYPE.res.
#pragma once

#include "rescomp/ResourceFormats.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace jex::rc {

// Resource types as numbered in resource files.
constexpr uint16_t kBitmap = 2, kIcon = 3, kRcData = 10, kGroupIcon = 14, kVersion = 16;

struct Resource {
    std::string Name;
    uint16_t Type;
    Bytes Data;
};

// One option of a particular compiler: "--form" with a value, or "--package"
// without; Add appends the resources it stands for.
struct Option {
    std::string Name;
    bool TakesValue;
    std::function<void(const std::string& Value, std::vector<Resource>& Out)> Add;
};

// Runs a compiler: parses the shared and the given options in order, writes
// the table (only when its text changed, so that a rebuild does not
// recompile it) and returns the exit status; errors go to standard error
// prefixed with Program.
int Main(const char* Program, int argc, char** argv, const std::vector<Option>& Options);

// The text of a file, or std::runtime_error naming it.
std::string ReadTextFile(const std::string& File);
// Text with every From replaced by To.
std::string Replace(std::string Text, const std::string& From, const std::string& To);

} // namespace jex::rc
