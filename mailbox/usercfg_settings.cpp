// A user's extended settings (see usercfg_settings.h): the lines of QZXF.INI
// and the e-mail synonym attribute. Key texts and the line format are those
// the mail client and the transport read.
#include "mailbox/usercfg_settings.h"

#include <cstring>
#include <ctime>
#include <string>

#include "core/fsys.h"
#include "core/nds_attr.h"
#include "core/nds_home.h"
#include "core/text_tokens.h"
#include "core/txt_strings.h"
#include "mailbox/mbox_constants.h"
#include "mailbox/program_supply.h"
#include "platform/dos/dos.h"

namespace {

// Areas of one line of QZXF.INI: the line (255 characters), its key and value.
constexpr size_t USERCFG_LINE_SIZE = 256;
constexpr size_t USERCFG_KEY_SIZE = 80;
constexpr size_t USERCFG_VALUE_SIZE = 180;
// The mailbox path area (245 characters) and the file's path (127).
constexpr size_t USERCFG_MAILBOX_SIZE = 256;
constexpr size_t USERCFG_MAILBOX_LENGTH = 245;
constexpr size_t USERCFG_FILE_PATH_SIZE = 128;
// A value read from NDS.
constexpr size_t USERCFG_NDS_VALUE_SIZE = 256;

// The synonym attributes. NDS names are not case-sensitive: both spellings
// name one attribute.
const char* const LDAP_ATTRIBUTE = "Internet EMail Address";
const char* const LDAP_ATTRIBUTE_WRITTEN = "Internet EMail address";
const char* const EMAIL_ATTRIBUTE = "Email address";
const char* const SMTP_PREFIX = "SMTP:";

enum class KeyKind { LocalForward, InternetForward, Flag };

struct UserCfgKey {
    const char* key;     // compared ignoring case
    KeyKind kind;
    uint32_t flag;       // the bit a flag line may set
    bool sets_when;      // the flag value that sets the bit
};

// The keys of QZXF.INI, in the order they are written.
const UserCfgKey USERCFG_KEYS[] = {
    {"Local autoforward", KeyKind::LocalForward, 0, false},
    {"Internet autoforward", KeyKind::InternetForward, 0, false},
    {"Deliver even when forwarding", KeyKind::Flag, USERCFG_DELIVER_WHEN_FORWARDING, true},
    {"Allow confirmation of reading", KeyKind::Flag, USERCFG_NO_READ_CONFIRMATION, false},
    {"Disable mail delivery", KeyKind::Flag, USERCFG_DISABLE_DELIVERY, true},
    {"Send delivery broadcasts", KeyKind::Flag, USERCFG_NO_BROADCASTS, false},
};

void copy_text(char* out, uint16_t size, const char* text) {
    if (out == nullptr || size == 0) return;
    std::strncpy(out, text, size - 1u);
    out[size - 1u] = '\0';
}

void empty_text(char* out, uint16_t size) {
    if (out != nullptr && size > 0) out[0] = '\0';
}

bool equal_nocase(const char* a, const char* b) {
    return std::strlen(a) == std::strlen(b) && txt_compare_prefix(a, b, static_cast<uint16_t>(std::strlen(a))) == 0;
}

bool flag_value(const char* value) { return value[0] == 'Y' || value[0] == 'y' || value[0] == '1'; }

// Reads one line of at most 255 characters; the rest of a longer line is
// dropped, so that it is never taken for a line of its own.
bool read_line(FILE* stream, char (&line)[USERCFG_LINE_SIZE]) {
    if (std::fgets(line, sizeof line, stream) == nullptr) return false;
    const size_t length = std::strlen(line);
    if (length == sizeof line - 1 && line[length - 1] != '\n') {
        int c;
        while ((c = std::getc(stream)) != EOF && c != '\n') {
        }
    }
    txt_strip_newline(line);
    return true;
}

// The path of the user's QZXF.INI; false when the mailbox cannot be found or
// the path does not fit.
bool xf_file_path(const char* user, char (&path)[USERCFG_FILE_PATH_SIZE]) {
    char mailbox[USERCFG_MAILBOX_SIZE];
    mailbox[0] = '\0';
    if (nds_get_mailbox_path(user, mailbox, USERCFG_MAILBOX_LENGTH, 1) != 1 || mailbox[0] == '\0') return false;
    const int length = std::snprintf(path, sizeof path, "%s\\%s", mailbox, XF_FILE_NAME);
    return length > 0 && static_cast<size_t>(length) < sizeof path;
}

// The first value of an attribute of the user, terminated whatever its size.
bool read_first_value(const char* user, const char* attribute, char (&value)[USERCFG_NDS_VALUE_SIZE]) {
    std::memset(value, 0, sizeof value);
    const bool read = NDS_get_attribute(nds_root_context, user, attribute, value, sizeof value) == 1;
    value[sizeof value - 1] = '\0';
    return read;
}

void read_synonym(const char* user, char* synonym, uint16_t size, bool ldap_mode) {
    char value[USERCFG_NDS_VALUE_SIZE];
    if (ldap_mode) {
        if (read_first_value(user, LDAP_ATTRIBUTE, value)) copy_text(synonym, size, value);
        return;
    }
    if (!read_first_value(user, EMAIL_ATTRIBUTE, value)) return;
    const char* text = value + NDS_EMAIL_TEXT_OFFSET;
    if (txt_compare_prefix(text, SMTP_PREFIX, 5) == 0) text += 5;
    copy_text(synonym, size, text);
}

// One modify request: the old values removed (when `remove_old`) and the new
// one added. All or nothing, so a failed change leaves the old synonym.
NWDSCCODE modify_synonym(const char* user, const char* attribute, nuint32 syntax, const void* value, bool remove_old) {
    Buf_T* buffer = nullptr;
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &buffer) != 0) return -1;
    NWDSCCODE result = NWDSInitBuf(nds_root_context, DSV_MODIFY_ENTRY, buffer);
    if (result == 0 && remove_old) result = NWDSPutChange(nds_root_context, buffer, DS_REMOVE_ATTRIBUTE, attribute);
    if (result == 0) result = NWDSPutChange(nds_root_context, buffer, DS_ADD_ATTRIBUTE, attribute);
    if (result == 0) result = NWDSPutChange(nds_root_context, buffer, DS_ADD_VALUE, attribute);
    if (result == 0) result = NWDSPutAttrVal(nds_root_context, buffer, syntax, value);
    nint32 iteration = -1;
    if (result == 0) result = NWDSModifyObject(nds_root_context, user, &iteration, FALSE, buffer);
    if (result == 0) NWDSCloseIteration(nds_root_context, iteration, DSV_MODIFY_ENTRY);
    NWDSFreeBuf(buffer);
    return result;
}

// Makes value the attribute's one value. The old values go in the same
// change as the new one comes; a user without them gets the value added.
bool replace_synonym(const char* user, const char* attribute, nuint32 syntax, const void* value) {
    NWDSCCODE result = modify_synonym(user, attribute, syntax, value, true);
    if (result == ERR_NO_SUCH_ATTRIBUTE) result = modify_synonym(user, attribute, syntax, value, false);
    return result == 0;
}

void write_synonym(const char* user, const char* synonym, bool ldap_mode) {
    char old_value[USERCFG_NDS_VALUE_SIZE];
    if (ldap_mode && synonym[0] != '\0') {
        if (!replace_synonym(user, LDAP_ATTRIBUTE_WRITTEN, SYN_CI_STRING, synonym))
            app_print_verbose("\n   - Failed adding LDAP address synonym.\n");
    } else if (ldap_mode) {
        if (read_first_value(user, LDAP_ATTRIBUTE_WRITTEN, old_value) &&
            nds_remove_attribute(nds_root_context, user, LDAP_ATTRIBUTE) != NDS_CHANGE_DONE)
            app_print_verbose("\n   - Failed removing old LDAP address synonym.\n");
    } else if (synonym[0] != '\0') {
        char text[USERCFG_NDS_VALUE_SIZE];
        std::snprintf(text, sizeof text, "%s%s", SMTP_PREFIX, synonym);
        EMail_Address_T address{0, text};
        if (!replace_synonym(user, EMAIL_ATTRIBUTE, SYN_EMAIL_ADDRESS, &address))
            app_print_verbose("\n   - Failed adding synonym.\n");
    } else {
        if (read_first_value(user, EMAIL_ATTRIBUTE, old_value) &&
            nds_remove_attribute(nds_root_context, user, EMAIL_ATTRIBUTE) != NDS_CHANGE_DONE)
            app_print_verbose("\n   - Failed removing old synonym.\n");
    }
}

void append_line(std::string& out, const char* key, const char* value) {
    char line[USERCFG_LINE_SIZE];
    std::snprintf(line, sizeof line, "%s = %.127s\r\n", key, value);
    out += line;
}

// The known key a line of QZXF.INI sets, or NULL for a comment, a blank
// line, a line the line parser rejects or a line with another key.
const UserCfgKey* key_of_line(const char* line, char (&value)[USERCFG_VALUE_SIZE]) {
    if (line[0] == '\0' || line[0] == '#' || line[0] == ';' || line[0] == '*') return nullptr;
    char key[USERCFG_KEY_SIZE];
    if (text_parse_key_value(line, 0, key, sizeof key, value, sizeof value, "=", "\n;", 0) == -1) return nullptr;
    for (const UserCfgKey& known : USERCFG_KEYS)
        if (equal_nocase(known.key, key)) return &known;
    return nullptr;
}

// The whole file as it stands.
bool read_whole(const char* path, std::string& out) {
    FILE* stream = dos_fopen(path, "rb");
    if (stream == nullptr) return false;
    for (int c; (c = std::getc(stream)) != EOF;) out += static_cast<char>(c);
    const bool read = std::ferror(stream) == 0;
    std::fclose(stream);
    return read;
}

// The lines of a file that are none of the known keys (comments, other
// keys, sections), each ended by CR LF: they are kept through a rewrite.
std::string other_lines(const std::string& file) {
    std::string out;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find('\n', start);
        if (end == std::string::npos) end = file.size();
        std::string line = file.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && line.back() == '\r') line.pop_back();
        char head[USERCFG_LINE_SIZE];
        std::snprintf(head, sizeof head, "%s", line.c_str());
        char value[USERCFG_VALUE_SIZE];
        if (key_of_line(head, value) == nullptr) out += line + "\r\n";
    }
    return out;
}

// The whole new file: the forwarding lines and the switches off their
// defaults, then the lines of the old file that hold none of them.
std::string xf_text(const char* local_forward, const char* internet_forward, uint32_t flags, const std::string& others) {
    std::string text;
    for (const UserCfgKey& key : USERCFG_KEYS) {
        switch (key.kind) {
        case KeyKind::LocalForward:
            if (local_forward != nullptr && local_forward[0] != '\0') append_line(text, key.key, local_forward);
            break;
        case KeyKind::InternetForward:
            if (internet_forward != nullptr && internet_forward[0] != '\0')
                append_line(text, key.key, internet_forward);
            break;
        case KeyKind::Flag:
            if (flags & key.flag) append_line(text, key.key, key.sets_when ? "Y" : "N");
            break;
        }
    }
    return text + others;
}

}  // namespace

void usercfg_parse_xf(FILE* stream, char* local_forward, uint16_t local_size, char* internet_forward,
                      uint16_t internet_size, uint32_t* flags) {
    char line[USERCFG_LINE_SIZE];
    while (read_line(stream, line)) {
        char value[USERCFG_VALUE_SIZE];
        const UserCfgKey* known = key_of_line(line, value);
        if (known == nullptr) continue;
        switch (known->kind) {
        case KeyKind::LocalForward: copy_text(local_forward, local_size, value); break;
        case KeyKind::InternetForward: copy_text(internet_forward, internet_size, value); break;
        case KeyKind::Flag:
            if (flag_value(value) == known->sets_when) *flags |= known->flag;
            break;
        }
    }
}

int usercfg_read_settings(const char* user, char* local_forward, uint16_t local_size, char* internet_forward,
                          uint16_t internet_size, char* synonym, uint16_t synonym_size, uint32_t* flags,
                          int16_t ldap_mode) {
    empty_text(local_forward, local_size);
    empty_text(internet_forward, internet_size);
    empty_text(synonym, synonym_size);
    *flags = 0;
    read_synonym(user, synonym, synonym_size, ldap_mode != 0);

    char path[USERCFG_FILE_PATH_SIZE];
    if (!xf_file_path(user, path) || fsys_path_kind(path) == FSYS_KIND_MISSING) return 0;
    FILE* stream = dos_fopen(path, "rt");
    if (stream == nullptr) return 0;
    usercfg_parse_xf(stream, local_forward, local_size, internet_forward, internet_size, flags);
    std::fclose(stream);
    return 1;
}

int usercfg_write_settings(const char* user, const char* local_forward, const char* internet_forward,
                           const char* synonym, uint32_t flags, int16_t ldap_mode) {
    if (synonym != nullptr) write_synonym(user, synonym, ldap_mode != 0);

    char path[USERCFG_FILE_PATH_SIZE];
    if (!xf_file_path(user, path) || fsys_path_kind(path) != FSYS_KIND_FILE) return 0;
    std::string old_text;
    if (!read_whole(path, old_text)) return 0;
    // The new text replaces the file whole: a failure or a killed process
    // leaves the old file; its trustee rights are kept by the volume under
    // its name.
    return fsys_replace_whole(path, "$XF", xf_text(local_forward, internet_forward, flags, other_lines(old_text)));
}
