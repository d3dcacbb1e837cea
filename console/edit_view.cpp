// The editor control on the screen: the update that keeps the cursor in the
// text area and redraws as little as a change needs, the full and one-line
// redraws with the marked block, cursor moves, and Shift marking.
#include <algorithm>
#include <cstring>

#include "console/edit_record.h"
#include "console/vid.h"
#include "console/win.h"
#include "platform/pcbios/bios.h"

namespace {

// The buffer, not the node's length field, is the truth for the current line: typing changes it
// before any commit. The bounded scan keeps the result within EDIT_LINE_MAX.
int16_t buffer_length(const EditRecord* rec) { return static_cast<int16_t>(strnlen(rec->buffer, EDIT_LINE_MAX)); }

// Numbers are only as fresh as the last edit_renumber, so adding or removing a line must be
// followed by one before they are compared.
int16_t number_of(const ListNode* node) { return edit_line(const_cast<ListNode*>(node))->number; }

bool has_block(const EditRecord* rec) { return rec->anchor_line != 0; }

// The current node's text into the edit buffer, the column kept inside it.
void fetch_line(EditRecord* rec, ListNode* node) {
    // The old buffer text is overwritten without being stored, so callers commit first. They also
    // set or clamp the column afterwards.
    rec->current = node;
    const char* text = edit_line_text(node);
    std::size_t n = strnlen(text, EDIT_LINE_MAX);
    std::memcpy(rec->buffer, text, n);
    rec->buffer[n] = '\0';
}

void clamp_column(EditRecord* rec) { rec->column = std::min(rec->column, buffer_length(rec)); }

// Blanks the rest of area row r from the hardware cursor through window
// column x + width, in the window's fill and attribute.
void clear_rest_of_row(const EditRecord* rec, int16_t r) {
    // The start comes from where the last print left the hardware cursor, so this has to run
    // straight after the row is drawn. With the window at 10, x 1 and width 19, the last cell is
    // 29; five printed characters put start at 15, leaving 15 cells to blank. A full row gives
    // last < start and nothing is blanked.
    const int16_t start = static_cast<int16_t>(vid_where_x() - 1);  // screen cell
    const int16_t last = static_cast<int16_t>(win_top->x + rec->x + rec->width - 1);
    if (last >= start)
        win_blank_abs(start, static_cast<int16_t>(win_top->y + r - 1), static_cast<int16_t>(last - start + 1));
}

// The attribute of a row's normal text, as the line hook leaves it.
uint16_t row_attr(EditRecord* rec, const char* text) {
    // The hook gets a local copy, so what it writes there holds for this one draw and the record's
    // attribute stays.
    int16_t attr = rec->attr;
    if (rec->line_hook) rec->line_hook(EDIT_HOOK_DRAW_ROW, rec, text, &attr);
    return static_cast<uint16_t>(attr);
}

// A line other than the current one on area row r, marked where the block covers it.
void draw_other_line(EditRecord* rec, ListNode* node, int16_t s, int16_t r) {
    const char* text = edit_line_text(node);
    // The scan stops at the node's recorded length. A line that ends at or before the first shown
    // column prints nothing, and the caller then blanks its whole row.
    const int16_t len = static_cast<int16_t>(strnlen(text, static_cast<std::size_t>(edit_line(node)->length)));
    if (len <= s) return;
    const uint16_t reverse = static_cast<uint16_t>(win_attr_reverse);
    const int16_t cols = rec->view_columns;
    // The row goes out in its normal attribute first; a marked part is then printed over it in
    // reverse.
    win_print_n(rec->x, r, row_attr(rec, text), text + s, cols);
    const int16_t end_x = vid_where_x(), end_y = vid_where_y();
    const int16_t number = number_of(node);
    if (has_block(rec) && rec->block_start_line <= number && number <= rec->block_end_line) {
        // One end of the block is the current line, which is not drawn here, so a block starting
        // on this line runs on past its end. With 80 columns, scroll 10 and start column 30, the
        // mark begins 20 cells in and may take 60.
        if (number == rec->block_start_line) {
            const int16_t from = rec->block_start_column;
            if (from < s)
                win_print_n(rec->x, r, reverse, text + s, cols);
            else if (from < len)
                win_print_n(static_cast<int16_t>(rec->x + from - s), r, reverse, text + from,
                            static_cast<int16_t>(cols - from + s));
        } else if (number == rec->block_end_line) {
            // The end column is exclusive: an end at 25 with scroll 10 marks 15 cells, and an end
            // at or left of the scroll marks none.
            if (rec->block_end_column > s)
                win_print_n(rec->x, r, reverse, text + s,
                            static_cast<int16_t>(std::min<int>(rec->block_end_column - s, cols)));
        } else {
            win_print_n(rec->x, r, reverse, text + s, cols);
        }
    }
    // The rest of the row is cleared from behind the whole text, not from
    // behind a marked part that ends inside it.
    vid_gotoxy(end_x, end_y);
}

}  // namespace

// Cursor moves may leave row one step outside the area and rely on this to pull it back. A row
// that had to be pulled back means the text scrolled, so the requested mode is raised to a full
// redraw.
void edit_update(EditRecord* rec, int16_t mode) {
    if (rec->row < 0) {
        rec->row = 0;
        mode = EDIT_UPDATE_ALL;
    }
    if (rec->row > rec->height - 1) {
        rec->row = static_cast<int16_t>(std::max(rec->height - 1, 0));
        mode = EDIT_UPDATE_ALL;
    }
    if (rec->column > rec->width || rec->scroll != 0) {
        // All rows share one scroll value, so a change to it affects the whole area. A view that
        // is already scrolled is redrawn in full even for a plain cursor move.
        mode = EDIT_UPDATE_ALL;
        if (rec->scroll < rec->column - rec->width - 1)
            rec->scroll = static_cast<int16_t>(rec->column - rec->width - 1);
        else
            while (rec->column < rec->scroll) --rec->scroll;
    }
    const bool plain = (rec->options & EDIT_OPT_PLAIN) != 0;
    uint8_t writer = 0;
    // The previous writer is kept and selected again at the end, so the choice does not leak into
    // other drawing.
    if (plain) writer = win_select_writer(1);

    const int16_t s = rec->scroll;
    switch (mode) {
    case EDIT_UPDATE_CURSOR:
        // Without a block, moving the hardware cursor is enough. With one, the line is first
        // redrawn unmarked, because a shrinking block must lose its old reverse cells before the
        // new part is drawn.
        if (has_block(rec)) {
            edit_redraw_line(rec, s);
            edit_draw_block_part(rec, s);
        }
        break;
    case EDIT_UPDATE_LINE:
        // line_step also asks for this mode after changing lines. With a block, the line left
        // behind may need its marking changed too, so one line is not enough.
        if (has_block(rec))
            edit_redraw(rec, s);
        else
            edit_redraw_line(rec, s);
        break;
    case EDIT_UPDATE_ALL: edit_redraw(rec, s); break;
    default: break;
    }
    if (rec->display)
        win_gotoxy(static_cast<int16_t>(rec->x + rec->column - rec->scroll), static_cast<int16_t>(rec->y + rec->row));
    if (plain) win_select_writer(writer);
}

void edit_redraw(EditRecord* rec, int16_t s) {
    if (!rec->current) return;
    // The top line: as many lines above the current one as its row, fewer
    // near the text's start, which moves the current line up the screen.
    ListNode* top = rec->current;
    // With row 5 but only two lines above the current one, the loop stops at 2 and row becomes 2.
    // This runs even while display is off, so row stays right through undrawn moves.
    int16_t above = 0;
    while (above < rec->row && top->prev) {
        top = top->prev;
        ++above;
    }
    rec->row = above;
    if (!rec->display) return;

    // draw_other_line reads these bounds, so they must be brought up to date with the cursor
    // before any row is drawn.
    if (has_block(rec)) edit_block_bounds(rec);
    vid_show_cursor(0);
    ListNode* p = top;
    for (int16_t i = 0; i < rec->height; ++i) {
        const int16_t r = static_cast<int16_t>(rec->y + i);
        // Sets where blanking starts if the row prints nothing, as for a row below the last line.
        win_gotoxy(rec->x, r);
        // The current line is drawn from the buffer, since its node may lag behind uncommitted
        // typing.
        if (p == rec->current) {
            if (buffer_length(rec) >= s) win_print_n(rec->x, r, row_attr(rec, rec->buffer), rec->buffer + s, rec->view_columns);
            if (has_block(rec)) edit_draw_block_part(rec, s);
        } else if (p) {
            draw_other_line(rec, p, s, r);
        }
        clear_rest_of_row(rec, r);
        if (p) p = p->next;
    }
    vid_show_cursor(1);
}

void edit_redraw_line(EditRecord* rec, int16_t s) {
    if (!rec->display) return;
    const int16_t r = static_cast<int16_t>(rec->y + rec->row);
    win_gotoxy(rec->x, r);
    // A line shorter than the scroll is skipped, because buffer + s would point beyond its NUL.
    if (buffer_length(rec) >= s) win_print_n(rec->x, r, row_attr(rec, rec->buffer), rec->buffer + s, rec->view_columns);
    // Cleared from behind what was printed, so that display codes, which
    // take no cell, leave no stale cells at the row's end.
    clear_rest_of_row(rec, r);
}

// Works from the anchor and the cursor directly, not from the ordered bounds, so a cursor-only
// update can call it without edit_block_bounds.
void edit_draw_block_part(EditRecord* rec, int16_t s) {
    if (!rec->display || !has_block(rec) || !rec->current) return;
    const int16_t len = buffer_length(rec);
    const int16_t line = number_of(rec->current);
    const int16_t cols = rec->view_columns;
    const int16_t r = static_cast<int16_t>(rec->y + rec->row);
    int16_t from = 0, count = 0;  // buffer column and cells of the marked part
    if (rec->anchor_line == line) {
        if (rec->anchor_column == rec->column) return;
        const int16_t lo = std::min(rec->anchor_column, rec->column);
        const int16_t hi = std::max(rec->anchor_column, rec->column);
        // The mark begins left of the view: columns 5 to 30 with scroll 10 give from 10 and count
        // 20. If the mark also ends there, count is zero or less and nothing is drawn.
        if (lo < s) {
            from = s;
            count = static_cast<int16_t>(std::min<int>(cols, hi - s));
        } else {
            from = lo;
            // Cut at the right edge: columns 20 to 100 with scroll 10 and 80 shown columns give 70
            // cells, starting 10 cells in.
            count = hi - s > cols ? static_cast<int16_t>(cols - lo + s) : static_cast<int16_t>(hi - lo);
        }
    } else if (rec->anchor_line < line) {
        // The block comes from a line above, so it covers this line from its first shown column up
        // to the cursor.
        from = s;
        count = static_cast<int16_t>(std::min<int>(rec->column - s, cols));
    } else {
        // The block goes on to a line below, so it covers from the cursor to the right edge.
        from = rec->column;
        count = static_cast<int16_t>(cols - rec->column + s);
    }
    if (count <= 0 || from >= len || from < s) return;
    // edit_redraw blanks the row from the hardware cursor after this call, so the cursor is put
    // back behind the full text; otherwise unmarked text after the mark would be erased.
    const int16_t keep_x = vid_where_x(), keep_y = vid_where_y();
    win_print_n(static_cast<int16_t>(rec->x + from - s), r, static_cast<uint16_t>(win_attr_reverse), rec->buffer + from,
                count);
    vid_gotoxy(keep_x, keep_y);
}

void edit_block_bounds(EditRecord* rec) {
    if (!rec->current) return;
    const int16_t line = number_of(rec->current);
    if (rec->anchor_line == line) {
        rec->block_start_line = rec->block_end_line = line;
        rec->block_start_column = std::min(rec->anchor_column, rec->column);
        rec->block_end_column = std::max(rec->anchor_column, rec->column);
    } else if (rec->anchor_line > line) {
        rec->block_start_line = line;
        rec->block_start_column = rec->column;
        rec->block_end_line = rec->anchor_line;
        rec->block_end_column = rec->anchor_column;
    } else {
        rec->block_start_line = rec->anchor_line;
        rec->block_start_column = rec->anchor_column;
        rec->block_end_line = line;
        rec->block_end_column = rec->column;
    }
}

// Must be called before the cursor moves, so that the anchor is the position the move starts from.
// A block lasts until the first tracked move made without Shift.
void edit_track_shift(EditRecord* rec) {
    const bool shift = (bios_shift_flags() & (BIOS_SHIFT_LEFT | BIOS_SHIFT_RIGHT)) != 0;
    if (shift) {
        if (!(rec->marking & EDIT_MARKING)) {
            rec->anchor_line = number_of(rec->current);
            rec->anchor_column = rec->column;
            rec->marking = static_cast<uint8_t>(rec->marking | EDIT_MARKING);
        }
    } else if (rec->marking & EDIT_MARKING) {
        // Compared before the anchor is cleared, and the update comes after, so the lines are
        // redrawn unmarked. A block within the current line needs just that line redrawn.
        const bool on_current = rec->anchor_line == number_of(rec->current);
        rec->anchor_line = 0;
        rec->anchor_column = 0;
        rec->marking = static_cast<uint8_t>(rec->marking & ~EDIT_MARKING);
        edit_update(rec, on_current ? EDIT_UPDATE_LINE : EDIT_UPDATE_ALL);
    }
}

namespace {

// One line down (+1) or up (-1); the current line is trimmed and committed first.
int16_t line_step(EditRecord* rec, int direction) {
    edit_trim_current(rec);
    // If the commit fails the cursor stays put, since fetching another line would overwrite the
    // unsaved text.
    if (!edit_commit_line(rec)) return 0;
    ListNode* to = direction > 0 ? rec->current->next : rec->current->prev;
    if (!to) return 0;
    fetch_line(rec, to);
    // May give -1 or height; edit_update corrects it and redraws everything. With height 25, a
    // step down from row 24 gives 25, which returns to 24 with the text scrolled by one.
    rec->row = static_cast<int16_t>(rec->row + direction);
    // The wider column is not remembered: passing from column 40 through a 10-character line
    // leaves the cursor at 10 on the lines after it.
    clamp_column(rec);
    edit_update(rec, EDIT_UPDATE_LINE);
    return 1;
}

}  // namespace

int16_t edit_line_down(EditRecord* rec) { return line_step(rec, +1); }
int16_t edit_line_up(EditRecord* rec) { return line_step(rec, -1); }

int16_t edit_cursor_left(EditRecord* rec, int16_t track) {
    if (track) edit_track_shift(rec);
    if (rec->column > 0) {
        --rec->column;
    } else {
        if (!edit_line_up(rec)) return 0;
        // line_step left the column at 0, so it is moved to the line's end here and the update
        // below places the cursor again. At the first line the move fails and 0 is returned.
        rec->column = buffer_length(rec);
    }
    edit_update(rec, EDIT_UPDATE_CURSOR);
    return 1;
}

int16_t edit_cursor_right(EditRecord* rec, int16_t track) {
    if (track) edit_track_shift(rec);
    if (rec->column < buffer_length(rec)) {
        ++rec->column;
    } else {
        if (!edit_line_down(rec)) return 0;
        rec->column = 0;
    }
    edit_update(rec, EDIT_UPDATE_CURSOR);
    return 1;
}

int16_t edit_key_left(EditRecord* rec) { return edit_cursor_left(rec, 1); }
int16_t edit_key_right(EditRecord* rec) { return edit_cursor_right(rec, 1); }

int16_t edit_key_down(EditRecord* rec) {
    edit_track_shift(rec);
    return edit_line_down(rec);
}

int16_t edit_key_up(EditRecord* rec) {
    edit_track_shift(rec);
    return edit_line_up(rec);
}

void edit_page_down(EditRecord* rec) {
    edit_track_shift(rec);
    // The steps run undrawn and still keep row in range; a single full update then shows the
    // result.
    edit_set_display(rec, 0);
    const int16_t last = static_cast<int16_t>(rec->height - 1);
    // From above the last row, this goes just to the last row: row 10 of 25 takes 14 steps. From
    // the last row it takes 24, so the old bottom line becomes the top one.
    int16_t steps = rec->row == last ? last : static_cast<int16_t>(last - rec->row);
    while (steps-- > 0 && edit_line_down(rec)) {
    }
    edit_set_display(rec, 1);
    edit_update(rec, EDIT_UPDATE_ALL);
}

void edit_page_up(EditRecord* rec) {
    edit_track_shift(rec);
    edit_set_display(rec, 0);
    // The mirror of paging down: first to the top row, then by height - 1 lines so that one old
    // line stays in view.
    int16_t steps = rec->row == 0 ? static_cast<int16_t>(rec->height - 1) : rec->row;
    while (steps-- > 0 && edit_line_up(rec)) {
    }
    edit_set_display(rec, 1);
    edit_update(rec, EDIT_UPDATE_ALL);
}

void edit_goto_top(EditRecord* rec) {
    if (!edit_commit_line(rec)) return;
    // The anchor must be taken while the old line is still current, so this precedes the fetch.
    edit_track_shift(rec);
    fetch_line(rec, rec->lines.head);
    rec->column = 0;
    rec->row = 0;
    edit_update(rec, EDIT_UPDATE_ALL);
}

void edit_goto_bottom(EditRecord* rec) {
    if (!edit_commit_line(rec)) return;
    edit_track_shift(rec);
    // With a single line there is nothing to fetch, and the row stays as it is.
    if (rec->lines.head != rec->lines.tail) {
        fetch_line(rec, rec->lines.tail);
        rec->row = rec->height;  // the update brings it to the last row
    }
    rec->column = buffer_length(rec);
    edit_update(rec, EDIT_UPDATE_ALL);
}

void edit_line_home(EditRecord* rec) {
    if (!edit_commit_line(rec)) return;
    edit_track_shift(rec);
    rec->column = 0;
    edit_update(rec, EDIT_UPDATE_CURSOR);
}

void edit_line_end(EditRecord* rec) {
    if (!edit_commit_line(rec)) return;
    edit_track_shift(rec);
    rec->column = buffer_length(rec);
    edit_update(rec, EDIT_UPDATE_CURSOR);
}

int16_t edit_goto_line(EditRecord* rec, int16_t n) {
    if (n < 0 || n > rec->line_count || !rec->current) return 0;
    if (!edit_commit_line(rec)) return 0;
    ListNode* node = rec->current;
    while (node && number_of(node) < n) node = node->next;
    while (node && number_of(node) > n) node = node->prev;
    if (!node) return 0;
    fetch_line(rec, node);
    clamp_column(rec);
    edit_update(rec, EDIT_UPDATE_ALL);
    return 1;
}

int16_t edit_char_at_cursor(EditRecord* rec) {
    // The end of a line reads as a newline. Other bytes are returned unsigned, so codes above 127
    // do not turn negative.
    if (rec->column < 0 || rec->column >= buffer_length(rec)) return '\n';
    return static_cast<unsigned char>(rec->buffer[rec->column]);
}

namespace {

bool blank_at_cursor(EditRecord* rec) { return edit_is_blank(edit_char_at_cursor(rec)) != 0; }

// The viewer's build draws a word move once, at its end.
struct WordMoveDisplay {
    EditRecord* rec;
#ifdef EDIT_LVXVIEW_BUILD
    uint8_t saved;
    // The destructor restores the saved display state on each way out of the steps.
    explicit WordMoveDisplay(EditRecord* r) : rec(r), saved(r->display) { edit_set_display(r, 0); }
    ~WordMoveDisplay() { edit_set_display(rec, saved); }
#else
    explicit WordMoveDisplay(EditRecord* r) : rec(r) {}
#endif
};

int16_t word_left_steps(EditRecord* rec) {
    // Stepping left first lets a cursor already at a word's start reach the word before. In "one
    // two" from column 7, the scan passes "two", stops on the blank at 3, and the final step right
    // lands on 4. Reaching the start of the text returns 0 with the cursor left there.
    if (!edit_key_left(rec)) return 0;
    while (blank_at_cursor(rec))
        if (!edit_key_left(rec)) return 0;
    while (!blank_at_cursor(rec))
        if (!edit_key_left(rec)) return 0;
    edit_key_right(rec);
    return 1;
}

int16_t word_right_steps(EditRecord* rec) {
    // Leaves the rest of the current word, then the blanks behind it: in "one two" column 1 goes
    // to 3, then 4. Each step is a tracked key move, so Shift marking works and line ends are
    // crossed.
    while (!blank_at_cursor(rec))
        if (!edit_key_right(rec)) return 0;
    while (blank_at_cursor(rec))
        if (!edit_key_right(rec)) return 0;
    return 1;
}

}  // namespace

namespace {

// Runs the steps of a word move and draws its end. When the steps ran
// without drawing and left the line, the view may have scrolled under them,
// so everything is drawn.
int16_t word_move(EditRecord* rec, int16_t (*steps)(EditRecord*)) {
    const int16_t start = number_of(rec->current);
    int16_t result;
    {
        // The inner scope ends before the update below, so the display is back on when the result
        // is drawn.
        WordMoveDisplay quiet(rec);
        result = steps(rec);
    }
#ifdef EDIT_LVXVIEW_BUILD
    edit_update(rec, number_of(rec->current) != start ? EDIT_UPDATE_ALL : EDIT_UPDATE_LINE);
#else
    (void)start;
    edit_update(rec, EDIT_UPDATE_LINE);
#endif
    return result;
}

}  // namespace

int16_t edit_word_left(EditRecord* rec) { return word_move(rec, word_left_steps); }
int16_t edit_word_right(EditRecord* rec) { return word_move(rec, word_right_steps); }
