// jexocr-batch-bench FILE...: reads every file with one Reader and the
// built-in library, one after another, and prints the seconds the reads
// took; python/bench/batch.py times the same files through the package.
#include "jexReader.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    const std::vector<std::string> Files(argv + 1, argv + argc);
    const jex::reader::Reader Reader(jex::reader::Library::Builtin());
    size_t Characters = 0;
    const auto Start = Clock::now();
    for (const std::string& File : Files)
        for (const auto& Page : Reader.ReadFile(File))
            Characters += Page.Text().size();
    const double Seconds = std::chrono::duration<double>(Clock::now() - Start).count();
    std::printf("%zu pages, %zu characters, %.4f s\n", Files.size(), Characters, Seconds);
    return 0;
}
