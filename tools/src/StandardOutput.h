// Standard output with every failure kept: the commands print through
// std::cout, which goes straight to write(2) here, so that a full disk, a
// closed pipe or /dev/full is an error with its reason, not a silent loss.
#pragma once

#include <memory>
#include <streambuf>
#include <string>

namespace jex::tools {

class CheckedStandardOutput {
public:
    // Puts itself under std::cout for its lifetime.
    CheckedStandardOutput();
    ~CheckedStandardOutput();
    CheckedStandardOutput(const CheckedStandardOutput&) = delete;
    CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;

    // Flushes std::cout and closes standard output; the message of the first
    // failure ("standard output: write failed: No space left on device"), or
    // empty when everything arrived or CheckStandardOutput reported it.
    std::string Finish();

private:
    class Buffer;
    std::unique_ptr<Buffer> FBuffer;
    std::streambuf* FPrevious;
};

// Flushes std::cout and throws io::FileError naming standard output when a
// write to it has failed.
void CheckStandardOutput();

} // namespace jex::tools
