// A user's extended settings: the e-mail synonym (an attribute of the user's
// NDS object) and the forwarding addresses and delivery switches of the
// extended-features file QZXF.INI in the user's mailbox, read and written for
// the configurator's user-settings dialog.
#pragma once

#include <cstdint>
#include <cstdio>

// Size of each text of the settings: 127 characters and the NUL.
inline constexpr uint16_t USERCFG_TEXT_SIZE = 128;

// Flag bits: each is the non-default state of one switch, so 0 means all
// defaults. Only the low byte is used.
inline constexpr uint32_t USERCFG_NO_BROADCASTS = 0x02;            // "Send delivery broadcasts" false
inline constexpr uint32_t USERCFG_DISABLE_DELIVERY = 0x04;         // "Disable mail delivery" true
inline constexpr uint32_t USERCFG_NO_READ_CONFIRMATION = 0x08;     // "Allow confirmation of reading" false
inline constexpr uint32_t USERCFG_DELIVER_WHEN_FORWARDING = 0x10;  // "Deliver even when forwarding" true

// What passes between the user-settings dialog and the engines.
struct UserSettings {
    char synonym[USERCFG_TEXT_SIZE];           // the e-mail synonym; empty = none
    char local_forward[USERCFG_TEXT_SIZE];     // where local mail is forwarded; empty = none
    char internet_forward[USERCFG_TEXT_SIZE];  // where internet mail is forwarded; empty = none
    uint32_t flags;                            // USERCFG_ bits
};

// Reads the user's synonym (from "Internet EMail Address" in LDAP mode, else
// from "Email address" without its "SMTP:" prefix) and the settings of the
// user's QZXF.INI. Texts are cut to their size - 1 and may be NULL. 1 the file
// was read; 0 it is missing or cannot be opened (the synonym is filled in
// all the same).
int usercfg_read_settings(const char* user, char* local_forward, uint16_t local_size, char* internet_forward,
                          uint16_t internet_size, char* synonym, uint16_t synonym_size, uint32_t* flags,
                          int16_t ldap_mode);

// Replaces the user's synonym when one is given (an empty one removes it),
// then replaces the user's existing QZXF.INI whole (the new text is written
// beside it first, so a failed or interrupted save leaves the old file) with
// the forwarding addresses and the switches that are not at their defaults,
// followed by the file's lines that hold none of these keys (comments, other
// keys), which are kept as they were. 1 the file was replaced; 0 it is
// missing, cannot be read or could not be replaced (it is never created).
// Failures of the synonym step are reported at the Verbose level.
int usercfg_write_settings(const char* user, const char* local_forward, const char* internet_forward,
                           const char* synonym, uint32_t flags, int16_t ldap_mode);

// Reads the lines of an open QZXF.INI into the forwarding texts (either may
// be NULL) and the flags, which start from what they hold.
void usercfg_parse_xf(FILE* stream, char* local_forward, uint16_t local_size, char* internet_forward,
                      uint16_t internet_size, uint32_t* flags);
