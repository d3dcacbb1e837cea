// tulven: moves users of the mail client from bindery mode to NDS mode by
// copying each matching bindery user's new mail from SYS:MAIL\<object ID> on
// the default server into the KOLVA directory of the user's NDS home
// directory. It creates no directory and deletes nothing.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/fsys.h"
#include "core/nds_home.h"
#include "core/nds_setup.h"
#include "platform/dos/dos.h"
#include "platform/netware/nwclient.h"

namespace {

// Path and name areas of the DOS program: 127 characters each.
constexpr size_t TULVEN_AREA_SIZE = 128;

// out = dir, '\' and name; false (out empty) when that does not fit the area.
bool tulven_join(char* out, const char* dir, const char* name) {
    const size_t dir_length = std::strlen(dir);
    const size_t name_length = std::strlen(name);
    if (dir_length + 1 + name_length >= TULVEN_AREA_SIZE) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, dir, dir_length);
    out[dir_length] = '\\';
    std::memcpy(out + dir_length + 1, name, name_length + 1);
    return true;
}

// Files of the bindery mail directory that belong to the login, not to mail.
bool tulven_same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

bool tulven_is_login_file(const char* name) {
    return tulven_same_name(name, "LOGIN") || tulven_same_name(name, "LOGIN.OS2");
}

// The characters a DOS file name may begin with, in code order. A clash
// steps the name's first character through them.
constexpr char TULVEN_FIRST_CHARS[] = "!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~";

// The first character that follows c in the step's direction (compared as a
// signed 8-bit character, as the step itself is chosen), or 0 when the
// characters run out.
char tulven_next_first_char(char c, int step) {
    const int from = static_cast<signed char>(c);
    constexpr int count = static_cast<int>(sizeof TULVEN_FIRST_CHARS) - 1;
    if (step > 0) {
        for (int i = 0; i < count; ++i)
            if (TULVEN_FIRST_CHARS[i] > from) return TULVEN_FIRST_CHARS[i];
    } else {
        for (int i = count - 1; i >= 0; --i)
            if (TULVEN_FIRST_CHARS[i] < from) return TULVEN_FIRST_CHARS[i];
    }
    return 0;
}

// Copies one mail file under its name in upper case, or under the first free
// name its clashes step to; returns true when it was copied. taken holds the
// mailbox's names and gets the name the file is copied under.
bool tulven_copy_mail_file(const char* source_dir, const char* mailbox, FsysNameSet& taken, const char* file_name) {
    char new_name[TULVEN_AREA_SIZE];
    size_t length = std::strlen(file_name);
    if (length >= sizeof new_name) return false;
    for (size_t i = 0; i <= length; ++i)
        new_name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(file_name[i])));
    // A clash steps the first character towards the middle of the alphabet:
    // up from names at or below M, down from the others.
    const int step = static_cast<signed char>(new_name[0]) <= 'M' ? 1 : -1;

    char source[TULVEN_AREA_SIZE];
    char target[TULVEN_AREA_SIZE];
    if (!tulven_join(source, source_dir, file_name) || !tulven_join(target, mailbox, new_name)) {
        std::printf("   Warning: path too long for '%s'; not copied.\n", file_name);
        return false;
    }
    for (;;) {
        if (!fsys_has_name(taken, new_name)) {
            const int copied = fsys_copy_new_file(target, source);
            if (copied == 1) {
                fsys_add_name(taken, new_name);
                return true;
            }
            if (copied != FSYS_COPY_NAME_TAKEN) {
                std::printf("   Warning: file error copying '%s'.\n", file_name);
                return false;
            }
            fsys_add_name(taken, new_name);  // a file of that name arrived meanwhile
        }
        const char stepped = tulven_next_first_char(new_name[0], step);
        if (stepped == 0) {
            std::printf("   Warning: no free name for '%s'; not copied.\n", file_name);
            return false;
        }
        std::printf("   Warning: name clash on '%s'; name adjusted.\n", new_name);
        new_name[0] = stepped;
        tulven_join(target, mailbox, new_name);
    }
}

// The mail of one bindery user whose NDS name is known.
void tulven_migrate_user(const char* server, nuint32 object_id, const char* nds_name) {
    char unc_path[TULVEN_AREA_SIZE] = "";
    char volume_path[TULVEN_AREA_SIZE] = "";
    int resolved = nds_get_home_directory(nds_root_context, nds_name, unc_path, sizeof unc_path, volume_path,
                                          sizeof volume_path, nullptr, 0, 1);
    if (resolved == NDS_HOME_TOO_LONG) {
        std::fputs("   - NDS home directory path too long - no action taken.\n", stdout);
        return;
    }
    if (resolved != 1 || unc_path[0] == '\0') {
        std::fputs("   - Has no NDS home directory defined - no action taken.\n", stdout);
        return;
    }
    char mailbox[TULVEN_AREA_SIZE];
    if (!tulven_join(mailbox, unc_path, "KOLVA")) {
        std::fputs("   - NDS home directory path too long - no action taken.\n", stdout);
        return;
    }
    // The bindery hands IDs over high byte first; the directory is named by
    // the ID in host order.
    char source_dir[TULVEN_AREA_SIZE];
    std::snprintf(source_dir, sizeof source_dir, "\\\\%s\\SYS\\MAIL\\%lX", server,
                  static_cast<unsigned long>(NWLongSwap(object_id)));
    std::printf("   Copying mail FROM:  %s\n", source_dir);
    std::printf("   Copying mail TO:    %s\n", mailbox);

    char pattern[TULVEN_AREA_SIZE];
    tulven_join(pattern, source_dir, "*.*");
    // A copy killed before it was complete left its work file in the
    // mailbox; those of copies still running are left alone.
    fsys_clear_dead_copies(mailbox);
    // The mailbox's names are read once; each name tried is then one look.
    FsysNameSet taken = fsys_read_names(mailbox);
    int copied = 0;
    DosFindData found;
    for (int more = dos_find_first(pattern, DOS_ATTR_NORMAL, &found); more == 0; more = dos_find_next(&found)) {
        // A copy's work file holds no message of its own, at most a part of one.
        if (tulven_is_login_file(found.name) || fsys_is_copy_work_name(found.name)) continue;
        if (tulven_copy_mail_file(source_dir, mailbox, taken, found.name)) ++copied;
    }
    dos_find_close(&found);
    std::printf("   %d mail files copied.\n", copied);
}

void tulven_print_usage() {
    std::fputs(
        "\n  Usage:  TULVEN <match_string>\n\n"
        "  TULVEN migrates data for Tandril Mail users who have\n"
        "  run Tandril Mail in Bindery mode on a NetWare 4.1 server\n"
        "  when they need to shift to running in native NDS mode.\n"
        "  \"match_string\" should be an expression indicating which\n"
        "  bindery users to migrate; it may contain * and ? wildcards.\n\n"
        "  TULVEN will not work for users whose Bindery-based new mail\n"
        "  folders have been relocated from SYS:MAIL.\n\n"
        "  TULVEN must be run AFTER you run ORNELL or QZUSER.\n\n",
        stdout);
}

}  // namespace

// Carried in the program image; nothing prints it.
extern const char tulven_version[] = "VeRsIoN=1.01, TULVEN NDS mailbox migration utility for Tandril Mail";

int main(int argc, char** argv) {
    std::fputs("Tandril Mail System\n", stdout);
    std::fputs("Linux edition, running over a simulated NetWare network.\n", stdout);
    std::printf("\n%s\n", "TULVEN v1.01: Bindery to NDS mode mailbox migration utility.");

    NWCallsInit(nullptr, nullptr);  // a missing client shows as no connection
    NWCONN_HANDLE connection = 0;
    if (NWGetDefaultConnectionID(&connection) != 0) {
        std::fputs("\nERROR: Unable to retrieve default connection ID.\n", stdout);
        return 0;
    }
    char server[48] = "";
    NWGetFileServerName(connection, server);
    switch (nds_init()) {
    case 1: break;
    case -1: std::fputs("Error initializing unicode tables.\n", stdout); return 0;
    case -2: std::fputs("Error creating context.\n", stdout); return 0;
    case -3: std::fputs("Error setting or getting context.\n", stdout); return 0;
    default: std::fputs("Error initializing locale.\n", stdout); return 0;
    }
    if (argc < 2) {
        tulven_print_usage();
        return 0;
    }

    nuint32 object_id = 0xFFFFFFFF;
    char bindery_name[48];
    nuint16 object_type = 0;
    nuint8 has_properties = 0, dynamic = 0, security = 0;
    while (NWScanObject(connection, argv[1], OT_USER, &object_id, bindery_name, &object_type, &has_properties,
                        &dynamic, &security) == 0) {
        std::printf("Bindery user '%s'", bindery_name);
        char nds_name[MAX_DN_BYTES] = "";
        if (NWDSMapIDToName(nds_root_context, connection, object_id, nds_name) != 0) {
            std::fputs(" - unable to get NDS username.\n", stdout);
            continue;
        }
        if (std::strlen(nds_name) >= TULVEN_AREA_SIZE) {
            std::fputs(" - NDS username longer than 127 characters; no action taken.\n", stdout);
            continue;
        }
        std::printf(" = NDS user '%s'.\n", nds_name);
        tulven_migrate_user(server, object_id, nds_name);
    }
    return 1;
}
