// Ornell's command line: "[-s context] [-g groupname] [-rnhfd] <username>",
// read the way the DOS program reads it (first letter after '-' or '/').
#pragma once

#include <cstdint>

// Longest context, group or user name the command line accepts.
constexpr int ORNELL_NAME_MAX = 127;

struct OrnellOptions {
    char context[ORNELL_NAME_MAX + 1];  // starting context; empty: one user
    char user[ORNELL_NAME_MAX + 1];     // the user name (ignored with a context)
    char group[ORNELL_NAME_MAX + 1];    // the rights group, "[Root]" by default
    uint16_t flags;                     // MailboxRightsFlags from -n, -h, -f
    bool recurse;                       // -r: the whole subtree of the context
    bool diagnostics;                   // -d
};

enum OrnellArgsResult {
    ORNELL_ARGS_OK = 0,
    ORNELL_ARGS_USAGE = 1,     // no arguments, or -s / -g without a value
    ORNELL_ARGS_TOO_LONG = 2,  // a name longer than ORNELL_NAME_MAX; too_long names it
};

// Fills options from argv[1..argc-1]. On ORNELL_ARGS_TOO_LONG *too_long (when
// given) points at the offending argument.
OrnellArgsResult ornell_parse_args(int argc, const char* const* argv, OrnellOptions* options,
                                   const char** too_long = nullptr);
