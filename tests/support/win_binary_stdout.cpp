// Linked into every Windows test program: standard output and error in
// binary mode, so that what the tests print (the list of cases that ctest
// reads among it) has plain line ends and not CR LF; and standard output
// unbuffered, so that the banner main prints first is out at once: a run
// that printed nothing never reached main (scripts/wine-run-test.sh starts
// only such a run again).
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

const bool binary_streams = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return true;
}();

}  // namespace
