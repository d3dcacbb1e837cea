// Text search in an editor's lines.
#include "viewer/srch.h"

#include <cstring>
#include <set>
#include <tuple>

#include "console/kbd.h"

namespace {

// The search position: the line node and the column of the next character.
ListNode* g_node = nullptr;
int16_t g_column = 0;

// The usable length is the smaller of the stored length and the distance to the text's NUL, and a
// negative stored length counts as 0, so a column below it indexes a real character.
int16_t line_length(ListNode* node) {
    EditLine* line = edit_line(node);
    return int16_t(strnlen(edit_line_text(node), size_t(line->length < 0 ? 0 : line->length)));
}

int16_t line_number(ListNode* node) { return edit_line(node)->number; }

// Folds text bytes only. Patterns are compared as given, so with fold on they must already be in
// upper case; srch_find sees to that before it calls a matcher.
uint8_t fold_char(int16_t c, int16_t fold) {
    if (!fold) return uint8_t(c);
    return uint8_t(kbd_upcase(static_cast<signed char>(uint8_t(c))) & 0xFF);
}

// What '+' repeats: the element before it.
struct Element {
    enum Kind { NONE, BYTE, CLASS } kind = NONE;
    uint8_t byte = 0;
    uint8_t set[SRCH_CLASS_BYTES] = {};
    bool matches(uint8_t c) const { return kind == BYTE ? c == byte : srch_class_has(set, c) != 0; }
};

// Starting points (pattern position, line, column) from which the rest of the
// pattern after a '*' is known not to match during the current match. Without
// it a pattern of many '*' retries the same points again and again, which
// takes exponential time.
std::set<std::tuple<const char*, ListNode*, int16_t>> g_failed_after_star;

// Only the last line has an end of text. At the end of any other line srch_cur_char still yields a
// line feed that a pattern element can match.
bool at_text_end() { return g_node == nullptr || (g_node->next == nullptr && g_column >= line_length(g_node)); }

int16_t match_wild(const char* p, int16_t fold, Element prev) {
    while (*p != '\0') {
        const uint8_t e = uint8_t(*p);
        if (e == '*') {
            while (*p == '*') ++p;  // a run of '*' matches as one
            if (*p == '\0') {  // the rest of the text, at once
                while (srch_advance()) {
                }
                return 1;
            }
            // The shortest stretch is tried first: the rest of the pattern is matched here, then
            // one character further on. "a*b" on "axbxb" therefore ends behind the first b.
            // Because srch_advance crosses line ends, a '*' can span several lines.
            for (;;) {
                ListNode* node = g_node;
                int16_t column = g_column;
                const auto point = std::make_tuple(p, node, column);
                if (!g_failed_after_star.count(point)) {
                    if (match_wild(p, fold, Element{})) return 1;
                    g_failed_after_star.insert(point);
                }
                // A failed attempt leaves the shared position wherever it stopped, so it is put
                // back before stepping on.
                g_node = node;
                g_column = column;
                if (!srch_advance()) return 0;
            }
        }
        // The element before has already consumed one character, so '+' means one or more. It
        // takes all it can and never gives any back: "a+ab" fails on "aaab", because the '+' eats
        // the second and third a. A '+' at the start, or right behind '*' or another '+', has
        // nothing to repeat and fails the match.
        if (e == '+') {
            if (prev.kind == Element::NONE) return 0;
            while (!at_text_end() && prev.matches(fold_char(srch_cur_char(), fold))) srch_advance();
            prev = Element{};
            ++p;
            continue;
        }
        if (at_text_end()) return 0;  // every other element needs a character
        const uint8_t c = fold_char(srch_cur_char(), fold);
        if (e == '?') {
            ++p;  // '+' after '?' repeats the element before the '?'
        } else if (e == '[') {
            Element cls;
            cls.kind = Element::CLASS;
            ++p;
            // On success p is left on the closing ']'.
            if (!srch_parse_class(cls.set, &p)) return 0;
            ++p;  // over the ']'
            if (!cls.matches(c)) return 0;
            prev = cls;
        } else {
            if (c != e) return 0;
            prev.kind = Element::BYTE;
            prev.byte = e;
            ++p;
        }
        srch_advance();
    }
    return 1;
}

}  // namespace

void srch_set_position(ListNode* node, int16_t column) {
    g_node = node;
    g_column = column;
}

// Walks from the present node, so a position must have been set before, and relies on line numbers
// rising along the list. The column is clamped to 0 up to the line length, where the length itself
// is the place of the line feed.
void srch_seek(int16_t line, int16_t column) {
    if (g_node == nullptr) return;
    while (g_node->next != nullptr && line_number(g_node) < line) g_node = g_node->next;
    while (g_node->prev != nullptr && line_number(g_node) > line) g_node = g_node->prev;
    int16_t length = line_length(g_node);
    g_column = column < 0 ? int16_t(0) : column > length ? length : column;
}

int16_t srch_cur_char() {
    if (g_node == nullptr) return 0;
    if (g_column < line_length(g_node)) return uint8_t(edit_line_text(g_node)[g_column]);
    return g_node->next != nullptr ? '\n' : 0;
}

int16_t srch_advance() {
    if (g_node == nullptr) return 0;
    if (g_column < line_length(g_node)) {
        ++g_column;
        return 1;
    }
    if (g_node->next == nullptr) return 0;
    g_node = g_node->next;
    g_column = 0;
    return 1;
}

// On success the position is just behind the match; on failure it stays where the comparison
// stopped, so the caller must restore it. An empty pattern matches at once.
int16_t srch_match_literal(const char* pattern, int16_t fold) {
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (fold_char(srch_cur_char(), fold) != uint8_t(*p)) return 0;
        if (!srch_advance()) return 0;
    }
    return 1;
}

int16_t srch_match_wild(const char* pattern, int16_t fold) {
    // The remembered points hold pattern and node addresses, and were found under one fold
    // setting, so they are valid for a single call only.
    g_failed_after_star.clear();
    int16_t matched = match_wild(pattern, fold, Element{});
    g_failed_after_star.clear();
    return matched;
}

// Advances *pattern to the ']' only on success. "[]" gives an empty set, and "[^]" one that holds
// every byte.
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
        // Flipping the bit serves both forms: it sets a bit in the zeroed set and clears it in the
        // filled one of '^'. For 'a' (97) this is byte 12, bit 1.
        set[first / 8] ^= uint8_t(1u << (first % 8));
        if (p[1] == '-' && p[2] != '\0' && p[2] != ']') {
            const uint8_t last = uint8_t(p[2]);
            // The first character is flipped already, so the range goes on behind it: "a-c" flips
            // 98 and 99 here. The unsigned counter lets a range ending at 255 stop instead of
            // wrapping.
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

int16_t srch_find(EditRecord* editor, int16_t flags, char* pattern) {
    if (editor->current == nullptr || pattern == nullptr) return 0;
    // The matchers read the text of the line nodes, so the line being edited is committed first.
    edit_commit_line(editor);
    edit_set_display(editor, 0);
    if (flags & SRCH_FROM_TOP) edit_goto_top(editor);
    const int16_t fold = (flags & SRCH_IGNORE_CASE) ? 1 : 0;
    auto matcher = (flags & SRCH_WILDCARDS) ? srch_match_wild : srch_match_literal;
    // Changes the caller's pattern buffer in place.
    if (fold) kbd_upcase_string(pattern);
    int16_t n = int16_t(flags & SRCH_COUNT_MASK);
    if (n == 0) n = 1;
    srch_set_position(editor->current, editor->column);
    const int16_t s0 = line_number(editor->current);
    const int16_t row0 = editor->row;
    int16_t count = 0;
    for (;;) {
        ListNode* start_node = g_node;
        const int16_t start_column = g_column;
        if (matcher(pattern, fold)) {
            ++count;
            if (count >= n) {
                const int16_t column = g_column;
                const int16_t number = line_number(g_node);
                edit_goto_line(editor, number);
                editor->column = column;
                // The search only moves forward, so d is not negative. With height 20 and row 5, a
                // hit 8 lines down gives row 13, and one 30 lines down gives row 18.
                const int16_t d = int16_t(number - s0);
                editor->row = (editor->height - row0 < d) ? int16_t(editor->height - 2) : int16_t(row0 + d);
                if (flags & SRCH_MARK) {
                    editor->anchor_line = line_number(start_node);
                    editor->anchor_column = start_column;
                }
                break;
            }
        }
        // Each try restarts one character behind the previous start, not behind the match, so
        // overlapping hits count: "aa" occurs twice in "aaa".
        g_node = start_node;
        g_column = start_column;
        if (!srch_advance()) break;
    }
    edit_set_display(editor, 1);
    return count >= n ? n : count;
}
