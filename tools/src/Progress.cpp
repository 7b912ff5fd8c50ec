// The progress bar of read.
#include "Progress.h"

#include <cstdio>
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

void Progress::Hide()
{
    Erase();
}

void Progress::Finish()
{
    Erase();
    FShown = false;
}

void Progress::Draw()
{
    if (!FShown)
        return;
    constexpr size_t Width = 40;
    const size_t Filled = FTotal ? FDone * Width / FTotal : Width;
    std::string Bar(Filled, '#');
    Bar.resize(Width, '.');
    std::fprintf(stderr, "\r[%s] %zu/%zu", Bar.c_str(), FDone, FTotal);
    std::fflush(stderr);
    FVisible = true;
}

void Progress::Erase()
{
    if (!FShown || !FVisible)
        return;
    FVisible = false;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}

} // namespace jex::tools
