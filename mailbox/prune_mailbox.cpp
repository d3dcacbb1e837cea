// The prune engine (see prune_mailbox.h). Every quoted text is the report's
// fixed wording; texts without a line end continue the current line.
#include "mailbox/prune_mailbox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/fsys.h"
#include "core/txt_dates.h"
#include "core/txt_strings.h"
#include "mailbox/mail_files.h"
#include "mailbox/mail_missing.h"
#include "mailbox/program_supply.h"
#include "platform/dos/dos.h"

namespace {

// Mailbox path areas: 127 characters and the NUL.
constexpr uint16_t PRUNE_PATH_SIZE = 128;

// The mailbox path of a user: false when it cannot be found or is empty,
// with the code of the failure in code.
bool mailbox_of(const TreeItem* row, char (&path)[PRUNE_PATH_SIZE], int* code) {
    path[0] = '\0';
    *code = tree_item_mailbox_path(row, path, PRUNE_PATH_SIZE - 1);
    return *code == 1 && path[0] != '\0';
}

void print_user(const TreeItem* row) { app_print("Pruning mailbox for \"%s\":\n", row->full_name); }

void print_head(const TreeItem* row, const char* source) {
    print_user(row);
    app_print("  Mailbox path is %s\n", source);
}

// A prune that cannot start says why, in place of its report.
void print_refusal_no_mailbox(const TreeItem* row, int code) {
    app_pane_clear();
    print_user(row);
    mail_print_no_mailbox(code);
}

bool is_candidate(uint32_t criteria, uint32_t size, uint32_t size_limit, int64_t time, int64_t cutoff) {
    const bool size_hit = ((criteria & PRUNE_LARGER) && size > size_limit) ||
                          ((criteria & PRUNE_SMALLER) && size < size_limit);
    const bool age_hit = ((criteria & PRUNE_OLDER) && time < cutoff) || ((criteria & PRUNE_NEWER) && time > cutoff);
    return (criteria & PRUNE_AND) ? size_hit && age_hit : size_hit || age_hit;
}

void print_candidate(const DosFindData& file) {
    const unsigned month = (file.wr_date >> 5) & 15;
    app_print("  File %s, %d %s %d, %d:%02d, %lu bytes: ", file.name, file.wr_date & 31,
              month >= 1 && month <= 12 ? TXT_MONTH_NAMES[month - 1] : "Jan", 1980 + ((file.wr_date >> 9) & 127),
              (file.wr_time >> 11) & 31, (file.wr_time >> 5) & 63, static_cast<unsigned long>(file.size));
}

// Copies the message into the destination under its own name when free,
// else under one of random hexadecimal names: PRUNE_MAX_NAME_TRIES names in
// all, each tested against the destination's names with one look. A dry run
// only looks for the name.
void relocate(const char* source_file, const DosFindData& file, const char* destination, FsysNameSet& taken,
              uint32_t criteria, bool move) {
    // Seeded with the time for every file, as the pruning has always done: a
    // random name also carries the tick count, so files copied within one
    // second still draw different names, and a name taken costs one look.
    std::srand(static_cast<unsigned>(dos_time_now()));
    char name[DOS_NAME_MAX];
    std::snprintf(name, sizeof name, "%s", file.name);
    for (int tries = 0; tries < PRUNE_MAX_NAME_TRIES; ++tries) {
        if (tries > 0) std::snprintf(name, sizeof name, "%s.KTR", fsys_random_name());
        char target[MAIL_FILE_PATH_SIZE];
        if (fsys_has_name(taken, name) || fsys_join_path(target, destination, name, sizeof target)[0] == '\0')
            continue;
        if (criteria & PRUNE_DRY_RUN) {
            app_print("file %s simulated.\n", move ? "move" : "copy");
            return;
        }
        const int copied = fsys_copy_new_file(target, source_file);
        if (copied == FSYS_COPY_NAME_TAKEN) {   // a message of that name arrived meanwhile
            fsys_add_name(taken, name);
            continue;
        }
        if (copied != 1) {
            app_print("** FILE COPY FAILED!\n");
            return;
        }
        fsys_add_name(taken, name);
        // A source that stays behind is said so: the message is then in both
        // mailboxes, and "moved" would not be true.
        if (move && dos_unlink(source_file) != 0) {
            app_print("file copied, ** FILE DELETE FAILED!\n");
            return;
        }
        app_print("file %s.\n", move ? "moved" : "copied");
        return;
    }
    app_print("** FILENAME COLLISION!\n");
}

void delete_file(const char* source_file, uint32_t criteria) {
    if (criteria & PRUNE_DRY_RUN) {
        app_print("file deletion simulated.\n");
        return;
    }
    app_print(dos_unlink(source_file) != 0 ? "** FILE DELETE FAILED!\n" : "deleted.\n");
}

}  // namespace

int16_t prune_mailbox(const TreeItem* row, uint32_t criteria, int32_t action, int32_t days, int32_t size_limit) {
    // The cutoff in 64 bits: any day count gives a cutoff, none overflows.
    const int64_t now = static_cast<int64_t>(dos_time_now());
    const int64_t span = static_cast<int64_t>(days) * 86400;
    if (span > now) {
        // The cutoff would lie before the clock's first second.
        app_pane_clear();
        print_user(row);
        app_print("  - %ld days back is before 1 Jan 1970, the earliest date a message can have; nothing pruned.\n",
                  static_cast<long>(days));
        return 0;
    }
    const int64_t cutoff = now - span;

    char source[PRUNE_PATH_SIZE];
    int code = 0;
    if (!mailbox_of(row, source, &code)) {
        print_refusal_no_mailbox(row, code);
        return 0;
    }
    app_pane_clear();
    print_head(row, source);

    const bool relocating = action == PRUNE_ACTION_COPY || action == PRUNE_ACTION_MOVE;
    const bool move = action == PRUNE_ACTION_MOVE;
    const bool dry_run = (criteria & PRUNE_DRY_RUN) != 0;
    char destination[PRUNE_PATH_SIZE] = "";
    if (relocating) {
        TreeItem chosen{};
        chosen.object_class = TREE_CLASS_USER;
        if (tree_pick_user(chosen.full_name, sizeof chosen.full_name) != 1) return 0;
        if (txt_compare_prefix(chosen.full_name, row->full_name, sizeof chosen.full_name) == 0) {
            app_print("Pruning error: source and destination users cannot be the same.\n");
            return 0;
        }
        if (!mailbox_of(&chosen, destination, &code)) {
            app_print("  Destination user %s:\n", chosen.full_name);
            mail_print_no_mailbox(code);
            return 0;
        }
        app_pane_clear();
        print_head(row, source);
        app_print("  Will ");
        app_print("%s", dry_run ? (move ? "simulate moving" : "simulate copying") : (move ? "move" : "copy"));
        app_print(" candidate messages to %s's mailbox\n", chosen.full_name);
        app_print("  Destination path is %s\n", destination);
    } else {
        app_print("  Will %s candidate messages.\n", dry_run ? "simulate deleting" : "delete");
    }

    // The destination's names are read once; each name tried is then one look.
    FsysNameSet taken;
    if (relocating) taken = fsys_read_names(destination);

    mail_each_file(source, "*.KTR", [&](const DosFindData& file) {
        const int32_t time = txt_dos_datetime_to_time(file.wr_date, file.wr_time);
        if (time == -1) {
            app_print("  * File %s has invalid date/time\n", file.name);
            return true;
        }
        if (!is_candidate(criteria, file.size, static_cast<uint32_t>(size_limit), time, cutoff)) return true;
        print_candidate(file);

        char source_file[MAIL_FILE_PATH_SIZE];
        fsys_join_path(source_file, source, file.name, sizeof source_file);
        MessageFlags flags = 0;
        if (criteria & PRUNE_EXCLUSIONS)
            prune_scan_headers(source_file, nullptr, 0, nullptr, 0, nullptr, 0, &flags);
        if (flags & criteria) {
            app_print("excluded.\n");
            return true;
        }
        if (relocating)
            relocate(source_file, file, destination, taken, criteria, move);
        else if (action == PRUNE_ACTION_DELETE)
            delete_file(source_file, criteria);
        return true;
    });
    return 1;
}
