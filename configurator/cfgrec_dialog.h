// The controls of the configuration dialog "KOLVA" and the record they edit:
// filling them from a ConfigRecord, storing them back, and enabling the
// Dorvane and MHS groups by their " Enabled?" boxes.
#pragma once

#include <windows.h>

#include "configurator/cfgrec.h"

// The defaults of a container that has no record yet.
void cfgrec_new_record_defaults(ConfigRecord* record);
// Sets every control from the record (the spool directory field and its label
// are disabled while the program option "Use LDS" is off), then the groups.
void cfgrec_dialog_fill(HWND dialog, const ConfigRecord* record);
// Rebuilds the record from the controls, each text cut to two less than its
// field's width. The fields the dialog has no control for (local delivery,
// broadcasts, the spool server) keep the values they had.
void cfgrec_dialog_store(HWND dialog, ConfigRecord* record);
// Enables the Dorvane group's controls exactly when its " Enabled?" box is
// checked, and the MHS group's exactly when its box is.
void cfgrec_enable_groups(HWND dialog);

// The callback of dialog "KOLVA", which cfgrec_command (app_commands.h) runs:
// fills it at DLG_INIT, stores it at DLG_OK, opens help, and re-enables the
// groups when either " Enabled?" box is clicked.
int16_t cfgrec_dialog_callback(HWND dialog, uint16_t event, int32_t param);
