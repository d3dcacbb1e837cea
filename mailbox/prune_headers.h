// The header scan of new-mail message files ("*.KTR"): reads the header of
// one message and reports the characteristics that pruning can spare (read,
// unread, urgent, coloured, annotated, on circulation), and optionally its
// From, Subject and Date texts. The body is never read.
#pragma once

#include <cstdint>
#include <cstdio>

// MessageFlags: the characteristics found. The bits are the exclusion bits
// of the prune criteria, so the prune engine tests them with one AND.
using MessageFlags = uint32_t;
inline constexpr MessageFlags MSGFLAG_READ = 0x40;          // X-QZFLAGS with bit 0x80
inline constexpr MessageFlags MSGFLAG_UNREAD = 0x80;        // X-QZFLAGS without 0x80, or none at all
inline constexpr MessageFlags MSGFLAG_URGENT = 0x100;       // PRIORITY beginning with "URGENT"
inline constexpr MessageFlags MSGFLAG_COLOURED = 0x200;     // X-QZFLAGS colour number above 0
inline constexpr MessageFlags MSGFLAG_ANNOTATED = 0x400;    // X-QZFLAGS with bit 0x4000000
inline constexpr MessageFlags MSGFLAG_CIRCULATION = 0x800;  // X-QZFLAGS with 0x400, or X-QZ-CIRCULATE-TO
inline constexpr MessageFlags MSGFLAG_ALL = 0xFC0;

// The area of one header line, folded continuation lines included.
inline constexpr uint16_t PRUNE_HEADER_LINE_SIZE = 512;

// Scans the message's header. Each text output that is given (not NULL)
// receives the last such field's value, cut to size - 1 characters.
// 1 scanned; 0 the file cannot be opened (flags 0, texts empty).
int prune_scan_headers(const char* path, char* from, uint16_t from_size, char* subject, uint16_t subject_size,
                       char* date, uint16_t date_size, MessageFlags* flags);

// Reads one header line with its folded continuations (a line end followed
// by a blank or a tab continues it) into out, at most size - 1 characters,
// always terminated; the rest of an overlong line is dropped. CR is dropped.
// Returns the number of characters stored: 0 for the empty line that ends
// the header, and at the end of the file.
int32_t prune_read_header_line(FILE* stream, char* out, uint16_t size);

// Splits "Name: value" in place: the name is ended at its ':' and trimmed;
// returns the value (blanks after the ':' skipped), or NULL when the line is
// empty, begins with a blank or a tab, or has no ':'.
char* prune_split_header_field(char* line);
