// Stand-ins for the prune, user-settings and setup-wizard commands until
// their dialogs' code is added; each does nothing.
#include "configurator/app_commands.h"

int16_t prune_command(const TreeItem*) { return 0; }
int16_t usercfg_command(const TreeItem*) { return 0; }
int16_t wizard_run() { return 0; }
