// The mailbox maker (see mbox_maker.h). Compiled twice: without a definition
// for the configurator, with MBOX_BUILD_ORNELL for Ornell. The step lines and
// report codes are the ones administrators and scripts know; keep them.
#include "mailbox/mbox_maker.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/fsys.h"
#include "core/nds_attr.h"
#include "core/nds_home.h"
#include "core/nds_search.h"
#include "core/nds_setup.h"
#include "mailbox/mbox_report.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"

#ifndef MBOX_BUILD_ORNELL
#include "mailbox/program_supply.h"
#endif

namespace {

// One progress line through the program's output.
void mbox_print(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

void mbox_print(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
#ifdef MBOX_BUILD_ORNELL
    std::fputs(line, stdout);
#else
    app_print("%s", line);
#endif
}

// Ornell keeps the result of every NetWare call for its diagnostics.
template <class Result>
Result noted(Result result) {
#ifdef MBOX_BUILD_ORNELL
    nds_last_error = static_cast<int16_t>(result);
#endif
    return result;
}

// Is there a file or directory of this name? Ornell asks the DOS access
// test; the configurator asks for the path's kind.
bool mbox_name_exists(const char* path) {
#ifdef MBOX_BUILD_ORNELL
    DosFileInfo info;
    return dos_stat(path, &info) == 0;
#else
    return fsys_path_kind(path) != FSYS_KIND_MISSING;
#endif
}

#ifndef MBOX_BUILD_ORNELL
bool mbox_is_file(const char* path) { return fsys_path_kind(path) == FSYS_KIND_FILE; }
#endif

// Makes the mailbox directory: 1 made, 0 there already, -1 failed. Two runs
// over one container may make the same mailbox at once: a make that fails
// because the other run made the directory since the look finds it there.
// A file of that name is no mailbox directory.
int mbox_make_dir(const char* path) {
    if (mbox_name_exists(path)) return 0;
    if (dos_mkdir(path) == 0) return 1;
#ifdef MBOX_BUILD_ORNELL
    DosFileInfo info;
    const bool made_meanwhile = dos_stat(path, &info) == 0 && (info.attrib & DOS_ATTR_DIRECTORY) != 0;
#else
    const bool made_meanwhile = fsys_path_kind(path) == FSYS_KIND_DIRECTORY;
#endif
    return made_meanwhile ? 0 : -1;
}

// dir without one trailing '\' or '/', then sep and name, into an area of
// MBOX_PATH_SIZE bytes. False when it does not fit.
bool mbox_join(char* out, const char* dir, char sep, const char* name) {
    size_t dir_length = std::strlen(dir);
    if (dir_length > 0 && (dir[dir_length - 1] == '\\' || dir[dir_length - 1] == '/')) --dir_length;
    int written = std::snprintf(out, MBOX_PATH_SIZE, "%.*s%c%s", static_cast<int>(dir_length), dir, sep, name);
    return written > 0 && written < MBOX_PATH_SIZE;
}

bool mbox_append(char* path, char sep, const char* name) {
    size_t length = std::strlen(path);
    int written = std::snprintf(path + length, MBOX_PATH_SIZE - length, "%c%s", sep, name);
    return written > 0 && static_cast<size_t>(written) < MBOX_PATH_SIZE - length;
}

// One ACL value on the user object: protected attribute, subject trustee.
struct AclStep {
    const char* attribute;      // protected attribute
    uint32_t privileges;        // MBOX_ACL_READ or MBOX_ACL_COMPARE_READ
    int16_t first_code;         // report code of NWDSAllocBuf; the rest follow
    const char* init_label;     // the NWDSInitBuf label as the reports have always shown it
    const char* error_name;     // name in the error line
    const char* added_line;     // the success line
};

int mbox_add_acl(NWDSContextHandle context, const char* user, const char* trustee, const AclStep& step) {
    Buf_T* buffer = nullptr;
    if (noted(NWDSAllocBuf(NDS_BUFFER_SIZE, &buffer)) != 0) {
        mbox_report_failure(step.first_code, "NWDSAllocBuf");
        return -1;
    }
    if (noted(NWDSInitBuf(context, DSV_MODIFY_ENTRY, buffer)) != 0) {
        NWDSFreeBuf(buffer);
        mbox_report_failure(static_cast<int16_t>(step.first_code + 1), step.init_label);
        return -2;
    }
    Object_ACL_T acl{};
    acl.protectedAttrName = const_cast<char*>(step.attribute);
    acl.subjectName = const_cast<char*>(trustee);
    acl.privileges = step.privileges;
    nint32 iteration = -1;

    static const char* const labels[] = {"NWDSPutChange", "NWDSPutChange", "NWDSPutAttrVal", "NWDSModifyObject"};
    int failed = 0;
    if (noted(NWDSPutChange(context, buffer, DS_ADD_ATTRIBUTE, "ACL")) != 0) failed = 1;
    else if (noted(NWDSPutChange(context, buffer, DS_ADD_VALUE, "ACL")) != 0) failed = 2;
    else if (noted(NWDSPutAttrVal(context, buffer, SYN_OBJECT_ACL, &acl)) != 0) failed = 3;
    else if (noted(NWDSModifyObject(context, user, &iteration, 0, buffer)) != 0) failed = 4;
    if (failed != 0) {
        mbox_report_failure(static_cast<int16_t>(step.first_code + 1 + failed), labels[failed - 1]);
        mbox_print("  - Error %d defining '%s' ACL%s.\n", failed, step.error_name,
                   failed == 4 ? " (ACL probably already exists)" : "");
        NWDSFreeBuf(buffer);
        return 0;
    }
    mbox_print(step.added_line, trustee);
    NWDSCloseIteration(context, iteration, DSV_MODIFY_ENTRY);
    NWDSFreeBuf(buffer);
    return 1;
}

// The trustee's mask on a path, or -1 when it holds none there or the
// trustees cannot be read.
int32_t mbox_trustee_rights(NWCONN_HANDLE connection, const char* path, nuint32 id) {
    nuint32 iteration = 0;
    nuint16 count = 0;
    TRUSTEE_INFO trustees[NW_TRUSTEES_PER_SCAN];
    while (noted(NWScanForTrustees(connection, 0, path, &iteration, &count, trustees)) == 0 && count > 0) {
        for (nuint16 i = 0; i < count && i < NW_TRUSTEES_PER_SCAN; ++i)
            if (trustees[i].objectID == id) return trustees[i].objectRights;
    }
    return -1;
}

// The mask to grant a trustee on the extended-features file: [RF]; on a file
// that was there already, what the trustee holds with [RF] added, or 0 when
// it holds [RF] already, so that a rerun mends a file whose grants a failed
// or killed run left out and changes nothing else. Unreadable trustees get
// the plain grant.
nuint16 mbox_xf_grant_mask(NWCONN_HANDLE connection, const char* path, nuint32 id, bool existing) {
    if (!existing) return MBOX_XF_RIGHTS;
    const int32_t held = mbox_trustee_rights(connection, path, id);
    if (held < 0) return MBOX_XF_RIGHTS;
    if ((held & MBOX_XF_RIGHTS) == MBOX_XF_RIGHTS) return 0;
    return static_cast<nuint16>(held | MBOX_XF_RIGHTS);
}

// Why a user gets no mailbox: a missing home directory as it always was; a
// path too long for the areas, or a volume's root, said as such.
const char* mbox_no_home_line(int resolved) {
    switch (resolved) {
    case NDS_HOME_TOO_LONG: return "  - Home directory path too long for a mailbox.\n";
    case NDS_HOME_VOLUME_ROOT: return "  - Home directory is the root of a volume; no mailbox made there.\n";
    default: return "  - No home directory defined.\n";
    }
}

}  // namespace

int mbox_add_home_directory_acl(NWDSContextHandle context, const char* user, const char* trustee) {
    static const AclStep step{"Home Directory", MBOX_ACL_READ, 1, "NWDSInitBuf", "Home directory",
                              "  * Added [Read] ACL on 'Home directory' for '%s'\n"};
    return mbox_add_acl(context, user, trustee, step);
}

int mbox_add_full_name_acl(NWDSContextHandle context, const char* user, const char* trustee) {
    static const AclStep step{"Full Name", MBOX_ACL_COMPARE_READ, 7, "NSDSInitBuf", "Full name",
                              "  * Added [Read] ACL on 'Full name' for '%s'\n"};
    return mbox_add_acl(context, user, trustee, step);
}

int mbox_create_xf_file(const char* target_path, const char* template_path) {
    // The copy is written beside the target and takes its name only whole,
    // so a killed copy never leaves a cut QZXF.INI for the next run to keep;
    // the work files of such copies go first.
    fsys_clear_dead_beside(target_path, "$XF");
    std::string work;
    int token = -1;
    const int out = fsys_create_beside(target_path, "$XF", work, token);
    if (out < 0) {
        mbox_print("  - Warning; failed creating QZXF.INI for user.\n");
        return 0;
    }
    // A missing template leaves an empty file: the client reads its defaults.
    // The template is read and written as DOS text.
    std::string text;
    if (FILE* source = dos_fopen(template_path, "rt")) {
        char line[180];
        while (std::fgets(line, sizeof line, source)) {
            for (const char* c = line; *c; ++c) {
                if (*c == '\n') text += '\r';
                text += *c;
            }
        }
        std::fclose(source);
    }
    bool ok = dos_write(out, text.data(), static_cast<uint32_t>(text.size())) == static_cast<int32_t>(text.size()) &&
              dos_commit(out) == 0;
    ok = dos_close(out) == 0 && ok;
    if (ok && dos_replace(work.c_str(), target_path) == 0) {
        dos_temp_forget(token);
        return 1;
    }
    dos_unlink(work.c_str());
    dos_temp_forget(token);
    mbox_print("  - Warning; failed creating QZXF.INI for user.\n");
    return 0;
}

int mbox_make_mailbox(NWDSContextHandle context, const char* user, const char* unc_path,
                      const char* volume_path, const char* server_name, const char* trustee,
                      MailboxRightsFlags flags) {
    // A home directory at the root of a volume has no paths: without this
    // check the mailbox would land on the workstation's own drive.
    if (unc_path[0] == '\0' || volume_path[0] == '\0') {
        mbox_print("  - No home directory defined.\n");
        return 0;
    }
    // Step 1: both paths, checked up front for the file name added later, so
    // that a path that does not fit fails before anything is made.
    char dos_path[MBOX_PATH_SIZE];
    char netware_path[MBOX_PATH_SIZE];
    char probe[MBOX_PATH_SIZE];
    if (!mbox_join(dos_path, unc_path, '\\', MAILBOX_DIR_NAME) ||
        !mbox_join(netware_path, volume_path, '/', MAILBOX_DIR_NAME) ||
        !mbox_join(probe, dos_path, '\\', XF_FILE_NAME) || !mbox_join(probe, netware_path, '/', XF_FILE_NAME)) {
        mbox_print("  - Home directory path too long for a mailbox.\n");
        return 0;
    }

    // Step 2: the mailbox directory.
    const int made = mbox_make_dir(dos_path);
    if (made == 0) {
        mbox_print("  * Mailbox directory already exists\n");
    } else if (made == 1) {
        mbox_print("  * Mailbox directory created\n");
    } else {
        mbox_print("  - Failed creating mailbox directory\n");
        return 0;
    }

    // Step 3: the connection that resolving the home directory attached.
    NWCONN_HANDLE connection = 0;
    if (noted(NWGetConnectionHandle(server_name, 0, &connection, nullptr)) != 0) {
        mbox_report_failure(13, "NWGetConnectionHandle");
        return 0;
    }
    // Step 4: the trustee's object ID on that server.
    nuint32 trustee_id = 0;
    if (noted(NWDSMapNameToID(context, connection, trustee, &trustee_id)) != 0) {
        mbox_report_failure(14, "NWDSMapNameToID");
        mbox_print("  - Failed getting User ID\n");
        return 0;
    }
    // Step 5: [C] for the trustee on the mailbox directory.
    if (!(flags & MBOX_NO_TRUSTEE_RIGHTS)) {
        if (noted(NWAddTrusteeToDirectory(connection, 0, netware_path, trustee_id, MBOX_DIR_RIGHTS)) != 0) {
            mbox_report_failure(15, "NWAddTrusteeToDirectory");
            mbox_print("  - Failed adding trustee rights\n");
            return 0;
        }
        mbox_print("  * Granted [C] rights to '%s'\n", trustee);
    }
    // Steps 6 and 7: the ACLs only print; an existing value is no failure.
    if (!(flags & MBOX_NO_HOME_DIRECTORY_ACL)) mbox_add_home_directory_acl(context, user, trustee);
    if (!(flags & MBOX_NO_FULL_NAME_ACL)) mbox_add_full_name_acl(context, user, trustee);

    // Steps 8 and 9: the extended-features file. Ornell keeps an existing
    // file's text and grants only the file rights missing from it; the
    // configurator grants them again.
    mbox_append(dos_path, '\\', XF_FILE_NAME);
    mbox_append(netware_path, '/', XF_FILE_NAME);
    bool existing = false;
#ifdef MBOX_BUILD_ORNELL
    if (mbox_name_exists(dos_path)) {
        mbox_print("  - Warning: user already has a QZXF.INI file.\n");
        existing = true;
    } else
#else
    if (mbox_is_file(dos_path)) {
        mbox_print("  - User's QZXF.INI file exists - updating rights.\n");
    } else
#endif
    if (!mbox_create_xf_file(dos_path, XF_TEMPLATE_NAME)) {
        // The file holds optional features: the mailbox works without it.
        return 1;
    }

    // Step 10: [RF] for the trustee on the file.
    const nuint16 trustee_mask =
        (flags & MBOX_NO_TRUSTEE_RIGHTS) ? 0 : mbox_xf_grant_mask(connection, netware_path, trustee_id, existing);
    if (trustee_mask != 0) {
        if (noted(NWAddTrustee(connection, 0, netware_path, trustee_id, trustee_mask)) != 0) {
            mbox_report_failure(16, "NWAddTrustee");
            mbox_print("  - Failed adding trustee rights for QZXF.INI.\n");
            return 0;
        }
        mbox_print("  * Added [RF] rights for %s to QZXF.INI.\n", trustee);
    }
    // Steps 11 and 12: [RF] for the user, never skipped.
    nuint32 user_id = 0;
    if (noted(NWDSMapNameToID(context, connection, user, &user_id)) != 0) {
        mbox_report_failure(17, "NWDSMapNameToID");
        mbox_print("  - Failed getting NDS user ID for user.\n");
        return 0;
    }
    const nuint16 user_mask = mbox_xf_grant_mask(connection, netware_path, user_id, existing);
    if (user_mask == 0) return 1;
    if (noted(NWAddTrustee(connection, 0, netware_path, user_id, user_mask)) != 0) {
        mbox_report_failure(18, "NWAddTrustee");
        mbox_print("  - Failed changing user rights for QZXF.INI.\n");
        return 0;
    }
    mbox_print("  * Changed user rights for QZXF.INI to [RF].\n");
    return 1;
}

int mbox_make_for_user(const char* user, const char* trustee, MailboxRightsFlags flags) {
    NWDSContextHandle context =
        (std::strchr(user, '.') || std::strchr(user, '=')) ? nds_root_context : nds_default_context;
#ifdef MBOX_BUILD_ORNELL
    char name_context[MAX_DN_CHARS + 1] = "";
    if (NWDSGetContext(context, DCK_NAME_CONTEXT, name_context) != 0) name_context[0] = '\0';
    mbox_print("User %s in context '%s':\n", user, name_context);
    const char* complete_line = "  Mailbox created and ready for use.\n";
    const char* incomplete_line = "  Mailbox not complete.\n";
#else
    mbox_print("Creating mailbox for user '%s'\n", user);
    const char* complete_line = "OK - mailbox is ready for use.\n";
    const char* incomplete_line = "Failed - mailbox not complete.\n";
#endif
    HomeDirectoryPaths home{};
    int resolved = nds_get_home_directory(context, user, home.unc_path, sizeof home.unc_path, home.volume_path,
                                          sizeof home.volume_path, home.server_name, sizeof home.server_name, 1);
    if (resolved < 1 || home.unc_path[0] == '\0') {
        mbox_print("%s", mbox_no_home_line(resolved));
#ifndef MBOX_BUILD_ORNELL
        mbox_print("%s", incomplete_line);
#endif
        return 0;
    }
    int complete =
        mbox_make_mailbox(context, user, home.unc_path, home.volume_path, home.server_name, trustee, flags);
    mbox_print("%s", complete == 1 ? complete_line : incomplete_line);
    return complete;
}

#ifndef MBOX_BUILD_ORNELL
int mbox_make_for_item(const TreeItem* item, MailboxRightsFlags flags) {
    const char* trustee = app_settings.rights_group;
    if (item->object_class != TREE_CLASS_OU && item->object_class != TREE_CLASS_ORG)
        return mbox_make_for_user(item->full_name, trustee, flags);

    // A container: its users one level down, or its whole subtree. A name
    // longer than the 127 characters the search base holds is refused, not
    // cut into the name of another container.
    if (std::strlen(item->full_name) > MBOX_PATH_SIZE - 1) {
        mbox_print("Container name too long: '%s'\n", item->full_name);
        return 0;
    }
    char base[sizeof item->full_name + 1];
    std::snprintf(base, sizeof base, "%s%s", app_settings.recurse_contexts ? "" : "/", item->full_name);
    int count = 0;
    NdsSearch* search = nullptr;
    char name[256];
    int found = nds_search_begin("\\aobject class=user", &search, name, sizeof name, base);
    while (found == NDS_SEARCH_FOUND) {
        count += mbox_make_for_user(name, trustee, flags);
        found = nds_search_next(&search, name, sizeof name);
    }
    nds_search_end(&search);
    // A failure inside the search would otherwise look like its end.
    if (found != NDS_SEARCH_DONE) mbox_print("NDS search of '%s' failed; not every user was reached.\n", item->full_name);
    return count;
}
#endif
