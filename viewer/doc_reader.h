// The readme viewer's attached document: its layout behind the program's
// MS-DOS load image, and the reader that finds it, reads its header once and
// reads topic records and texts from the open program file on demand.
//
// Layout (all integers little-endian), from the data base behind the image:
//   offset 0                 DocHeader, DOC_HEADER_SIZE bytes
//   offset 132               N TopicRecords of TOPIC_RECORD_SIZE bytes (N = topic_count)
//   offset 132 + 76 * N      the texts, to the end of the file
// The data base comes from the MZ header: (pages - 1) * 512 + bytes in the
// last page, or pages * 512 when the last page is full (bytes 0).
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int32_t DOC_HEADER_SIZE = 132;
constexpr int32_t TOPIC_RECORD_SIZE = 76;
// Fewer bytes than this behind the image: no document is attached.
constexpr int32_t DOC_MIN_DATA = 16;
// Spare bytes allocated behind every loaded text.
constexpr uint32_t DOC_TEXT_SPARE = 16;

// The compiler's signature at the start of the header (never compared).
extern const char DOC_SIGNATURE[];

// DocHeader, 132 bytes on file:
//   0 char[60] signature, 60 char[62] title, 122 int16 topic_count,
//   124 int16 title_colour, 126 int16 welcome_group, 128 int16 status_group,
//   130 int16 edit_help_group.
struct DocHeader {
    char signature[60];       // DOC_SIGNATURE, the rest NUL
    char title[62];           // document title, always NUL-terminated once read
    int16_t topic_count;      // records in the topic table
    int16_t title_colour;     // attribute of the title row; 0 = 0x1E
    int16_t welcome_group;    // group of the topic shown at start-up; 0 = none
    int16_t status_group;     // group of the topic on the bottom rows; 0 = none
    int16_t edit_help_group;  // group of the topic shown when editing starts; 0 = none
};

// TopicRecord, 76 bytes on file:
//   0 int32 text_offset, 4 uint16 text_length, 6 int16 flags, 8 int16 group,
//   10 int16 submenu_group, 12 int16 text_width, 14 int16 line_count,
//   16 int16 frame_colour, 18 int16 text_colour, 20 int16 reserved, 22 char[54] title.
struct TopicRecord {
    int32_t text_offset;     // from the data base
    uint16_t text_length;    // bytes of text; 0 for a menu entry
    int16_t flags;           // TOPIC_ bits
    int16_t group;           // the menu this record belongs to; 0 = top menu
    int16_t submenu_group;   // nonzero: a menu entry opening that group's menu
    int16_t text_width;      // longest line's display width + 1
    int16_t line_count;      // line feeds in the text (not read by the viewer)
    int16_t frame_colour;    // low byte: frame attribute; 0 = window default
    int16_t text_colour;     // low byte: text attribute; 0 = window default
    int16_t reserved;
    char title[54];          // always NUL-terminated once read
};

constexpr int16_t TOPIC_CAN_EDIT = 0x01;
constexpr int16_t TOPIC_CAN_PRINT = 0x02;
constexpr int16_t TOPIC_CAN_SAVE = 0x04;
constexpr int16_t TOPIC_FRAME_BLANK = 0x08;
constexpr int16_t TOPIC_FRAME_DOUBLE = 0x10;
constexpr int16_t TOPIC_FRAME_BLOCK = 0x20;

// Reader state.
extern FILE* view_data_file;          // the program file, open for byte reading
extern int32_t view_data_base;        // file offset of the document
extern int16_t view_topic_count;      // N, from the header
extern DocHeader view_doc_header;
extern TopicRecord view_topic_scratch;  // records read for no caller's buffer
extern int32_t view_search_pos;       // table index of the last search hit; -1 = from the start

// Why the last view_open_data returned 0 (0 after a success).
extern int16_t view_open_failure;
constexpr int16_t VIEW_OPEN_NO_FILE = 1;       // the file cannot be opened; nothing printed
constexpr int16_t VIEW_OPEN_NO_DATA = 2;       // not a DOS program, or nothing attached; the message printed
constexpr int16_t VIEW_OPEN_SHORT_HEADER = 3;  // data too short for the header; nothing printed

// 1 when the document behind the program at path is ready, 0 otherwise
// (with a banner and "Readme error: no attached data." on standard output
// when the file is no DOS program or has nothing attached).
int16_t view_open_data(const char* program_path);
// The banner and "Readme error: no attached data." on standard output.
void view_no_data_message();
// Closes the program file (the viewer does so when it ends).
void view_close_data();
// Reads record index (0-based) of the table into out; 0 when it is outside
// the table or cannot be read in full.
int16_t view_read_topic(int32_t index, TopicRecord* out);
// A new NUL-terminated copy of the record's text (text_length + 16 bytes,
// the caller frees it); NULL without a data file or memory. A text that runs
// past the end of the file ends where the file ends.
char* view_load_text(const TopicRecord* record);
// The text of the first record of the group, with the record in out; NULL
// when no record has that group (out then holds the last record read).
char* view_find_topic(int16_t group, TopicRecord* out);
// The next leaf topic whose title or text holds the pattern, ASCII case
// ignored: 1 with its record in out, 0 when there is none.
int16_t view_search_topics(const char* pattern, TopicRecord* out, int16_t restart);
