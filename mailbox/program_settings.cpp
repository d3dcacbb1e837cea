// The configurator's program options, with their defaults until the settings
// file is read.
#include "mailbox/program_settings.h"

ProgramSettings app_settings = {"[Root]", true, 0, true, false, "", MSG_NORMAL, false};
