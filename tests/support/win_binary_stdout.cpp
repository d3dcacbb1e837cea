// Linked into every Windows test program: standard output and error in
// binary mode, so that what the tests print (the list of cases that ctest
// reads among it) has plain line ends and not CR LF.
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

const bool binary_streams = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

}  // namespace
