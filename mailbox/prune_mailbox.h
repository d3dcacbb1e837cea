// The prune engine: deletes, copies or moves a user's new-mail messages
// ("*.KTR") chosen by age and size, sparing those whose header shows chosen
// characteristics; a dry run reports the same decisions and changes nothing.
#pragma once

#include <cstdint>

#include "mailbox/prune_headers.h"
#include "mailbox/tree_item.h"

// Criteria bits; the exclusion bits are the MessageFlags bits (0x40 to 0x800).
inline constexpr uint32_t PRUNE_OLDER = 0x01;     // file time before the cutoff
inline constexpr uint32_t PRUNE_NEWER = 0x02;     // file time after the cutoff
inline constexpr uint32_t PRUNE_LARGER = 0x04;    // size greater than the limit
inline constexpr uint32_t PRUNE_SMALLER = 0x08;   // size less than the limit
inline constexpr uint32_t PRUNE_AND = 0x10;       // both the age and the size test (else either)
inline constexpr uint32_t PRUNE_DRY_RUN = 0x20;   // report only
inline constexpr uint32_t PRUNE_EXCLUSIONS = MSGFLAG_ALL;

// Actions.
inline constexpr int32_t PRUNE_ACTION_DELETE = 0;
inline constexpr int32_t PRUNE_ACTION_COPY = 1;
inline constexpr int32_t PRUNE_ACTION_MOVE = 2;   // copy, then delete the source

// Names tried in the destination mailbox for one message.
inline constexpr int PRUNE_MAX_NAME_TRIES = 20;

// Prunes the row's mailbox, reporting each candidate through app_print; a
// copy or move asks tree_pick_user for the destination user. 1 when the
// mailbox was scanned; 0 when nothing was done (the cutoff cannot be formed,
// a mailbox path cannot be found, the choice was cancelled, or source and
// destination are the same user), said in the pane unless it was a cancel.
int16_t prune_mailbox(const TreeItem* row, uint32_t criteria, int32_t action, int32_t days, int32_t size_limit);
