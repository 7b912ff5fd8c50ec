// A progress bar on standard error, shown only when it is a terminal and
// there is more than one item.
#pragma once

#include <cstddef>
#include <string>

namespace jex::tools {

class Progress {
public:
    explicit Progress(size_t Total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Step();
    // A line of its own on standard error, above the bar.
    void Message(const std::string& Line);
    // "jexocr: NAME: out of memory" the same way, with no allocation at all.
    void OutOfMemory(const char* Name);
    // Takes the bar off the terminal until the next Step.
    void Hide();
    // Removes the bar for good.
    void Finish();

private:
    void Draw();
    void Erase();

    size_t FTotal;
    size_t FDone = 0;
    bool FShown;
    bool FVisible = false;
};

} // namespace jex::tools
