// Ornell's command-line reader (see ornell_cmdline.h).
#include "tools/ornell_cmdline.h"

#include <cctype>
#include <cstring>

#include "mailbox/mbox_constants.h"

namespace {

bool copy_name(char* out, const char* value) {
    size_t length = std::strlen(value);
    if (length > static_cast<size_t>(ORNELL_NAME_MAX)) return false;
    std::memcpy(out, value, length + 1);
    return true;
}

}  // namespace

OrnellArgsResult ornell_parse_args(int argc, const char* const* argv, OrnellOptions* options,
                                   const char** too_long) {
    std::memset(options, 0, sizeof *options);
    copy_name(options->group, DEFAULT_RIGHTS_GROUP);
    if (argc < 2) return ORNELL_ARGS_USAGE;

    int i = 1;
    while (i < argc) {
        const char* arg = argv[i];
        char* target = nullptr;
        if (arg[0] == '-' || arg[0] == '/') {
            // Only the letter after the mark counts: "-rd" is "-r".
            switch (std::tolower(static_cast<unsigned char>(arg[1]))) {
            case 's': target = options->context; break;
            case 'g': target = options->group; break;
            case 'r': options->recurse = true; i += 1; continue;
            case 'n': options->flags |= MBOX_NO_TRUSTEE_RIGHTS; i += 1; continue;
            case 'h': options->flags |= MBOX_NO_HOME_DIRECTORY_ACL; i += 1; continue;
            case 'f': options->flags |= MBOX_NO_FULL_NAME_ACL; i += 1; continue;
            case 'd': options->diagnostics = true; i += 1; continue;
            default: i += 2; continue;  // unknown option: its neighbour is passed over
            }
            // -s and -g take the next argument; without one there is nothing
            // to read, so the command line is shown how it should look.
            if (i + 1 >= argc) return ORNELL_ARGS_USAGE;
            if (!copy_name(target, argv[i + 1])) {
                if (too_long) *too_long = argv[i + 1];
                return ORNELL_ARGS_TOO_LONG;
            }
            i += 2;
            continue;
        }
        // The user name; the argument after it is passed over, as the DOS
        // program always did ("ORNELL JOE -d" makes JOE without diagnostics).
        if (!copy_name(options->user, arg)) {
            if (too_long) *too_long = arg;
            return ORNELL_ARGS_TOO_LONG;
        }
        i += 2;
    }
    return ORNELL_ARGS_OK;
}
