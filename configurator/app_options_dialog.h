// The controls of the options dialog "OPTIONS" and the program options they
// edit: filling them from app_settings and storing them back.
#pragma once

#include <windows.h>

#include <cstdint>

// Sets the LDAP and LDS boxes and "do not descend" (checked when subtrees
// are not descended into), the three "do not grant" boxes
// from the rights flags, the queue directory and rights group from the texts.
void app_options_fill(HWND dialog);
// Reads the controls back; the rights flags become exactly the three boxes'
// bits, and each text at most 126 characters. A cleared rights group is the
// default group: the mailbox maker always has a trustee to grant to.
void app_options_store(HWND dialog);

// The callback of dialog "OPTIONS", which app_options_command
// (app_commands.h) runs: fills it at DLG_INIT, stores it at DLG_OK, opens help.
int16_t app_options_callback(HWND dialog, uint16_t event, int32_t param);
