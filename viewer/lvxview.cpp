// lvxview: the readme viewer. It shows the document attached behind its own
// program file (named by the first argument of the command line).
#include "viewer/view.h"

int main(int argc, char** argv) { return view_main(argc, argv); }
