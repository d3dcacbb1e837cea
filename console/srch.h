// Text search over an editor control's lines: the n-th occurrence of a
// pattern, literal or with wildcards, optionally ignoring case, moving the
// cursor behind the match and optionally marking it as the block. The text
// reads as one stream in which each line end is a line feed.
#pragma once

#include <cstdint>

#include "console/edit_record.h"

constexpr int16_t SRCH_COUNT_MASK = 0x00FF;     // which occurrence; 0 and 1 both the first
constexpr int16_t SRCH_FROM_TOP = 0x0200;       // start at the top instead of the cursor
constexpr int16_t SRCH_IGNORE_CASE = 0x0400;    // compare upper-cased
constexpr int16_t SRCH_MARK = 0x2000;           // mark the match as the block
constexpr int16_t SRCH_WILDCARDS = 0x4000;      // * ? [set] + instead of a literal

constexpr int SRCH_CLASS_BYTES = 32;  // a 256-bit character set

// The number of matches counted; max(n, 1) when the n-th was found.
int16_t srch_find(EditRecord* editor, int16_t flags, char* pattern);
// 1 when the pattern matches at the search position, which they advance.
int16_t srch_match_literal(const char* pattern, int16_t fold);
int16_t srch_match_wild(const char* pattern, int16_t fold);
// Parses a class behind '['; 1 with *pattern left on the ']', 0 when malformed.
int16_t srch_parse_class(uint8_t set[SRCH_CLASS_BYTES], const char** pattern);
int16_t srch_class_has(const uint8_t set[SRCH_CLASS_BYTES], uint8_t c);
// The search position: set (line number, column clamped), read, advance.
void srch_seek(int16_t line, int16_t column);
int16_t srch_cur_char();
int16_t srch_advance();
// Places the search position on a node of an editor's lines (for srch_seek's walk).
void srch_set_position(ListNode* node, int16_t column);
// Text characters read by the last srch_find (for tests of its cost).
uint32_t srch_steps();
