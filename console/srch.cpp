// Text search in an editor's lines.
#include "console/srch.h"

#include <cstring>
#include <optional>
#include <vector>

#include "console/kbd.h"

namespace {

// The search position: the line node and the column of the next character.
ListNode* g_node = nullptr;
int16_t g_column = 0;

int16_t line_length(ListNode* node) {
    EditLine* line = edit_line(node);
    return int16_t(strnlen(edit_line_text(node), size_t(line->length < 0 ? 0 : line->length)));
}

int16_t line_number(ListNode* node) { return edit_line(node)->number; }

uint8_t fold_char(int16_t c, int16_t fold) {
    if (!fold) return uint8_t(c);
    return uint8_t(kbd_upcase(static_cast<signed char>(uint8_t(c))) & 0xFF);
}

// ---- Places in the text --------------------------------------------------
//
// The wildcard search walks the lines in place with places of its own, so
// that it can keep several (where a segment was last found, where a run
// ended) while it moves on.

struct Place {
    ListNode* node = nullptr;
    int16_t column = 0;
    int16_t length = 0;  // the line's, measured once
};

Place place_at(ListNode* node, int16_t column) { return Place{node, column, node ? line_length(node) : int16_t(0)}; }

// Characters read by the current search, for srch_steps.
uint32_t g_steps = 0;

int16_t char_at(const Place& at) {
    ++g_steps;
    if (at.node == nullptr) return 0;
    if (at.column < at.length) return uint8_t(edit_line_text(at.node)[at.column]);
    return at.node->next != nullptr ? '\n' : 0;
}

bool at_end(const Place& at) {
    return at.node == nullptr || (at.node->next == nullptr && at.column >= at.length);
}

bool step(Place& at) {
    if (at.node == nullptr) return false;
    if (at.column < at.length) {
        ++at.column;
        return true;
    }
    if (at.node->next == nullptr) return false;
    at = place_at(at.node->next, 0);
    return true;
}

bool before(const Place& a, const Place& b) {
    const int16_t la = line_number(a.node), lb = line_number(b.node);
    return la != lb ? la < lb : a.column < b.column;
}

Place end_of_text(ListNode* node) {
    while (node != nullptr && node->next != nullptr) node = node->next;
    Place at = place_at(node, 0);
    at.column = at.length;
    return at;
}

// ---- The wildcard pattern, compiled ---------------------------------------
//
// A pattern is segments joined by '*': the first is matched where the
// attempt starts, each later one where it is first found behind the one
// before, and a final '*' takes the rest of the text. A segment is a row of
// elements that each take one character of a set, or (for '+') every
// following character of the set. Each element's end moves forward when its
// start does, so taking each segment's first place is what trying every
// split of the '*' would find first, and no attempt needs to look back.

struct WildElement {
    bool run = false;  // '+': every further character of the set
    uint8_t set[SRCH_CLASS_BYTES] = {};
    // The last run measured: every character from run_from up to run_to is
    // in the set, so any start in between ends at run_to as well.
    bool measured = false;
    Place run_from, run_to;
};

struct WildSegment {
    std::vector<WildElement> elements;
    // The last search for this segment: from searched_from on, the first
    // place where it matches (found_at, ending at found_end), or none.
    bool searched = false;
    bool found = false;
    Place searched_from, found_at, found_end;
};

void set_add(uint8_t set[SRCH_CLASS_BYTES], uint8_t c) { set[c / 8] |= uint8_t(1u << (c % 8)); }

struct WildSearch {
    int16_t fold = 0;
    bool valid = true;         // false: a malformed class or a misplaced '+' never matches
    bool final_star = false;   // a '*' ends the pattern
    bool exhausted = false;    // a later segment is missing from some place on: no later attempt matches
    std::vector<WildSegment> segments;
    Place text_end;

    WildSearch(const char* pattern, int16_t fold_case, const Place& start) : fold(fold_case) {
        text_end = end_of_text(start.node);
        segments.emplace_back();
        // The set '+' repeats: none at the start and after '*' or '+'.
        bool can_repeat = false;
        uint8_t repeat[SRCH_CLASS_BYTES] = {};
        for (const char* p = pattern; *p != '\0';) {
            const uint8_t e = uint8_t(*p);
            WildElement element;
            if (e == '*') {
                while (*p == '*') ++p;
                if (*p == '\0') {
                    final_star = true;
                    break;
                }
                segments.emplace_back();
                can_repeat = false;
                continue;
            }
            if (e == '+') {
                if (!can_repeat) {
                    valid = false;
                    return;
                }
                element.run = true;
                std::memcpy(element.set, repeat, SRCH_CLASS_BYTES);
                segments.back().elements.push_back(element);
                can_repeat = false;
                ++p;
                continue;
            }
            if (e == '?') {
                std::memset(element.set, 0xFF, SRCH_CLASS_BYTES);  // '+' after it repeats the element before it
                ++p;
            } else if (e == '[') {
                ++p;
                if (!srch_parse_class(element.set, &p)) {
                    valid = false;
                    return;
                }
                ++p;  // over the ']'
            } else {
                set_add(element.set, e);
                ++p;
            }
            segments.back().elements.push_back(element);
            if (e != '?') {
                std::memcpy(repeat, element.set, SRCH_CLASS_BYTES);
                can_repeat = true;
            }
        }
    }

    bool takes(const WildElement& element, const Place& at) const {
        return srch_class_has(element.set, fold_char(char_at(at), fold)) != 0;
    }

    Place run_end(WildElement& element, const Place& from) {
        if (element.measured && !before(from, element.run_from) && !before(element.run_to, from))
            return element.run_to;
        Place at = from;
        while (!at_end(at) && takes(element, at)) step(at);
        element.measured = true;
        element.run_from = from;
        element.run_to = at;
        return at;
    }

    // The segment matched at `at`: its end, or false.
    bool match_segment(WildSegment& segment, Place at, Place& end) {
        for (WildElement& element : segment.elements) {
            if (element.run) {
                at = run_end(element, at);
                continue;
            }
            if (at_end(at) || !takes(element, at)) return false;
            step(at);
        }
        end = at;
        return true;
    }

    // The first place from `from` on where the segment matches.
    bool find_segment(WildSegment& segment, Place from, Place& end) {
        if (segment.searched && !before(from, segment.searched_from)) {
            if (!segment.found) return false;
            if (!before(segment.found_at, from)) {
                end = segment.found_end;
                return true;
            }
        }
        segment.searched = true;
        segment.searched_from = from;
        Place at = from;
        for (;;) {
            if (match_segment(segment, at, end)) {
                segment.found = true;
                segment.found_at = at;
                segment.found_end = end;
                return true;
            }
            if (!step(at)) {
                segment.found = false;
                return false;
            }
        }
    }

    // Whether the pattern matches at `start`; end is behind the match.
    bool match_at(const Place& start, Place& end) {
        if (!valid || exhausted) return false;
        Place at;
        if (!match_segment(segments[0], start, at)) return false;
        for (size_t i = 1; i < segments.size(); ++i) {
            if (!find_segment(segments[i], at, at)) {
                exhausted = true;
                return false;
            }
        }
        end = final_star ? text_end : at;
        return true;
    }
};

}  // namespace

void srch_set_position(ListNode* node, int16_t column) {
    g_node = node;
    g_column = column;
}

void srch_seek(int16_t line, int16_t column) {
    if (g_node == nullptr) return;
    while (g_node->next != nullptr && line_number(g_node) < line) g_node = g_node->next;
    while (g_node->prev != nullptr && line_number(g_node) > line) g_node = g_node->prev;
    int16_t length = line_length(g_node);
    g_column = column < 0 ? int16_t(0) : column > length ? length : column;
}

int16_t srch_cur_char() { return char_at(place_at(g_node, g_column)); }

int16_t srch_advance() {
    Place at = place_at(g_node, g_column);
    if (!step(at)) return 0;
    g_node = at.node;
    g_column = at.column;
    return 1;
}

int16_t srch_match_literal(const char* pattern, int16_t fold) {
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (fold_char(srch_cur_char(), fold) != uint8_t(*p)) return 0;
        if (!srch_advance()) return 0;
    }
    return 1;
}

int16_t srch_match_wild(const char* pattern, int16_t fold) {
    const Place start = place_at(g_node, g_column);
    WildSearch search(pattern, fold, start);
    Place end;
    if (!search.match_at(start, end)) return 0;
    g_node = end.node;
    g_column = end.column;
    return 1;
}

int16_t srch_parse_class(uint8_t set[SRCH_CLASS_BYTES], const char** pattern) {
    const char* p = *pattern;
    std::memset(set, 0, SRCH_CLASS_BYTES);
    if (*p == '^') {
        std::memset(set, 0xFF, SRCH_CLASS_BYTES);
        ++p;
    }
    while (*p != ']') {
        if (*p == '\0' || *p == '-') return 0;  // unclosed, or a range without its start
        const uint8_t first = uint8_t(*p);
        set[first / 8] ^= uint8_t(1u << (first % 8));
        if (p[1] == '-' && p[2] != '\0' && p[2] != ']') {
            const uint8_t last = uint8_t(p[2]);
            for (unsigned c = first + 1u; c <= last; ++c) set[c / 8] ^= uint8_t(1u << (c % 8));
            p += 3;
        } else {
            ++p;
        }
    }
    *pattern = p;
    return 1;
}

int16_t srch_class_has(const uint8_t set[SRCH_CLASS_BYTES], uint8_t c) { return (set[c / 8] >> (c % 8)) & 1; }

uint32_t srch_steps() { return g_steps; }

int16_t srch_find(EditRecord* editor, int16_t flags, char* pattern) {
    if (editor->current == nullptr || pattern == nullptr) return 0;
    g_steps = 0;
    edit_commit_line(editor);
    edit_set_display(editor, 0);
    if (flags & SRCH_FROM_TOP) edit_goto_top(editor);
    const int16_t fold = (flags & SRCH_IGNORE_CASE) ? 1 : 0;
    if (fold) kbd_upcase_string(pattern);
    int16_t n = int16_t(flags & SRCH_COUNT_MASK);
    if (n == 0) n = 1;
    srch_set_position(editor->current, editor->column);
    const int16_t s0 = line_number(editor->current);
    const int16_t row0 = editor->row;
    // The wildcard search keeps what it learnt from one attempt to the next,
    // so that a pattern the text cannot hold is given up after one pass.
    std::optional<WildSearch> wild;
    Place start = place_at(g_node, g_column);
    if (flags & SRCH_WILDCARDS) wild.emplace(pattern, fold, start);
    int16_t count = 0;
    for (;;) {
        Place end;
        bool matched;
        if (wild) {
            matched = wild->match_at(start, end);
        } else {
            srch_set_position(start.node, start.column);
            matched = srch_match_literal(pattern, fold) != 0;
            end = place_at(g_node, g_column);
        }
        if (matched) {
            ++count;
            if (count >= n) {
                const int16_t number = line_number(end.node);
                edit_goto_line(editor, number);
                editor->column = end.column;
                const int16_t d = int16_t(number - s0);
                editor->row = (editor->height - row0 < d) ? int16_t(editor->height - 2) : int16_t(row0 + d);
                if (flags & SRCH_MARK) {
                    editor->anchor_line = line_number(start.node);
                    editor->anchor_column = start.column;
                }
                break;
            }
        } else if (wild && wild->exhausted) {
            break;
        }
        if (!step(start)) break;
    }
    edit_set_display(editor, 1);
    return count >= n ? n : count;
}
