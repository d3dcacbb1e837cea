// Client set-up, servers and connections.
#include "platform/netware/connections.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/netware/bindery.h"
#include "platform/netware/internal.h"
#include "platform/netware/nwsim.h"

using namespace nwsim;

namespace nwsim {

namespace {

// One attached server. The handle is what callers hold; the table finds an entry by it or by the
// server's name.
struct Connection {
    std::string server;        // canonical server name
    NWCONN_HANDLE handle = 0;
    bool authenticated = false;
};

// Kept in the order of attachment. The first entry serves as the default connection, so new ones
// go at the end.
std::vector<Connection> table;
// Tells "not set up yet" from "set up, but without a default server"; an empty table alone could
// mean either.
bool started = false;

// Sets the table up on first use with the workstation's default server as handle 1, already
// authenticated. While the store is absent started stays false, so a later call tries again. Once
// the store was found the workstation record is not read again here until connections_reset, even
// if it gave no server.
std::vector<Connection>& connections() {
    if (!started && store_present()) {
        started = true;
        Json workstation;
        if (workstation_load(workstation)) {
            std::string server = server_canonical(workstation.value("default_server", ""));
            if (!server.empty()) table.push_back({server, 1, true});
        }
    }
    return table;
}

// The pointer leads into the vector, so it is good only until the table grows or is cleared. Null
// means that the server is not attached, whether or not it exists.
Connection* find_by_server(const std::string& server) {
    for (auto& c : connections())
        if (names_equal(c.server, server)) return &c;
    return nullptr;
}

Connection* find_by_handle(NWCONN_HANDLE handle) {
    for (auto& c : connections())
        if (c.handle == handle) return &c;
    return nullptr;
}

// snprintf cuts a text that is too long and still terminates it. A null target is skipped, which
// is what lets callers leave out results they do not want.
void copy_out(char* out, size_t size, const std::string& text) {
    if (!out || size == 0) return;
    std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

// Anything but a JSON object counts as no server, because the callers go on to look up members by
// name.
bool server_load(const std::string& name, Json& out) {
    if (name.empty()) return false;
    return store_read_json_cached("servers/" + store_key(name) + ".json", out) && out.is_object();
}

// Gives the name as the server's record spells it, or an empty string when there is no such
// server. The table and the results handed to callers use this spelling, not the one that was
// typed.
std::string server_canonical(const std::string& name) {
    Json server;
    return server_load(name, server) ? server.value("name", "") : "";
}

// Volume names are compared without regard to case, so this goes through the keys one by one and
// returns the key as the record has it: "sys" finds "SYS". An unknown server and an unknown volume
// both give an empty string.
std::string volume_canonical(const std::string& server, const std::string& volume) {
    Json record;
    if (!server_load(server, record) || !record.contains("volumes")) return "";
    for (auto it = record["volumes"].begin(); it != record["volumes"].end(); ++it)
        if (iequals(it.key(), volume)) return it.key();
    return "";
}

// Gives a path only for a volume that the server's record lists.
std::string volume_host_dir(const std::string& server, const std::string& volume) {
    std::string canonical = volume_canonical(server, volume);
    if (canonical.empty()) return "";
    return store_path("volumes/" + store_key(server) + "/" + store_key(canonical));
}

bool connection_valid(NWCONN_HANDLE conn) { return find_by_handle(conn) != nullptr; }

// An empty string stands for an unknown handle; the calls below test for that instead of looking
// the handle up twice.
std::string connection_server(NWCONN_HANDLE conn) {
    Connection* c = find_by_handle(conn);
    return c ? c->server : "";
}

namespace {
// Keeps client_network_ready from printing the same problem at each call; connections_reset clears
// it, so the next problem is printed again.
bool problem_said = false;
}  // namespace

bool client_network_ready() {
    std::string problem = store_network_problem();
    if (problem.empty()) return true;
    if (!problem_said) std::fprintf(stderr, "%s\n", problem.c_str());
    problem_said = true;
    return false;
}

// Forgets the attachments, so handles given out before are no longer to be used; the next use of
// the table reads the workstation record anew.
void connections_reset() {
    table.clear();
    started = false;
    problem_said = false;
}

// Takes the value of the first part of the workstation user's full name and passes it through
// name_key. A missing record, a name that does not parse and an empty one all give an empty
// string.
std::string login_name() {
    Json workstation;
    if (!workstation_load(workstation)) return "";
    Dn user;
    if (!dn_parse_full(workstation.value("user", ""), user) || user.empty()) return "";
    return name_key(user[0].value);
}

}  // namespace nwsim

// --- nwsim.h ---------------------------------------------------------------

std::string nwsim_network_dir() { return store_root(); }
bool nwsim_network_present() { return store_present(); }

std::string nwsim_volume_dir(const std::string& server, const std::string& volume) {
    if (!store_present()) return "";
    return volume_host_dir(server, volume);
}

// Splits a stored target of the form server/volume:directory. "FS1/SYS:/public/bin" gives server
// "FS1", volume "SYS" and directory "public\bin". The outputs are set after the last check, so
// they keep their values when the letter is not mapped.
bool nwsim_drive_mapping(char letter, std::string& server, std::string& volume, std::string& dir) {
    Json workstation;
    if (!store_present() || !workstation_load(workstation) || !workstation.contains("drives")) return false;
    // Drives are keyed by capital letter. The cast matters because toupper is undefined for a
    // negative char.
    std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    if (!workstation["drives"].contains(key)) return false;
    std::string target = workstation["drives"][key].get<std::string>();
    size_t slash = target.find('/');
    size_t colon = target.find(':');
    // The slash must come before the colon: in "SYS:a/b" it belongs to the directory, so there is
    // no server part and the mapping is refused.
    if (slash == std::string::npos || colon == std::string::npos || colon < slash) return false;
    server = target.substr(0, slash);
    volume = target.substr(slash + 1, colon - slash - 1);
    dir = target.substr(colon + 1);
    while (!dir.empty() && (dir[0] == '\\' || dir[0] == '/')) dir.erase(0, 1);
    for (char& c : dir)
        if (c == '/') c = '\\';
    return true;
}

// Returns the name as the workstation record has it, without checking that such a server exists;
// NWParsePath passes it through server_canonical for that.
std::string nwsim_default_server() {
    Json workstation;
    if (!store_present() || !workstation_load(workstation)) return "";
    return workstation.value("default_server", "");
}

// --- set-up ----------------------------------------------------------------

NWCCODE NWCallsInit(nptr reserved1, nptr reserved2) {
    (void)reserved1;
    (void)reserved2;
    int64_t forced = 0;
    if (fault_hit("NWCallsInit", forced)) return static_cast<NWCCODE>(forced);
    return client_network_ready() ? NWE_SUCCESS : NWE_CLIENT_NOT_LOADED;
}

LCONV* NWLlocaleconv(LCONV* lconvPtr) {
    int64_t forced = 0;
    // A forced value of 0 does not end the call: it goes on as usual, since the result is a
    // pointer and has no success code to return.
    if (fault_hit("NWLlocaleconv", forced) && forced != 0) return nullptr;
    if (!lconvPtr || !client_network_ready()) return nullptr;
    // Fields that are not set below read as zero or as empty strings.
    std::memset(lconvPtr, 0, sizeof *lconvPtr);
    std::snprintf(lconvPtr->decimal_point, sizeof lconvPtr->decimal_point, ".");
    std::snprintf(lconvPtr->thousands_sep, sizeof lconvPtr->thousands_sep, ",");
    lconvPtr->country_id = 1;
    lconvPtr->code_page = 437;
    return lconvPtr;
}

nint NWInitUnicodeTables(nint countryCode, nint codePage) {
    (void)countryCode;
    (void)codePage;
    int64_t forced = 0;
    if (fault_hit("NWInitUnicodeTables", forced)) return static_cast<nint>(forced);
    return client_network_ready() ? 0 : -1;
}

// --- connections -----------------------------------------------------------

NWCCODE NWGetDefaultConnectionID(NWCONN_HANDLE* conn) {
    int64_t forced = 0;
    if (fault_hit("NWGetDefaultConnectionID", forced)) return static_cast<NWCCODE>(forced);
    if (!conn) return NWE_NO_CONNECTION;
    if (!store_present()) return NWE_CLIENT_NOT_LOADED;
    // front() on an empty vector is undefined, and the table is empty when the workstation names
    // no known server and nothing was attached.
    if (connections().empty()) return NWE_NO_CONNECTION;
    *conn = connections().front().handle;
    return 0;
}

NWCCODE NWGetConnectionNumber(NWCONN_HANDLE conn, NWCONN_NUM* connNumber) {
    int64_t forced = 0;
    if (fault_hit("NWGetConnectionNumber", forced)) return static_cast<NWCCODE>(forced);
    if (!connection_valid(conn)) return NWE_INVALID_CONNECTION;
    // The connection number is the handle itself; no separate numbering is kept.
    if (connNumber) *connNumber = conn;
    return 0;
}

// Describes the workstation's user on the given connection; connNumber plays no part in the
// result. The object ID is looked up per server, and the result pointers may be null.
NWCCODE NWGetConnectionInformation(NWCONN_HANDLE conn, NWCONN_NUM connNumber, pnstr8 objName, pnuint16 objType,
                                   pnuint32 objID, pnuint8 loginTime) {
    (void)connNumber;
    int64_t forced = 0;
    if (fault_hit("NWGetConnectionInformation", forced)) return static_cast<NWCCODE>(forced);
    std::string server = connection_server(conn);
    if (server.empty()) return NWE_INVALID_CONNECTION;
    std::string name = login_name();
    copy_out(objName, NW_MAX_OBJECT_NAME_LEN, name);
    if (objType) *objType = OT_USER;
    // The ID is handed out with its bytes reversed, so a caller needs NWLongSwap to get back the
    // value that bindery_login_id returned.
    if (objID) *objID = NWLongSwap(bindery_login_id(server));
    if (loginTime) {
        std::time_t now = std::time(nullptr);
        std::tm parts{};
        // localtime may return null; parts then stays zeroed instead of being read through a null
        // pointer.
        if (std::tm* local = std::localtime(&now)) parts = *local;
        // Seven bytes are written, so the caller's array must hold that many. tm_year counts from
        // 1900, so 2024 is 124 and gives 24; tm_mon counts from 0, hence the 1 added below.
        loginTime[0] = static_cast<nuint8>(parts.tm_year % 100);
        loginTime[1] = static_cast<nuint8>(parts.tm_mon + 1);
        loginTime[2] = static_cast<nuint8>(parts.tm_mday);
        loginTime[3] = static_cast<nuint8>(parts.tm_hour);
        loginTime[4] = static_cast<nuint8>(parts.tm_min);
        loginTime[5] = static_cast<nuint8>(parts.tm_sec);
        loginTime[6] = static_cast<nuint8>(parts.tm_wday);
    }
    return 0;
}

NWCCODE NWGetFileServerName(NWCONN_HANDLE conn, pnstr8 serverName) {
    int64_t forced = 0;
    if (fault_hit("NWGetFileServerName", forced)) return static_cast<NWCCODE>(forced);
    std::string server = connection_server(conn);
    if (server.empty()) return NWE_INVALID_CONNECTION;
    copy_out(serverName, NW_MAX_SERVER_NAME_LEN, server);
    return 0;
}

// Adds a connection that is not yet authenticated; NWDSAuthenticate changes that. newConn is
// written only on success, so a server that is already attached leaves it alone and its handle has
// to come from NWGetConnectionHandle.
NWCCODE NWAttachToFileServer(const char* serverName, nuint16 scopeFlag, NWCONN_HANDLE* newConn) {
    (void)scopeFlag;
    int64_t forced = 0;
    if (fault_hit("NWAttachToFileServer", forced, {serverName ? serverName : ""})) return static_cast<NWCCODE>(forced);
    if (!serverName || !newConn) return NWE_SERVER_UNKNOWN;
    if (!store_present()) return NWE_CLIENT_NOT_LOADED;
    // A name of this length would leave no room for the terminator in a server name buffer.
    if (std::strlen(serverName) >= NW_MAX_SERVER_NAME_LEN) return NWE_SERVER_UNKNOWN;
    std::string server = server_canonical(serverName);
    if (server.empty()) return NWE_SERVER_UNKNOWN;
    if (find_by_server(server)) return NWE_ALREADY_ATTACHED;
    // One more than the highest handle in use: with 1 and 2 taken the new one is 3. Handles start
    // at 1, which leaves 0 free for NWParsePath to say "not attached".
    NWCONN_HANDLE handle = 1;
    for (const auto& c : connections())
        if (c.handle >= handle) handle = static_cast<NWCONN_HANDLE>(c.handle + 1);
    // May move the whole table, so a Connection pointer taken earlier must not be used after this.
    connections().push_back({server, handle, false});
    *newConn = handle;
    return 0;
}

// Finds servers that are attached already and does not attach one; an existing server without a
// connection gives the same error as an unknown one.
NWCCODE NWGetConnectionHandle(const char* serverName, nuint16 reserved1, NWCONN_HANDLE* conn, pnuint16 reserved2) {
    (void)reserved1;
    (void)reserved2;
    int64_t forced = 0;
    if (fault_hit("NWGetConnectionHandle", forced, {serverName ? serverName : ""})) return static_cast<NWCCODE>(forced);
    if (!serverName || !conn) return NWE_INVALID_CONNECTION;
    Connection* c = find_by_server(serverName);
    if (!c) return NWE_INVALID_CONNECTION;
    *conn = c->handle;
    return 0;
}

NWDSCCODE NWDSAuthenticate(NWCONN_HANDLE conn, nflag32 optionsFlag, nptr sessionKey) {
    (void)optionsFlag;
    (void)sessionKey;
    int64_t forced = 0;
    if (fault_hit("NWDSAuthenticate", forced)) return static_cast<NWDSCCODE>(forced);
    Connection* c = find_by_handle(conn);
    if (!c) return ERR_NO_CONNECTION;
    c->authenticated = true;
    return 0;
}

// Accepts "FS1/SYS:dir" with a server, "SYS:dir" on the default server and "F:dir" through a drive
// mapping. Server and volume must both exist before anything is written, so an error leaves the
// outputs alone.
NWCCODE NWParsePath(const char* path, pnstr8 serverName, NWCONN_HANDLE* conn, pnstr8 volName, pnstr8 dirPath) {
    int64_t forced = 0;
    if (fault_hit("NWParsePath", forced, {path ? path : ""})) return static_cast<NWCCODE>(forced);
    if (!path) return NWE_INVALID_PATH;
    if (!store_present()) return NWE_CLIENT_NOT_LOADED;
    std::string text(path);
    std::string server, volume, dir;
    size_t colon = text.find(':');
    if (colon == std::string::npos) return NWE_INVALID_PATH;
    std::string head = text.substr(0, colon);
    dir = text.substr(colon + 1);
    // Only the part before the colon is searched, so slashes in the directory do not count as the
    // mark of a server name.
    size_t slash = head.find_first_of("/\\");
    if (slash != std::string::npos) {
        server = head.substr(0, slash);
        volume = head.substr(slash + 1);
    } else if (head.size() == 1 && std::isalpha(static_cast<unsigned char>(head[0]))) {
        std::string mapped_dir;
        // A single letter is taken as a drive, so a volume with a one-letter name can be reached
        // only with its server in front.
        if (!nwsim_drive_mapping(head[0], server, volume, mapped_dir)) return NWE_INVALID_PATH;
        while (!dir.empty() && (dir[0] == '\\' || dir[0] == '/')) dir.erase(0, 1);
        // The rest of the path goes below the mapped directory: with F: on "public", "F:\bin"
        // gives "public\bin", and "F:" alone gives "public".
        if (!mapped_dir.empty()) dir = dir.empty() ? mapped_dir : mapped_dir + "\\" + dir;
    } else {
        server = nwsim_default_server();
        volume = head;
    }
    server = server_canonical(server);
    if (server.empty()) return NWE_SERVER_UNKNOWN;
    std::string canonical_volume = volume_canonical(server, volume);
    if (canonical_volume.empty()) return NWE_INVALID_PATH;
    for (char& c : dir)
        if (c == '/') c = '\\';
    copy_out(serverName, NW_MAX_SERVER_NAME_LEN, server);
    copy_out(volName, NW_MAX_VOLUME_NAME_LEN, canonical_volume);
    copy_out(dirPath, MAX_DN_BYTES, dir);
    // Parsing does not attach: a known server without a connection is a success with handle 0.
    if (conn) {
        Connection* c = find_by_server(server);
        *conn = c ? c->handle : 0;
    }
    return 0;
}

// Reverses the four bytes: 0x12345678 becomes 0x78563412. Applying it twice gives the first value
// back, so the same call converts both ways.
nuint32 NWLongSwap(nuint32 value) {
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
}
