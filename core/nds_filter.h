// Search conditions written as one line of text (filter text), cut into the
// client's filter tokens, and the release callback for the token values.
#pragma once

#include <cstdint>

#include "platform/netware/nwclient.h"

// Size of every caller's value area for nds_filter_next_token.
constexpr int NDS_FILTER_VALUE_SIZE = 80;

// Our token for "\e<address>": added to a filter as FTOK_AVAL with an e-mail
// address value.
constexpr int FILTER_TOKEN_EMAIL = 200;

// Reads the next token of `text` from `*position` and moves the position past
// it. Returns an FTOK_ code, FILTER_TOKEN_EMAIL, or -1 for a '<' or '>' not
// followed by '=' and for a name or value longer than NDS_FILTER_VALUE_SIZE - 1.
// `value_out` (NDS_FILTER_VALUE_SIZE bytes) receives the name or value,
// terminated; it is empty for operators and at the end.
int nds_filter_next_token(const char* text, uint16_t* position, char* value_out);

// The free-value callback handed to NWDSPutFilter. Values of SYN_CLASS_NAME
// are malloc'ed texts; values of SYN_EMAIL_ADDRESS are malloc'ed
// EMail_Address_T records whose address is a malloc'ed text.
NWDSCCODE nds_filter_free_value(nuint32 syntax, nptr value);
