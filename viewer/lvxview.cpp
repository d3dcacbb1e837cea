// lvxview: the readme viewer. It shows the document attached behind a DOS
// program file: the one named on the command line, else its own.
#include "viewer/view.h"

int main(int argc, char** argv) { return view_main(argc, argv); }
