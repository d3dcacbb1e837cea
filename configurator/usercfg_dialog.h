// The user-settings command: for one selected user, the "USER" dialog over
// the user's e-mail synonym and the forwarding addresses and delivery
// switches of the user's QZXF.INI, with the transport's auto-reply switched
// on and off (AREPLY.QZ while on, AREPLY while off) and its text editor.
#pragma once

#include <windows.h>

#include <cstdint>

#include "configurator/app_commands.h"  // usercfg_command
#include "configurator/brasko_ids.h"    // the template's controls, HELPCTX_USER

// The auto-reply text's names in the mailbox: while on, while off.
inline constexpr const char* USERCFG_AUTOREPLY_ON = "AREPLY.QZ";
inline constexpr const char* USERCFG_AUTOREPLY_OFF = "AREPLY";

// The dialog's callback; 0 for every event.
int16_t usercfg_dialog_callback(HWND dialog, uint16_t event, int32_t param);
