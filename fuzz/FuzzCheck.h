// A check that stops the fuzz target loudly, in the libFuzzer build and in
// the replay build alike (both treat an abort as a finding).
#pragma once

#include <cstdio>
#include <cstdlib>

#define JEX_FUZZ_CHECK(cond)                                                                   \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);     \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
