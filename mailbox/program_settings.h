// The configurator's program options, of which the engines below it read some
// (the variable, app_settings, is in program_supply.h: the program owns it).
#pragma once

#include <cstdint>

#include "mailbox/mbox_constants.h"

// Message levels of the configurator's message pane.
inline constexpr uint8_t MSG_MINIMAL = 0;
inline constexpr uint8_t MSG_NORMAL = 1;
inline constexpr uint8_t MSG_VERBOSE = 2;

struct ProgramSettings {
    char rights_group[128];          // trustee of the mailbox grants; DEFAULT_RIGHTS_GROUP
    bool recurse_contexts;           // a container's whole subtree, not one level
    MailboxRightsFlags rights_flags; // grants the mailbox maker skips
    bool ldap_synonyms;              // the e-mail synonym in the LDAP attribute
    bool use_lds;                    // the local delivery server is used
    char lds_queue_directory[128];   // its delivery queue directory (shown and stored only)
    uint8_t message_level;           // MSG_MINIMAL, MSG_NORMAL or MSG_VERBOSE
    bool first_run;                  // no settings file was found at start
};

// The options before the settings file is read.
inline constexpr ProgramSettings PROGRAM_SETTINGS_DEFAULT = {"[Root]", true, 0, true, false, "", MSG_NORMAL, false};
