// Reading a bindery user's MAIL_OPTIONS property through the NetWare client,
// for the bindery synonym builder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "addrdb/mail_options.h"
#include "platform/netware/nwclient.h"

// The default connection and the name of its file server.
extern NWCONN_HANDLE syndb_connection;
extern char syndb_server_name[NW_MAX_SERVER_NAME_LEN];

// Reads the user's MAIL_OPTIONS value, segment after segment, into a block of
// MAIL_OPTIONS_BLOCK_SIZE zeroed bytes, so the value is always followed by
// zero bytes. Sets info->security. NULL when the property is missing, has no
// value, or memory is short. The caller frees the block with std::free.
uint8_t* syndb_read_mail_options(MailOptionsInfo* info, const char* user);

// Clears info and fills it from the user's MAIL_OPTIONS items.
void syndb_parse_mail_options(const char* user, MailOptionsInfo* info);
