// The user-settings command: for one selected user, the "USER" dialog over
// the user's e-mail synonym and the forwarding addresses and delivery
// switches of the user's QZXF.INI, with the transport's auto-reply switched
// on and off (AREPLY.QZ while on, AREPLY while off) and its text editor.
#pragma once

#include <windows.h>

#include <cstdint>

#include "mailbox/tree_item.h"

// Controls of the "USER" template.
inline constexpr int USERCFG_NAME_TEXT = 7001;
inline constexpr int USERCFG_SYNONYM_FIELD = 101;
inline constexpr int USERCFG_LOCAL_FIELD = 102;
inline constexpr int USERCFG_INTERNET_FIELD = 103;
inline constexpr int USERCFG_DELIVER_BOX = 104;       // ticked: USERCFG_DELIVER_WHEN_FORWARDING
inline constexpr int USERCFG_CONFIRM_BOX = 105;       // ticked: USERCFG_NO_READ_CONFIRMATION clear
inline constexpr int USERCFG_BROADCAST_BOX = 106;     // ticked: USERCFG_NO_BROADCASTS clear
inline constexpr int USERCFG_DISABLE_BOX = 107;       // ticked: USERCFG_DISABLE_DELIVERY
inline constexpr int USERCFG_AUTOREPLY_BOX = 108;
inline constexpr int USERCFG_EDIT_AUTOREPLY = 109;

// Help context of the dialog.
inline constexpr DWORD HELPCTX_USER = 7;

// The auto-reply text's names in the mailbox: while on, while off.
inline constexpr const char* USERCFG_AUTOREPLY_ON = "AREPLY.QZ";
inline constexpr const char* USERCFG_AUTOREPLY_OFF = "AREPLY";

// Runs "USER" for the row. 1 when the dialog ran; 0 (after a beep) when the
// row has no mailbox path.
int16_t usercfg_command(const TreeItem* row);

// The dialog's callback; 0 for every event.
int16_t usercfg_dialog_callback(HWND dialog, uint16_t event, int32_t param);
