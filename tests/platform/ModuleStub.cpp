// A module with one entry, for the tests of module loading.
extern "C" __attribute__((visibility("default"))) int jexTestModuleEntry() { return 42; }
