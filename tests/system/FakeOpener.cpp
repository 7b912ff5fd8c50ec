// Stands for xdg-open: writes how it was started (argument count, arguments,
// whether its standard streams are /dev/null) to the file named by
// JEX_OPENER_LOG, then writes to its stdout, which must not reach anyone.
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

static bool IsDevNull(int fd)
{
    struct stat a, b;
    return fstat(fd, &a) == 0 && stat("/dev/null", &b) == 0 && a.st_rdev == b.st_rdev && S_ISCHR(a.st_mode);
}

int main(int argc, char** argv)
{
    const char* log = std::getenv("JEX_OPENER_LOG");
    if (!log)
        return 3;
    FILE* f = std::fopen(log, "w");
    if (!f)
        return 4;
    std::fprintf(f, "argc=%d\n", argc);
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, "arg=%s\n", argv[i]);
    std::fprintf(f, "null=%d%d%d\n", IsDevNull(0), IsDevNull(1), IsDevNull(2));
    std::fclose(f);
    std::printf("opener output\n");
    return 0;
}
