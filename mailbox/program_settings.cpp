// The configurator's program options, with their defaults until the settings
// file is read.
#include "mailbox/program_settings.h"

ProgramSettings app_settings = {"[Root]", false, 0, false};
