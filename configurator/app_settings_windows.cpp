// Reading and writing BRASKO.INI through the private profile calls. A save
// writes the keys into a copy beside the file, which then replaces the file
// whole: the profile calls rewrite the file they change on every call, so
// written in place a save killed part way would leave it cut or empty.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "configurator/app_settings_file.h"
#include "core/fsys.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"
#include "winctl/dlg_shared.h"

namespace {
constexpr DWORD kValueSize = 128;

// The key's value, "" when absent.
void read_key(const char* path, const char* key, char* out) {
    GetPrivateProfileStringA(APP_SETTINGS_SECTION, key, "", out, kValueSize, path);
}

void read_flag(const char* path, const char* key, bool* field) {
    char value[kValueSize];
    read_key(path, key, value);
    if (value[0] != '\0') *field = app_settings_yes(value);
}

void read_text(const char* path, const char* key, char* field, size_t field_size) {
    char value[kValueSize];
    read_key(path, key, value);
    if (value[0] == '\0') return;
    std::snprintf(field, field_size, "%s", value);
}

bool write_key(const char* path, const char* key, const char* value) {
    return WritePrivateProfileStringA(APP_SETTINGS_SECTION, key, value, path) != 0;
}

// A text key holds its text; an empty text removes the key, so that a value
// cleared in the options does not come back from the file at the next start
// (an absent key leaves the field at its default).
void write_text_key(const char* path, const char* key, const char* value) {
    WritePrivateProfileStringA(APP_SETTINGS_SECTION, key, value[0] != '\0' ? value : nullptr, path);
}
// Makes a work file beside path holding what path holds now (nothing when it
// does not exist), so that keys and sections the save does not write stay.
// The work file's handle is closed; false when it could not be made.
bool copy_beside(const char* path, std::string& work, int& token) {
    fsys_clear_dead_beside(path, "$BR");
    const int out = fsys_create_beside(path, "$BR", work, token);
    if (out < 0) return false;
    bool ok = true;
    const int in = dos_open(path, DOS_OPEN_READ);
    if (in >= 0) {
        char buffer[4096];
        int32_t got = 0;
        while (ok && (got = dos_read(in, buffer, sizeof buffer)) > 0)
            ok = dos_write(out, buffer, static_cast<uint32_t>(got)) == got;
        ok = ok && got == 0;
        dos_close(in);
    } else if (dos_last_error() != DOS_ERR_FILE_NOT_FOUND) {
        ok = false;
    }
    ok = dos_close(out) == 0 && ok;
    if (!ok) {
        dos_unlink(work.c_str());
        dos_temp_forget(token);
    }
    return ok;
}

// Writes the settings into the profile file at path; false when the first
// key cannot be written.
bool write_settings(const char* path) {
    const char* yes_no[2] = {"N", "Y"};
    if (!write_key(path, "Use LDAP Synonyms", yes_no[app_settings.ldap_synonyms ? 1 : 0])) return false;
    write_key(path, "Use LDS", yes_no[app_settings.use_lds ? 1 : 0]);
    write_key(path, "Recurse contexts", yes_no[app_settings.recurse_contexts ? 1 : 0]);
    write_text_key(path, "Rights group", app_settings.rights_group);
    write_text_key(path, "LDS queue directory", app_settings.lds_queue_directory);
    char value[96];
    std::snprintf(value, sizeof value, "%ld", static_cast<long>(app_settings.rights_flags));
    write_key(path, "Rights flags", value);
    if (dlg_main_window != nullptr) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        if (GetWindowPlacement(dlg_main_window, &wp)) {
            std::snprintf(value, sizeof value, "%u %u %d %d %d %d %d %d %d %d", wp.flags, wp.showCmd,
                          static_cast<int>(wp.ptMinPosition.x), static_cast<int>(wp.ptMinPosition.y),
                          static_cast<int>(wp.ptMaxPosition.x), static_cast<int>(wp.ptMaxPosition.y),
                          static_cast<int>(wp.rcNormalPosition.left), static_cast<int>(wp.rcNormalPosition.top),
                          static_cast<int>(wp.rcNormalPosition.right), static_cast<int>(wp.rcNormalPosition.bottom));
            write_key(path, "Window state", value);
        }
    }
    std::snprintf(value, sizeof value, "%d", static_cast<int>(app_settings.message_level));
    write_key(path, "Message mode", value);
    // Writes out what the profile calls may still hold for the file.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path);
    return true;
}
}  // namespace

int16_t app_load_settings(const char* directory, WINDOWPLACEMENT* placement) {
    char path[FSYS_PATH_SIZE];
    fsys_join_path(path, directory, APP_SETTINGS_FILE, sizeof path);
    if (path[0] == '\0' || fsys_path_kind(path) != FSYS_KIND_FILE) {
        app_settings.first_run = true;
        return 0;
    }
    read_flag(path, "Use LDAP Synonyms", &app_settings.ldap_synonyms);
    read_flag(path, "Use LDS", &app_settings.use_lds);
    read_flag(path, "Recurse contexts", &app_settings.recurse_contexts);
    read_text(path, "Rights group", app_settings.rights_group, sizeof app_settings.rights_group);
    read_text(path, "LDS queue directory", app_settings.lds_queue_directory,
              sizeof app_settings.lds_queue_directory);
    char value[kValueSize];
    read_key(path, "Rights flags", value);
    if (value[0] != '\0') app_settings.rights_flags = static_cast<MailboxRightsFlags>(std::strtol(value, nullptr, 10));

    int16_t result = 0;
    if (placement != nullptr) {
        read_key(path, "Window state", value);
        if (value[0] != '\0') {
            int32_t n[APP_WINDOW_STATE_COUNT] = {};
            placement->length = sizeof *placement;
            result = app_parse_window_state(value, n);
            if (result == 1) {
                placement->flags = static_cast<UINT>(n[0]);
                placement->showCmd = static_cast<UINT>(n[1]);
                placement->ptMinPosition = POINT{n[2], n[3]};
                placement->ptMaxPosition = POINT{n[4], n[5]};
                placement->rcNormalPosition = RECT{n[6], n[7], n[8], n[9]};
            }
        }
    }
    read_key(path, "Message mode", value);
    if (value[0] != '\0') app_settings.message_level = static_cast<uint8_t>(std::strtol(value, nullptr, 10));
    return result;
}

int16_t app_save_settings(const char* directory) {
    char path[FSYS_PATH_SIZE];
    fsys_join_path(path, directory, APP_SETTINGS_FILE, sizeof path);
    if (path[0] == '\0') return 0;
    std::string work;
    int token = -1;
    if (!copy_beside(path, work, token)) return 0;
    if (write_settings(work.c_str()) && dos_replace(work.c_str(), path) == 0) {
        dos_temp_forget(token);
        return 1;
    }
    dos_unlink(work.c_str());
    dos_temp_forget(token);
    return 0;
}
