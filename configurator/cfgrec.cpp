// The configuration record's text format and its NDS side. Every routine
// works in nds_default_context and gives it back its name context.
#include "configurator/cfgrec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/nds_setup.h"
#include "core/text_tokens.h"

namespace {

// Turns a ConfigRecord into sectioned "key = value" text and back, and moves that text through a
// stream attribute in NDS. Reading is driven by the kKeys table: cfgrec_read loads the stream,
// cfgrec_parse_text cuts it into lines, parse_line follows the current section and finds the key,
// and store_value writes the field at its offset. Writing does not use the table:
// cfgrec_format_text lists its lines itself, so a new stored key has to be added in both places.
// The reader and the writer open the stream while a ContainerContext points the shared default
// context at the container.
enum class Section { None, General, Dorvane, Mhs };

// Tells store_value how to read the value and how many bytes to write. The kind must match the
// field's width: Flag16 on a one-byte field would also overwrite its neighbour.
enum class Kind { Flag8, Flag16, Method, Text };

// Ties a key within a section to a place in ConfigRecord. The size is used for text fields only
// and is 0 for the others.
struct KeyEntry {
    Section section;
    const char* key;
    Kind kind;
    size_t offset;
    size_t size;   // width of a text field
};

#define CFG_FLAG8(s, k, f) {s, k, Kind::Flag8, offsetof(ConfigRecord, f), 0}
#define CFG_FLAG16(s, k, f) {s, k, Kind::Flag16, offsetof(ConfigRecord, f), 0}
// Taking the width from the field itself keeps the table right when an array in ConfigRecord is
// resized.
#define CFG_TEXT(s, k, f) {s, k, Kind::Text, offsetof(ConfigRecord, f), sizeof(ConfigRecord::f)}

// The section is part of the match, because "time zone", "Preferred" and "Use always" occur under
// both Dorvane and MHS and go to different fields.
const KeyEntry kKeys[] = {
    {Section::General, "New mail folder method", Kind::Method, offsetof(ConfigRecord, method), 0},
    CFG_FLAG16(Section::General, "Dorvane enabled", dorvane_enabled),
    CFG_FLAG16(Section::General, "MHS enabled", mhs_enabled),
    CFG_FLAG8(Section::General, "Local delivery enabled", local_delivery),
    CFG_FLAG8(Section::General, "Send delivery broadcasts", broadcasts),
    CFG_TEXT(Section::General, "Dorvane spool server", spool_server),
    CFG_FLAG8(Section::General, "Allow subtree recursion", subtree_recursion),
    CFG_FLAG8(Section::General, "Use LDAP Synonyms", ldap_synonyms),
    CFG_FLAG8(Section::General, "Use modified schema", modified_schema),
    CFG_TEXT(Section::General, "Local submission queue", submission_queue),
    CFG_TEXT(Section::Dorvane, "domain name", domain),
    CFG_TEXT(Section::Dorvane, "time zone", dorvane_tz),
    CFG_TEXT(Section::Dorvane, "spool directory", spool_dir),
    CFG_TEXT(Section::Dorvane, "organization", organization),
    CFG_FLAG16(Section::Dorvane, "Preferred", dorvane_preferred),
    CFG_FLAG16(Section::Dorvane, "Use always", dorvane_always),
    CFG_TEXT(Section::Mhs, "default workgroup", workgroup),
    CFG_TEXT(Section::Mhs, "time zone", mhs_tz),
    CFG_FLAG16(Section::Mhs, "Use SMF71 features", smf71),
    CFG_FLAG16(Section::Mhs, "Preferred", mhs_preferred),
    CFG_FLAG16(Section::Mhs, "Use always", mhs_always),
    CFG_TEXT(Section::Mhs, "Path to MHS tree", mhs_path),
};

// Stops at the first difference or when both strings end together. A shorter string's terminator
// differs from the other's character, so neither is read past its end.
int compare_nocase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = text_toupper(static_cast<unsigned char>(*a));
        int cb = text_toupper(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

// An unknown name gives None, which makes parse_line skip the lines that follow until a known
// header comes.
Section section_named(const char* name) {
    if (compare_nocase(name, "GENERAL") == 0) return Section::General;
    if (compare_nocase(name, "DORVANE") == 0) return Section::Dorvane;
    if (compare_nocase(name, "MHS") == 0) return Section::Mhs;
    return Section::None;
}

// A flag looks at the first character only, in either case: "Y" and "yes" store 1, while "1" and
// "true" store 0.
void store_value(ConfigRecord* record, const KeyEntry& entry, const char* value) {
    char* field = reinterpret_cast<char*>(record) + entry.offset;
    bool yes = text_toupper(static_cast<unsigned char>(value[0])) == 'Y';
    switch (entry.kind) {
    case Kind::Flag8:
        *reinterpret_cast<uint8_t*>(field) = yes ? 1 : 0;
        break;
    case Kind::Flag16:
        *reinterpret_cast<int16_t*>(field) = yes ? 1 : 0;
        break;
    // Text without a leading number gives 0, and only the low byte is kept, so 257 would be stored
    // as 1.
    case Kind::Method:
        *reinterpret_cast<uint8_t*>(field) = static_cast<uint8_t>(std::strtol(value, nullptr, 10));
        break;
    case Kind::Text:
        // Cuts the text to the field: the 8-byte mhs_tz keeps at most 7 characters, always with a
        // terminator.
        std::snprintf(field, entry.size, "%s", value);
        break;
    }
}

// Handles one line and changes it in place. The section is the caller's variable, so a header seen
// here governs the lines passed in later calls.
void parse_line(char* line, Section* section, ConfigRecord* record) {
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) line[--length] = '\0';
    if (line[0] == '[') {
        // "[MHS]" loses its last character and is looked up from the second one, as "MHS". A line
        // that opens with a bracket but does not end with one, even because of a trailing blank,
        // leaves the current section in force.
        if (length >= 2 && line[length - 1] == ']') {
            line[length - 1] = '\0';
            *section = section_named(line + 1);
        }
        return;
    }
    if (*section == Section::None) return;
    char key[CFGREC_KEY_MAX + 1];
    char value[CFGREC_LINE_MAX + 1];
    if (text_parse_key_value(line, 0, key, sizeof key, value, sizeof value, "=", ";", 0) <= 0) return;
    // A key that the table lacks is dropped. The record has no place for it, so cfgrec_format_text
    // cannot write it back.
    for (const KeyEntry& entry : kKeys) {
        if (entry.section == *section && compare_nocase(entry.key, key) == 0) {
            store_value(record, entry, value);
            return;
        }
    }
}

void add_line(std::string& out, const char* key, const char* value) {
    out += key;
    out += " = ";
    out += value;
    out += "\r\n";
}

const char* yes_no(int flag) { return flag != 0 ? "Y" : "N"; }

// Sets the default context's name context to the container's name and keeps
// the one it had, to be given back by restore().
class ContainerContext {
public:
    // Changes the name context only after the old one has been saved. If either call fails, ok()
    // is false and restore() has nothing to undo.
    explicit ContainerContext(const TreeItem* container) {
        saved_ok_ = NWDSGetContext(nds_default_context, DCK_NAME_CONTEXT, saved_) == 0;
        set_ok_ = saved_ok_ && NWDSSetContext(nds_default_context, DCK_NAME_CONTEXT, container->full_name) == 0;
    }
    ~ContainerContext() { restore(); }
    bool ok() const { return set_ok_; }
    // Clearing set_ok_ makes a second call harmless, so the destructor may run after an explicit
    // restore().
    void restore() {
        if (set_ok_) NWDSSetContext(nds_default_context, DCK_NAME_CONTEXT, saved_);
        set_ok_ = false;
    }

private:
    char saved_[MAX_DN_BYTES] = {};
    bool saved_ok_ = false;
    bool set_ok_ = false;
};

}  // namespace

// Optional keys are left out when unset. Reading them back into a zeroed record gives the same
// result, since an absent key leaves its field alone.
std::string cfgrec_format_text(const ConfigRecord* r) {
    std::string out = "[General]\r\n";
    char number[8];
    std::snprintf(number, sizeof number, "%d", r->method);
    add_line(out, "New mail folder method", number);
    add_line(out, "Dorvane enabled", yes_no(r->dorvane_enabled));
    add_line(out, "MHS enabled", yes_no(r->mhs_enabled));
    add_line(out, "Local delivery enabled", yes_no(r->local_delivery));
    add_line(out, "Send delivery broadcasts", yes_no(r->broadcasts));
    if (r->spool_server[0] != '\0') add_line(out, "Dorvane spool server", r->spool_server);
    add_line(out, "Allow subtree recursion", yes_no(r->subtree_recursion));
    if (r->ldap_synonyms != 0) add_line(out, "Use LDAP Synonyms", "Y");
    if (r->submission_queue[0] != '\0') add_line(out, "Local submission queue", r->submission_queue);
    out += "\r\n[Dorvane]\r\n";
    add_line(out, "domain name", r->domain);
    add_line(out, "time zone", r->dorvane_tz);
    add_line(out, "spool directory", r->spool_dir);
    add_line(out, "organization", r->organization);
    add_line(out, "Preferred", yes_no(r->dorvane_preferred));
    add_line(out, "Use always", yes_no(r->dorvane_always));
    out += "\r\n[MHS]\r\n";
    add_line(out, "default workgroup", r->workgroup);
    add_line(out, "time zone", r->mhs_tz);
    add_line(out, "Use SMF71 features", yes_no(r->smf71));
    add_line(out, "Preferred", yes_no(r->mhs_preferred));
    add_line(out, "Path to MHS tree", r->mhs_path);
    add_line(out, "Use always", yes_no(r->mhs_always));
    // Follows the last line break, so on reading it forms a line of its own that matches no key.
    out += '\x1A';
    return out;
}

// Splits at line feeds and leaves the carriage return to parse_line. When a key is repeated in its
// section, the last value wins.
void cfgrec_parse_text(const char* text, ConfigRecord* record) {
    Section section = Section::None;
    const char* p = text;
    while (*p != '\0') {
        const char* end = std::strchr(p, '\n');
        size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        // A line longer than the line area is cut to it.
        char line[CFGREC_LINE_MAX + 1];
        // Of a 300-character line the first 255 are parsed. The rest is skipped, not taken as a
        // new line, because p moves on to the character after the line feed.
        size_t kept = length < CFGREC_LINE_MAX ? length : CFGREC_LINE_MAX;
        std::memcpy(line, p, kept);
        line[kept] = '\0';
        parse_line(line, &section, record);
        if (end == nullptr) break;
        p = end + 1;
    }
}

// The name context is needed only to open the stream, so it is given back before the reading
// starts. On failure the output record is left untouched.
int16_t cfgrec_read(const TreeItem* container, ConfigRecord* out) {
    NWFILE_HANDLE stream = 0;
    NWDSCCODE opened;
    {
        ContainerContext context(container);
        if (!context.ok()) return 0;
        opened = NWDSOpenStream(nds_default_context, CFGREC_OBJECT_NAME, CFGREC_STREAM_ATTRIBUTE, DS_READ_STREAM,
                                &stream);
    }
    if (opened != 0) return 0;
    char* buffer = static_cast<char*>(std::malloc(CFGREC_READ_MAX + 2));
    if (buffer == nullptr) {
        _lclose(stream);
        return 0;
    }
    // A single read: whatever lies beyond CFGREC_READ_MAX is not parsed.
    nuint got = _lread(stream, buffer, CFGREC_READ_MAX);
    _lclose(stream);
    // The error value has to be caught before got is used as an index below. A valid count is at
    // most 8190, which leaves room for the terminator in the 8192-byte buffer.
    if (got == NW_HFILE_ERROR || got == 0) {
        std::free(buffer);
        return 0;
    }
    buffer[got] = '\0';
    cfgrec_parse_text(buffer, out);
    std::free(buffer);
    return 1;
}

int16_t cfgrec_write(const TreeItem* container, const ConfigRecord* record) {
    std::string text = cfgrec_format_text(record);
    NWFILE_HANDLE stream = 0;
    NWDSCCODE opened;
    {
        ContainerContext context(container);
        // A container that cannot be reached writes nothing: the record would
        // otherwise land in whatever context the workstation had.
        if (!context.ok()) return 0;
        // The result is not used: adding fails when the object exists already, as it does after an
        // earlier save. Whether the record can be written is decided by opening the stream.
        cfgrec_create_profile(nds_default_context);
        opened = NWDSOpenStream(nds_default_context, CFGREC_OBJECT_NAME, CFGREC_STREAM_ATTRIBUTE, DS_WRITE_STREAM,
                                &stream);
    }
    if (opened != 0) return 0;
    // The stream is written in line-sized pieces; a short write is a failure,
    // not a record written.
    bool ok = true;
    for (size_t at = 0; at < text.size() && ok;) {
        // A text of 600 bytes goes out as 255, 255 and 90.
        size_t piece = text.size() - at < CFGREC_LINE_MAX ? text.size() - at : CFGREC_LINE_MAX;
        ok = _lwrite(stream, text.data() + at, static_cast<nuint>(piece)) == piece;
        at += piece;
    }
    // The handle is closed after a failed write too, and a failing close also turns the result
    // into a failure.
    if (_lclose(stream) != 0) ok = false;
    return ok ? 1 : 0;
}

// Builds the new entry in a request buffer, where each attribute's name must come before its
// value. The buffer is freed on every path once it has been allocated.
NWDSCCODE cfgrec_create_profile(NWDSContextHandle context) {
    pBuf_T buffer = nullptr;
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &buffer) != 0 || buffer == nullptr) return -1;
    if (NWDSInitBuf(context, DSV_ADD_ENTRY, buffer) != 0) {
        NWDSFreeBuf(buffer);
        return -2;
    }
    NWDSPutAttrName(context, buffer, "Object Class");
    NWDSPutAttrVal(context, buffer, SYN_CLASS_NAME, "Profile");
    NWDSPutAttrName(context, buffer, "Description");
    NWDSPutAttrVal(context, buffer, SYN_CI_STRING, "Tandril Mail configuration record");
    NWDSPutAttrName(context, buffer, CFGREC_STREAM_ATTRIBUTE);
    // The stream starts empty; cfgrec_write fills it afterwards through NWDSOpenStream.
    NWDSPutAttrVal(context, buffer, SYN_STREAM, "");
    nint32 iteration = -1;
    NWDSCCODE result = NWDSAddObject(context, CFGREC_OBJECT_NAME, &iteration, 0, buffer);
    NWDSCloseIteration(context, iteration, DSV_ADD_ENTRY);
    NWDSFreeBuf(buffer);
    // Runs even when the object could not be added, so an existing object is offered the right as
    // well. The outcome is not reported; the caller gets the result of the add.
    cfgrec_grant_read_acl(context, CFGREC_OBJECT_NAME, "[Root]");
    return result;
}

int16_t cfgrec_grant_read_acl(NWDSContextHandle context, const char* object, const char* subject) {
    pBuf_T buffer = nullptr;
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &buffer) != 0 || buffer == nullptr) return -1;
    if (NWDSInitBuf(context, DSV_MODIFY_ENTRY, buffer) != 0) {
        NWDSFreeBuf(buffer);
        return -2;
    }
    // The ACL structure takes pointers to writable text, hence local arrays in place of the
    // literal and the const subject.
    char protected_attr[] = "Login script";
    char subject_name[MAX_DN_BYTES];
    std::snprintf(subject_name, sizeof subject_name, "%s", subject);
    Object_ACL_T acl{protected_attr, subject_name, 2};
    int16_t step = 0;
    nint32 iteration = -1;
    // Each step runs only if the one before it succeeded, and the number names the one that
    // failed: 3 means the value did not go into the buffer and the object was not modified.
    if (NWDSPutChange(context, buffer, DS_ADD_ATTRIBUTE, "ACL") != 0) step = 1;
    else if (NWDSPutChange(context, buffer, DS_ADD_VALUE, "ACL") != 0) step = 2;
    else if (NWDSPutAttrVal(context, buffer, SYN_OBJECT_ACL, &acl) != 0) step = 3;
    else if (NWDSModifyObject(context, object, &iteration, 0, buffer) != 0) step = 4;
    if (step == 0) NWDSCloseIteration(context, iteration, DSV_MODIFY_ENTRY);
    NWDSFreeBuf(buffer);
    return step;
}
