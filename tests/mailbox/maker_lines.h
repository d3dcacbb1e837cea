// The message-pane lines of the mailbox maker (Brasko's build) for one user
// whose mailbox is made from nothing: the fixed texts the administrator reads,
// shared by the engine's tests and the main window's.
#pragma once

#include <string>

inline std::string maker_lines_made(const std::string& user, const std::string& trustee) {
    return "Creating mailbox for user '" + user + "'\n" +
           "  * Mailbox directory created\n"
           "  * Granted [C] rights to '" + trustee + "'\n"
           "  * Added [Read] ACL on 'Home directory' for '" + trustee + "'\n"
           "  * Added [Read] ACL on 'Full name' for '" + trustee + "'\n"
           "  * Added [RF] rights for " + trustee + " to QZXF.INI.\n"
           "  * Changed user rights for QZXF.INI to [RF].\n"
           "OK - mailbox is ready for use.\n";
}
