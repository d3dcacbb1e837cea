// Help for the configurator's dialogs: a topic of BRASKO.HLP in the program
// directory, owned by the main window.
#pragma once

#include <cstdint>

// Asks for the help file's topic at context (HELP_CONTEXT); WinHelp itself
// reports a missing file.
void app_help(uint16_t context);
