// Find-first/next over a directory with DOS wildcards (8.3 rules) and the
// DOS attribute filter; the matches are gathered at the first call.
#include "platform/dos/dos.h"
#include "platform/dos/dos_fault.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_place.h"
#include "platform/netware/volname.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

struct FindState {
    std::vector<DosFindData> matches;
    size_t next = 0;
};

// Names compare as the server compares them.
int upper(char c) { return nwsim::volume_upper(static_cast<unsigned char>(c)); }

// One field (name or extension): '*' matches the rest of the field, '?' one
// character or nothing at the field's end, others themselves without case.
bool match_field(const std::string& pat, const std::string& name) {
    size_t j = 0;
    for (char p : pat) {
        if (p == '*') return true;
        if (p == '?') {
            if (j < name.size()) ++j;
            continue;
        }
        if (j >= name.size() || upper(p) != upper(name[j])) return false;
        ++j;
    }
    return j == name.size();
}

void split_ext(const std::string& text, std::string& base, std::string& ext) {
    size_t dot = text.find_last_of('.');
    if (dot == std::string::npos) {
        base = text;
        ext.clear();
    } else {
        base = text.substr(0, dot);
        ext = text.substr(dot + 1);
    }
}

bool less_nocase(const DosFindData& a, const DosFindData& b) {
    for (size_t i = 0;; ++i) {
        int ca = upper(a.name[i]), cb = upper(b.name[i]);
        if (ca != cb) return ca < cb;
        if (ca == 0) return std::strcmp(a.name, b.name) < 0;
    }
}

// What a listing looks for: names the program sees that match the pattern.
struct Wanted {
    std::string pattern;
    bool on_volume = false;
};

bool wanted_name(const char* host_name, const void* context) {
    const auto& wanted = *static_cast<const Wanted*>(context);
    const std::string name = doshost::dos_name_of(host_name, wanted.on_volume);
    return !wanted.pattern.empty() && name.size() < static_cast<size_t>(DOS_NAME_MAX) &&
           dos_wildcard_match(wanted.pattern.c_str(), name.c_str());
}

void copy_match(FindState* st, DosFindData* find) {
    const DosFindData& m = st->matches[st->next++];
    find->attrib = m.attrib;
    find->wr_time = m.wr_time;
    find->wr_date = m.wr_date;
    find->size = m.size;
    std::memcpy(find->name, m.name, sizeof find->name);
}

}  // namespace

bool dos_wildcard_match(const char* pattern, const char* name) {
    std::string pb, pe, nb, ne;
    split_ext(pattern, pb, pe);
    split_ext(name, nb, ne);
    return match_field(pb, nb) && match_field(pe, ne);
}

int dos_find_first(const char* pattern, unsigned attrib_mask, DosFindData* find) {
    find->state = nullptr;
    if (dos_fault_hit(DosCall::Find)) return -1;
    std::string text(pattern ? pattern : "");
    size_t cut = text.find_last_of("\\/:");
    std::string dir, name_pattern;
    if (cut == std::string::npos) {
        name_pattern = text;
    } else {
        name_pattern = text.substr(cut + 1);
        // Keep the ':' of "F:" and "SYS:", a lone root separator, and the
        // separator of a drive root "C:\" ("C:" alone is the drive's current directory).
        bool keep = text[cut] == ':' || cut == 0 || (cut == 2 && text[1] == ':');
        dir = text.substr(0, keep ? cut + 1 : cut);
    }
    doshost::Dir host_dir;
    bool on_volume = false;
    if (!dir.empty() && !doshost::resolve_dir(dir.c_str(), host_dir, on_volume)) return -1;
    // Only the names that match are looked at closer.
    std::vector<doshost::Entry> entries;
    const Wanted wanted{name_pattern, on_volume};
    if (!doshost::list_in(host_dir, entries, wanted_name, &wanted)) {
        dos_set_last_error(DOS_ERR_PATH_NOT_FOUND);
        return -1;
    }
    auto* st = new FindState;
    for (const doshost::Entry& e : entries) {
        // On a volume, links are no entries of the server's: they are not listed.
        if (on_volume && e.is_link) continue;
        if (e.is_dir && !(attrib_mask & DOS_ATTR_DIRECTORY)) continue;
        if (e.hidden && !(attrib_mask & DOS_ATTR_HIDDEN)) continue;
        DosFindData m;
        m.attrib = e.is_dir ? DOS_ATTR_DIRECTORY : DOS_ATTR_ARCHIVE;
        if (e.readonly) m.attrib |= DOS_ATTR_READONLY;
        if (e.hidden) m.attrib |= DOS_ATTR_HIDDEN;
        dos_time_to_words(e.mtime, &m.wr_date, &m.wr_time);
        m.size = e.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(e.size);
        const std::string name = doshost::dos_name_of(e.name, on_volume);
        std::memcpy(m.name, name.c_str(), name.size() + 1);
        st->matches.push_back(m);
    }
    if (st->matches.empty()) {
        delete st;
        dos_set_last_error(DOS_ERR_FILE_NOT_FOUND);
        return -1;
    }
    std::sort(st->matches.begin(), st->matches.end(), less_nocase);
    find->state = st;
    copy_match(st, find);
    return 0;
}

int dos_find_next(DosFindData* find) {
    auto* st = static_cast<FindState*>(find->state);
    if (!st || st->next >= st->matches.size()) {
        dos_find_close(find);
        dos_set_last_error(DOS_ERR_NO_MORE_FILES);
        return -1;
    }
    copy_match(st, find);
    return 0;
}

void dos_find_close(DosFindData* find) {
    delete static_cast<FindState*>(find->state);
    find->state = nullptr;
}
