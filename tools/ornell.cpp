// ornell: makes NDS-mode mailboxes from the command line, for one user or for
// every user under a starting context. The exit code is the number of
// mailboxes completed (0 after the usage text or a set-up failure).
#include <cstdio>

#include "core/nds_attr.h"
#include "core/nds_search.h"
#include "core/nds_setup.h"
#include "mailbox/mbox_report.h"
#include "mailbox/mbox_maker.h"
#include "tools/ornell_cmdline.h"
#include "tools/ornell_diag.h"

namespace {

// The usage text as administrators know it.
void ornell_print_usage() {
    std::fputs(
        "\n  Usage:  ORNELL [-s context] [-g groupname] [-rnhfd] <username>\n"
        "    -s  - specify a starting context\n"
        "    -r  - recurse all subtree levels\n"
        "    -g  - specify group instead of [Root] for rights grants\n"
        "    -n  - do not grant trustee rights to QZXF.INI\n"
        "    -h  - do not add [Read] ACL on user's 'Home directory'\n"
        "    -f  - do not add [Read] ACL on user's 'Full Name'\n"
        "    -d  - output diagnostic information\n\n"
        "  ORNELL performs the following steps:\n\n"
        "  1: Verify that candidate users have home directories\n"
        "  2: Create a KOLVA subdirectory in each user's home directory\n"
        "  3: Grant [C] rights to [Root] or <groupname> in the KOLVA dir\n"
        "  4: Add ACLs to allow [Root] or <groupname> to read the user's\n"
        "     'Home Directory' and 'Full Name' attributes.\n"
        "  5: Create an empty extended features file (QZXF.INI) for the user.\n\n",
        stdout);
}

// The NDS routines' and the mailbox maker's diagnostic lines go where
// Ornell's own go.
void ornell_diag_output(const char* text) { ornell_diag_printf("%s", text); }

// Reports a failed NDS set-up; false when set-up succeeded.
bool ornell_setup_failed(int result) {
    switch (result) {
    case 1: return false;
    case -1: std::fputs("Error initializing unicode tables.\n", stdout); break;
    case -2: std::fputs("Error creating context.\n", stdout); break;
    case -3: std::fputs("Error setting or getting context.\n", stdout); break;
    default: std::fputs("Error initializing locale.\n", stdout); break;
    }
    return true;
}

int ornell_run(const OrnellOptions& options) {
    if (options.context[0] == '\0') return mbox_make_for_user(options.user, options.group, options.flags);

    // "/" before the context searches one level below it; without it the
    // whole subtree.
    char base[ORNELL_NAME_MAX + 2];
    std::snprintf(base, sizeof base, "%s%s", options.recurse ? "" : "/", options.context);
    int total = 0;
    NdsSearch* search = nullptr;
    char name[256];
    int found = nds_search_begin(nds_root_context, "\\aobject class=user", &search, name, sizeof name, base);
    while (found == NDS_SEARCH_FOUND) {
        total += mbox_make_for_user(name, options.group, options.flags);
        found = nds_search_next(&search, name, sizeof name);
    }
    nds_search_end(&search);
    // A failure inside the search would otherwise look like its end.
    if (found != NDS_SEARCH_DONE) std::printf("NDS search of '%s' failed; not every user was reached.\n", options.context);
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    std::fputs("Tandril Mail System\n", stdout);
    std::fputs("Linux edition, running over a simulated NetWare network.\n", stdout);
    std::printf("\n%s", "ORNELL v1.10: NDS-mode mailbox management utility for Tandril Mail.\n");

    NWCallsInit(nullptr, nullptr);  // a missing client shows in the NDS set-up
    nds_set_output(ornell_diag_output);
    mbox_set_report_output(ornell_diag_output);
    nds_set_step_report(mbox_report_failure);
    if (ornell_setup_failed(nds_init())) return 0;

    OrnellOptions options;
    const char* too_long = nullptr;
    switch (ornell_parse_args(argc, argv, &options, &too_long)) {
    case ORNELL_ARGS_OK: break;
    case ORNELL_ARGS_USAGE: ornell_print_usage(); return 0;
    case ORNELL_ARGS_TOO_LONG:
        std::printf("\n  Name longer than %d characters: %s\n", ORNELL_NAME_MAX, too_long);
        return 0;
    }
    ornell_diag_enabled = options.diagnostics;
    std::fputs("\n", stdout);
    // DOS keeps the low eight bits of the count; callers rely on that.
    return ornell_run(options) & 0xFF;
}
