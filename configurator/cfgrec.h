// The mail client's configuration record of one NDS container: the text of
// the stream attribute "Login Script" of the Profile object "Tandril Mail" in
// that container, read into and written from a ConfigRecord.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "mailbox/tree_item.h"
#include "platform/netware/nwclient.h"

constexpr const char* CFGREC_OBJECT_NAME = "Tandril Mail";
constexpr const char* CFGREC_STREAM_ATTRIBUTE = "Login Script";
// Bytes read from the stream at most.
constexpr size_t CFGREC_READ_MAX = 8190;
// Longest line kept, and the longest key.
constexpr size_t CFGREC_LINE_MAX = 255;
constexpr size_t CFGREC_KEY_MAX = 79;

// Always zeroed whole before use. Text fields hold at most their width less one.
struct ConfigRecord {
    uint8_t method;            // 0 standard, 1 MHS
    uint8_t local_delivery;
    uint8_t broadcasts;
    uint8_t subtree_recursion;
    uint8_t ldap_synonyms;
    uint8_t modified_schema;   // read only
    int16_t dorvane_enabled;
    int16_t dorvane_preferred;
    int16_t dorvane_always;
    char domain[48];
    char dorvane_tz[16];
    char organization[36];
    char spool_server[80];
    char spool_dir[128];
    int16_t mhs_enabled;
    int16_t mhs_preferred;
    int16_t mhs_always;
    char workgroup[46];
    int16_t local_pref;        // shown by the dialog only, never stored
    int16_t smf71;
    char mhs_tz[8];
    char mhs_path[128];
    char submission_queue[80];
};

// The record's text as it is stored: CR LF lines, ended by a Ctrl-Z byte.
std::string cfgrec_format_text(const ConfigRecord* record);
// Reads a stored text into the record; keys absent from it leave their fields.
void cfgrec_parse_text(const char* text, ConfigRecord* record);

// 1 read, 0 no record (no object, no stream, an empty stream) or an error.
int16_t cfgrec_read(const TreeItem* container, ConfigRecord* out);
// 1 written, 0 failed (the container cannot be reached, or the stream cannot
// be opened or written).
int16_t cfgrec_write(const TreeItem* container, const ConfigRecord* record);
// Creates the Profile object in the context's name context and offers its
// read ACL: NWDSAddObject's result; -1 no buffer; -2 buffer set-up failed.
NWDSCCODE cfgrec_create_profile(NWDSContextHandle context);
// Adds the ACL value that lets subject read the object's "Login script":
// 0 added; -1 no buffer; -2 buffer set-up failed; 1 to 4 the failing step.
int16_t cfgrec_grant_read_acl(NWDSContextHandle context, const char* object, const char* subject);
