// A shared library without the package entries.
extern "C" int jex_test_not_a_package() { return 0; }
