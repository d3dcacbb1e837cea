// Home directory and mailbox paths: "Home Directory" of the user, then
// "Host Resource Name" and "Host Server" of the volume object it names. Every
// form is built whole or not at all: a path that does not fit its area, or a
// home directory at a volume's root, is no usable home directory.
#include "core/nds_home.h"

#include <cstdio>
#include <cstring>

#include "core/nds_attr.h"
#include "core/text_tokens.h"

#if !NDS_DOS_BUILD
int16_t nds_mailbox_mode = MAILBOX_MODE_STANDARD;
#endif

namespace {

// Large enough for any name or path NDS hands back, so that a value cut by
// the reader still shows up as too long for the areas it is built into.
constexpr size_t VALUE_AREA = MAX_DN_CHARS + 2;
// The three values a home directory or messaging database is built from.
struct HostPath {
    char path[VALUE_AREA];       // path on the volume, as stored
    char volume[VALUE_AREA];     // volume object name
    char resource[VALUE_AREA];   // the volume's "Host Resource Name"
    char server[VALUE_AREA];     // the volume's "Host Server", cut at its first '.'
};

bool is_separator(char c) { return c == '\\' || c == '/'; }

void drop_trailing_separator(char* path) {
    const size_t length = std::strlen(path);
    if (length > 0 && (is_separator(path[length - 1]) || path[length - 1] == ':')) path[length - 1] = '\0';
}

const char* skip_leading_separator(const char* path) { return is_separator(path[0]) ? path + 1 : path; }

void cut_at(char* text, char c) {
    if (char* at = std::strchr(text, c)) *at = '\0';
}

// snprintf into an area; false when the text does not fit whole.
template <typename... Args>
bool format_into(char* out, size_t size, const char* format, Args... args) {
    const int length = std::snprintf(out, size, format, args...);
    return length >= 0 && static_cast<size_t>(length) < size;
}

bool copy_whole(char* out, size_t size, const char* text) { return format_into(out, size, "%s", text); }

// Reads the volume object's two host names; 0 when both were read, else the
// step (2 resource name, 3 server) that failed.
int read_host_names(NWDSContextHandle context, HostPath& host) {
    if (NDS_get_attribute(context, host.volume, "Host Resource Name", host.resource, sizeof host.resource) != 1)
        return 2;
    if (NDS_get_attribute(context, host.volume, "Host Server", host.server, sizeof host.server) != 1) return 3;
    // The server's own name is the first part of its NDS name; a name from
    // outside the context's name context comes as a full name with a leading '.'.
    if (host.server[0] == '.') std::memmove(host.server, host.server + 1, std::strlen(host.server));
    cut_at(host.server, '.');
    return 0;
}

#ifdef NDS_BUILD_ORNELL
void diag(const char* text) { nds_output_printf("%s", text); }
template <typename... Args>
void diag(const char* format, Args... args) {
    nds_output_printf(format, args...);
}
#else
template <typename... Args>
void diag(const char*, Args...) {}
#endif

#if NDS_DOS_BUILD
// The command-line builds attach inline: a new connection is authenticated,
// an existing one (0x8800) is taken as it is, anything else fails the user.
bool attach_inline(const char* server) {
    NWCONN_HANDLE connection = 0;
    const NWCCODE result = NWAttachToFileServer(server, 0, &connection);
    if (result == 0) {
        NWDSAuthenticate(connection, 0, nullptr);
        return true;
    }
    if (result == NWE_ALREADY_ATTACHED) return true;
    // The result in hexadecimal and in signed decimal, as the step reports print theirs.
    diag("NWAttachToFileServer for '%s' failed, %X / %d", server, static_cast<unsigned>(result),
         static_cast<int>(static_cast<int16_t>(result)));
    return false;
}
#endif

void report_unusable(const char* user, int code) {
#if NDS_DOS_BUILD
    if (code == NDS_HOME_VOLUME_ROOT)
        diag("Home directory of '%s' is the root of its volume", user);
    else
        diag("Home directory of '%s' does not fit the path areas", user);
#else
    if (code == NDS_HOME_VOLUME_ROOT)
        nds_report_error(static_cast<int16_t>(code), "Home directory of '%s' is the root of its volume", user);
    else
        nds_report_error(static_cast<int16_t>(code), "Home directory of '%s' does not fit the path areas", user);
#endif
}

}  // namespace

int nds_get_home_directory(NWDSContextHandle context, const char* user, char* unc_path, size_t unc_size,
                           char* volume_path, size_t volume_size, char* server_name, size_t server_size,
                           int attach) {
    HostPath host;
    if (NDS_get_path(context, user, "Home Directory", nullptr, host.path, sizeof host.path, host.volume,
                     sizeof host.volume) != 1) {
        diag("NDS failed getting \"Home Directory\" attribute");
        return NDS_HOME_NO_HOME_DIRECTORY;
    }
    switch (read_host_names(context, host)) {
    case 2:
        diag("NDS failed getting \"Host Resource Name\" attribute");
        return NDS_HOME_NO_RESOURCE_NAME;
    case 3:
        diag("NDS failed getting \"Host Server\" attribute");
        return NDS_HOME_NO_HOST_SERVER;
    default:
        break;
    }

    // From here on the outputs are empty unless every form is built whole.
    // An area too small even for the empty text takes nothing.
    if (volume_path != nullptr && volume_size == 0) volume_path = nullptr;
    if (server_name != nullptr && server_size == 0) server_name = nullptr;
    if (unc_size > 0) unc_path[0] = '\0';
    if (volume_path != nullptr) volume_path[0] = '\0';
    if (server_name != nullptr) server_name[0] = '\0';

    if (attach) {
#if NDS_DOS_BUILD
        if (!attach_inline(host.server)) return 0;
#else
        nds_attach_server(host.server);  // a failure shows at the caller's connection lookup
#endif
    }

    drop_trailing_separator(host.path);
    if (host.path[0] == '\0' || (is_separator(host.path[0]) && host.path[1] == '\0')) {
        report_unusable(user, NDS_HOME_VOLUME_ROOT);
        return NDS_HOME_VOLUME_ROOT;
    }

    // Each form is built in an area as large as any value NDS hands back,
    // then handed over only when it fits the caller's area whole.
    char unc[3 * VALUE_AREA + 8];
    char netware[2 * VALUE_AREA + 2];
    if (!format_into(unc, sizeof unc, "\\\\%s\\%s\\%s", host.server, host.resource, host.path) ||
        !format_into(netware, sizeof netware, "%s:%s", host.resource, skip_leading_separator(host.path)) ||
        std::strlen(unc) >= unc_size || (volume_path != nullptr && std::strlen(netware) >= volume_size) ||
        (server_name != nullptr && std::strlen(host.server) >= server_size)) {
        report_unusable(user, NDS_HOME_TOO_LONG);
        return NDS_HOME_TOO_LONG;
    }
    text_strupr(netware);

    copy_whole(unc_path, unc_size, unc);
    if (volume_path != nullptr) copy_whole(volume_path, volume_size, netware);
    if (server_name != nullptr) copy_whole(server_name, server_size, host.server);
    return NDS_HOME_OK;
}

#if !NDS_DOS_BUILD
// The longest server name the attach calls take.
constexpr size_t ATTACH_NAME_MAX = 47;

int32_t nds_attach_server(const char* server) {
    char name[ATTACH_NAME_MAX + 1];
    const size_t length = std::strcspn(server, "/");
    if (length > ATTACH_NAME_MAX) return -1;
    std::memcpy(name, server, length);
    name[length] = '\0';

    NWCONN_HANDLE connection = 0;
    const NWCCODE result = NWAttachToFileServer(name, 0, &connection);
    if (result == NWE_ALREADY_ATTACHED) {
        if (NWGetConnectionHandle(name, 0, &connection, nullptr) != 0) return -1;
    } else if (result != 0) {
        return -1;
    }
    nds_connection = connection;
    NWDSAuthenticate(connection, 0, nullptr);  // also on an existing connection; not tested
    return connection;
}

int qz_mailbox(const char* user, char* out, size_t out_len) {
    HostPath host;
    if (NDS_get_path(nds_root_context, user, "Home Directory", nullptr, host.path, sizeof host.path, host.volume,
                     sizeof host.volume) != 1)
        return nds_report_error(-1, "qz_mailbox failed");
    if (const int step = read_host_names(nds_root_context, host); step != 0)
        return nds_report_error(static_cast<int16_t>(-step), "qz_mailbox failed");
    if (nds_attach_server(host.server) == -1) return nds_report_error(-5, "qz_mailbox failed to bind");

    drop_trailing_separator(host.path);
    const char* path = skip_leading_separator(host.path);
    // A home directory at a volume's root has no mailbox of its own.
    if (path[0] == '\0') return nds_report_error(-1, "qz_mailbox failed: home directory of '%s' is a volume root", user);
    if (out == nullptr) return 1;
    out[0] = '\0';
    char mailbox[HOME_UNC_PATH_SIZE + 8];
    if (out_len == 0 ||
        !format_into(mailbox, sizeof mailbox, "\\\\%s\\%s\\%s\\%s", host.server, host.resource, path,
                     MAILBOX_DIR_NAME) ||
        !copy_whole(out, out_len, mailbox)) {
        if (out_len > 0) out[0] = '\0';
        return nds_report_error(-4, "qz_mailbox failed: mailbox path of '%s' is too long", user);
    }
    return 1;
}

int nds_get_mailbox_path(const char* user, char* out, size_t out_len, int attach) {
    if (nds_mailbox_mode == MAILBOX_MODE_MHS) return mhs_mailbox(user, out, out_len, attach);
    return qz_mailbox(user, out, out_len);
}
#endif

int mhs_mailbox(const char* user, char* out, size_t out_len, int attach) {
#if NDS_DOS_BUILD
    auto fail = [&](int code, const char*) {
        if (code == -1) diag("Failed getting \"Mailbox ID\"");
        return code;
    };
#else
    (void)attach;  // this build always attaches
    auto fail = [](int code, const char* text) { return static_cast<int>(nds_report_error(static_cast<int16_t>(code), "%s", text)); };
#endif
    char mailbox_id[80];
    char location[VALUE_AREA];
    HostPath host;
    if (NDS_get_attribute(nds_root_context, user, "Mailbox ID", mailbox_id, sizeof mailbox_id) != 1)
        return fail(-1, "mhs_mailbox failed");
    if (NDS_get_attribute(nds_root_context, user, "Mailbox Location", location, sizeof location) != 1)
        return fail(-2, "mhs_mailbox failed");
    if (NDS_get_path(nds_root_context, location, "Messaging Database Location", nullptr, host.path, sizeof host.path,
                     host.volume, sizeof host.volume) != 1)
        return fail(-3, "mhs_mailbox failed");
    switch (read_host_names(nds_root_context, host)) {
    case 2: return fail(-4, "mhs_mailbox failed");
    case 3: return fail(-4, "mhs_mailbox failed (2)");
    default: break;
    }
#if NDS_DOS_BUILD
    if (attach) attach_inline(host.server);
#else
    if (nds_attach_server(host.server) == -1) return fail(-5, "mhs_mailbox failed");
#endif

    drop_trailing_separator(host.path);
    char mailbox[HOME_UNC_PATH_SIZE + 96];
    const bool built = host.path[0] == '\0'
                           ? format_into(mailbox, sizeof mailbox, "\\\\%s\\%s\\%s%s", host.server, host.resource,
                                         MHS_USERS_PATH, mailbox_id)
                           : format_into(mailbox, sizeof mailbox, "\\\\%s\\%s\\%s\\%s%s", host.server,
                                         host.resource, host.path, MHS_USERS_PATH, mailbox_id);
    if (out_len > 0) out[0] = '\0';
    if (!built || out_len == 0 || !copy_whole(out, out_len, mailbox)) {
        if (out_len > 0) out[0] = '\0';
        return fail(-6, "mhs_mailbox failed: mailbox path too long");
    }
    return 1;
}
