// The progress bar of read.
#include "Progress.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace jex::tools {

Progress::Progress(size_t Total) : FTotal(Total), FShown(Total > 1 && ::isatty(STDERR_FILENO) == 1)
{
    Draw();
}

Progress::~Progress()
{
    Finish();
}

void Progress::Step()
{
    ++FDone;
    Draw();
}

void Progress::Message(const std::string& Line)
{
    Erase();
    std::fprintf(stderr, "%s\n", Line.c_str());
    Draw();
}

void Progress::OutOfMemory(const char* Name)
{
    Erase();
    // Writes the three parts straight to the descriptor, so no joined string has to be built; a
    // failed write drops the rest.
    for (const char* Part : {"jexocr: ", Name, ": out of memory\n"})
        if (::write(STDERR_FILENO, Part, std::strlen(Part)) < 0)
            break;
    Draw();
}

void Progress::Hide()
{
    Erase();
}

void Progress::Finish()
{
    Erase();
    // From here Draw and Erase return at once, so the destructor's call after an explicit Finish
    // does nothing.
    FShown = false;
}

void Progress::Draw()
{
    if (!FShown)
        return;
    constexpr size_t Width = 40;
    // Multiplying before dividing keeps the fraction: 1 of 3 done gives 40 / 3 = 13 filled cells.
    const size_t Filled = FTotal ? FDone * Width / FTotal : Width;
    // A fixed buffer: the bar is drawn after an out-of-memory report too.
    char Bar[Width + 1];
    for (size_t I = 0; I < Width; ++I)
        Bar[I] = I < Filled ? '#' : '.';
    Bar[Width] = '\0';
    std::fprintf(stderr, "\r[%s] %zu/%zu", Bar, FDone, FTotal);
    std::fflush(stderr);
    FVisible = true;
}

void Progress::Erase()
{
    if (!FShown || !FVisible)
        return;
    FVisible = false;
    // Returns to the first column and clears to the line's end, without a newline, so the next
    // output takes the bar's place.
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}

} // namespace jex::tools
