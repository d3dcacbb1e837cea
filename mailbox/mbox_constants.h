// Names, rights and flags of a user's mailbox as the mail client and the
// transport expect them on the server (fixed: stored files and peers use them).
#pragma once

#include <cstdint>

// The user's extended-features file in the mailbox directory.
inline constexpr const char* XF_FILE_NAME = "QZXF.INI";
// Template of a new extended-features file, looked up in the current directory.
inline constexpr const char* XF_TEMPLATE_NAME = "QZXFDFLT.INI";
// Trustee of the maker's grants when no group is given.
inline constexpr const char* DEFAULT_RIGHTS_GROUP = "[Root]";

// MailboxRightsFlags: bits that skip the maker's grants. The user's own right
// on the extended-features file is never skipped.
using MailboxRightsFlags = uint32_t;
inline constexpr MailboxRightsFlags MBOX_NO_TRUSTEE_RIGHTS = 0x01;      // group's [C] and [RF]
inline constexpr MailboxRightsFlags MBOX_NO_HOME_DIRECTORY_ACL = 0x02;  // 'Home Directory' ACL
inline constexpr MailboxRightsFlags MBOX_NO_FULL_NAME_ACL = 0x04;       // 'Full Name' ACL

// NetWare trustee rights masks.
inline constexpr uint16_t MBOX_DIR_RIGHTS = 0x08;  // [C] create, on the mailbox directory
inline constexpr uint16_t MBOX_XF_RIGHTS = 0x41;   // [RF] read 0x01 and file scan 0x40

// Privileges of the ACL values added to the user object's "ACL".
inline constexpr uint32_t MBOX_ACL_READ = 2;          // on "Home Directory"
inline constexpr uint32_t MBOX_ACL_COMPARE_READ = 3;  // on "Full Name": compare 1, read 2
