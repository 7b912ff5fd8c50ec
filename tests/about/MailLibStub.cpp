// A library that stands for the mail library: loading it must be enough.
extern "C" int jex_test_maillib_marker() { return 7; }
