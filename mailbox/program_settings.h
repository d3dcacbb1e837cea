// The configurator's program options as the engines below it read them. The
// configurator's settings file fills app_settings at start-up.
#pragma once

#include <cstdint>

#include "mailbox/mbox_constants.h"

struct ProgramSettings {
    char rights_group[128];          // trustee of the mailbox grants; DEFAULT_RIGHTS_GROUP
    bool recurse_contexts;           // a container's whole subtree, not one level
    MailboxRightsFlags rights_flags; // grants the mailbox maker skips
    bool ldap_synonyms;              // the e-mail synonym in the LDAP attribute
};

extern ProgramSettings app_settings;
