// A user's NDS home directory as server name, NetWare path and UNC path,
// attaching to the server that holds it, and the UNC path of the user's mailbox.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/nds_setup.h"

// The mailbox directory under a user's home directory.
constexpr const char* MAILBOX_DIR_NAME = "KOLVA";
// MHS user mailboxes below a messaging database.
constexpr const char* MHS_USERS_PATH = "MHS\\MAIL\\USERS\\";

// Sizes of the three areas of a home directory.
constexpr size_t HOME_SERVER_NAME_SIZE = 50;
constexpr size_t HOME_VOLUME_PATH_SIZE = 128;
constexpr size_t HOME_UNC_PATH_SIZE = 256;

// A user's home directory, without a trailing separator.
struct HomeDirectoryPaths {
    char server_name[HOME_SERVER_NAME_SIZE];   // "Host Server" of the home volume, cut at its first '.'
    char volume_path[HOME_VOLUME_PATH_SIZE];   // "VOLUME:PATH", upper case
    char unc_path[HOME_UNC_PATH_SIZE];         // "\\SERVER\VOLUME\path"
};

// Results of nds_get_home_directory.
constexpr int NDS_HOME_OK = 1;
constexpr int NDS_HOME_NO_HOME_DIRECTORY = -1;   // no readable "Home Directory"
constexpr int NDS_HOME_NO_RESOURCE_NAME = -2;    // volume has no "Host Resource Name"
constexpr int NDS_HOME_NO_HOST_SERVER = -3;      // volume has no "Host Server"
constexpr int NDS_HOME_TOO_LONG = -4;            // a form does not fit its area
constexpr int NDS_HOME_VOLUME_ROOT = -5;         // the home directory is a volume's root

// Resolves the user's home directory into unc_path, volume_path (may be NULL
// outside the command-line builds) and server_name (may be NULL), each an
// area of the size given with it (HOME_UNC_PATH_SIZE, HOME_VOLUME_PATH_SIZE
// and HOME_SERVER_NAME_SIZE hold every home directory the system serves);
// with the attach flag the workstation attaches to the server. The context is
// the one the caller chose for the name. A result below 1 means the user has
// no usable home directory; then the outputs are empty or as they were, never
// partial. A form that does not fit its area whole gives NDS_HOME_TOO_LONG.
//  - The full build reports its own failures (-4, -5) through nds_report_error;
//    the attribute reader reports failed reads; a failed attach is no failure.
//  - Ornell's build writes one diagnostic line through the program's output
//    for each failure: "NDS failed getting \"Home Directory\" attribute" (and
//    "Host Resource Name", "Host Server"), "NWAttachToFileServer for '%s'
//    failed, %X / %d" (result 0), "Home directory of '%s' does not fit the path
//    areas" (-4), "Home directory of '%s' is the root of its volume" (-5).
//  - Tulven's build reports nothing.
int nds_get_home_directory(NWDSContextHandle context, const char* user, char* unc_path, size_t unc_size,
                           char* volume_path, size_t volume_size, char* server_name, size_t server_size,
                           int attach);

#if !NDS_DOS_BUILD
// Where a user's mailbox lives.
constexpr int16_t MAILBOX_MODE_STANDARD = 0;   // MAILBOX_DIR_NAME in the home directory
constexpr int16_t MAILBOX_MODE_MHS = 1;        // the user's MHS directory
extern int16_t nds_mailbox_mode;

// Attaches to the server (the name up to its first '/') and authenticates;
// returns the connection, or -1.
int32_t nds_attach_server(const char* server);

// The UNC path of the user's mailbox in the current mode: 1, else the failing
// mode routine's negative code.
int nds_get_mailbox_path(const char* user, char* out, size_t out_len, int attach);
// 1, or -1/-2/-3 as nds_get_home_directory, -4 the path does not fit, -5 the
// server does not attach. A NULL out only tests that the mailbox can be found.
int qz_mailbox(const char* user, char* out, size_t out_len);
#endif

// The MHS mailbox: 1; -1 no "Mailbox ID"; -2 no "Mailbox Location"; -3 no
// "Messaging Database Location"; -4 the volume's host names; -5 no attach;
// -6 the path does not fit.
int mhs_mailbox(const char* user, char* out, size_t out_len, int attach);
