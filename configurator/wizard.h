// The setup wizard: a guided first installation in eight modal pages "SW1"
// to "SW8". Step 1 makes mailboxes for every user under a chosen container
// (page 3 is the container picker, page 5 the run); step 2 copies the mail
// client's NDS enabler modules from the program directory into the client's
// installation directories (page 7).
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>

#include "configurator/app_commands.h"  // wizard_run
#include "configurator/brasko_ids.h"    // the pages' controls
#endif

inline constexpr int WIZARD_PAGES = 8;
// Page results: the id of the button that ended the page.
inline constexpr int WIZARD_NEXT = 1;
inline constexpr int WIZARD_CANCEL = 2;
inline constexpr int WIZARD_BACK = 10;
inline constexpr int WIZARD_SKIP = 11;
// wizard_next_page's answers besides a page number.
inline constexpr int WIZARD_CANCELLED = 0;
inline constexpr int WIZARD_FINISHED = WIZARD_PAGES + 1;

// The enabler modules: for the 32-bit and the 16-bit mail client.
inline constexpr const char* WIZARD_MODULE_32 = "WQSNW4.DLL";
inline constexpr const char* WIZARD_MODULE_16 = "WQRNW4.DLL";

// The page that follows page after it ended with result, WIZARD_CANCELLED
// or WIZARD_FINISHED. Back from page 6 returns to page 4, so the mailbox run
// of page 5 is not repeated; Skip on pages 2 and 4 goes to step 2 (page 6),
// on pages 6 and 7 to the end (page 8). A page that could not be shown
// (result -1) ends the wizard rather than being shown again for ever.
int wizard_next_page(int page, int result);

// The mail client a registry "version" text names: its word after the first
// blank begins with "16" (1, the 16-bit client) or "32" (2, the 32-bit
// client); 0 for anything else.
int wizard_client_kind(const char* version);

#ifdef _WIN32
// The callback of pages 1, 2 and 4 to 8.
int16_t wizard_page_callback(HWND dialog, uint16_t event, int32_t param);
// Makes mailboxes for the users under the chosen container; the number of
// complete mailboxes. No container chosen: nothing is made (never a run over
// the whole tree).
int wizard_make_mailboxes();
// The mail client's installation directory from the registry into out: 0
// none, 1 a 16-bit client, 2 a 32-bit client.
int wizard_read_client_dir(char* out, uint16_t size);
#endif
