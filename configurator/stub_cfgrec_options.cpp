// Stand-ins for the configuration and options commands until their dialogs'
// code is added; each does nothing.
#include "configurator/app_commands.h"

int16_t cfgrec_command(const TreeItem*) { return 1; }
int16_t app_options_command() { return 0; }
