// Text video memory and the video services (int 10h, BIOS data area words).
// Every access to video memory is checked against the screen: writes outside
// it are dropped and reads outside it give a blank, never undefined behaviour.
#include <algorithm>

#include "platform/pcbios/backend.h"

namespace {

constexpr BiosCell BLANK_CELL{' ', 0x07};

bool known_segment(uint16_t segment) { return segment == BIOS_SEG_COLOUR || segment == BIOS_SEG_MONO; }

// Cell index of a byte offset, or -1 when it is not on the screen.
int64_t cell_index(uint16_t segment, int64_t offset) {
    if (!known_segment(segment) || offset < 0 || offset % 2 != 0) return -1;
    int64_t index = offset / 2;
    return index < static_cast<int64_t>(bios_screen().cells.size()) ? index : -1;
}

// Calls fn(cell index, i) for the i-th of count cells from offset that are on the screen.
template <typename Fn>
void each_cell(uint16_t segment, int32_t offset, int32_t count, Fn fn) {
    if (!known_segment(segment) || count <= 0 || offset % 2 != 0) return;
    int64_t size = static_cast<int64_t>(bios_screen().cells.size());
    int64_t first = static_cast<int64_t>(offset) / 2;
    int64_t begin = std::max<int64_t>(first, 0);
    int64_t end = std::min<int64_t>(first + count, size);
    for (int64_t index = begin; index < end; ++index) fn(index, index - first);
}

}  // namespace

void bios_vram_put(uint16_t segment, int32_t offset, BiosCell cell) {
    int64_t index = cell_index(segment, offset);
    if (index < 0) return;
    bios_screen().cells[index] = cell;
    bios_screen().last_segment = segment;
}

BiosCell bios_vram_get(uint16_t segment, int32_t offset) {
    int64_t index = cell_index(segment, offset);
    return index < 0 ? BLANK_CELL : bios_screen().cells[index];
}

void bios_vram_fill(uint16_t segment, int32_t offset, BiosCell cell, int32_t count) {
    auto& screen = bios_screen();
    each_cell(segment, offset, count, [&](int64_t index, int64_t) { screen.cells[index] = cell; });
    if (known_segment(segment) && count > 0) screen.last_segment = segment;
}

void bios_vram_store(uint16_t segment, int32_t offset, const BiosCell* cells, int32_t count) {
    if (cells == nullptr) return;
    auto& screen = bios_screen();
    each_cell(segment, offset, count, [&](int64_t index, int64_t i) { screen.cells[index] = cells[i]; });
    if (known_segment(segment) && count > 0) screen.last_segment = segment;
}

void bios_vram_load(uint16_t segment, int32_t offset, BiosCell* cells, int32_t count) {
    if (cells == nullptr || count <= 0) return;
    std::fill(cells, cells + count, BLANK_CELL);
    auto& screen = bios_screen();
    each_cell(segment, offset, count, [&](int64_t index, int64_t i) { cells[i] = screen.cells[index]; });
}

int32_t bios_vram_cells() { return static_cast<int32_t>(bios_screen().cells.size()); }

void bios_set_cursor(uint8_t column, uint8_t row) {
    bios_screen().cursor_column = column;
    bios_screen().cursor_row = row;
}

uint8_t bios_cursor_column() { return bios_screen().cursor_column; }
uint8_t bios_cursor_row() { return bios_screen().cursor_row; }
uint16_t bios_cursor_shape() { return bios_screen().cursor_shape; }
void bios_set_cursor_shape(uint16_t shape) { bios_screen().cursor_shape = shape; }
// The display decides the adapter (a terminal without colours is a
// monochrome one), so the mode and the equipment word start it first.
uint8_t bios_video_mode() {
    bios_backend();
    return bios_screen().mode;
}
void bios_set_blink(bool on) { bios_screen().blink = on; }
bool bios_blink() { return bios_screen().blink; }
uint16_t bios_columns() { return bios_screen().columns; }
uint16_t bios_rows() { return bios_screen().rows; }

uint16_t bios_equipment() {
    bios_backend();
    // One diskette drive, an 80-column adapter (10b) or a monochrome one (11b).
    uint16_t video = bios_screen().mode == BIOS_MODE_MONO80 ? 0x30 : 0x20;
    return static_cast<uint16_t>(0x0001 | video);
}

void bios_scroll(bool down, int left, int top, int right, int bottom, int lines, uint8_t attr) {
    auto& screen = bios_screen();
    // The BIOS clips the window to the screen.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, screen.columns - 1);
    bottom = std::min(bottom, screen.rows - 1);
    if (left > right || top > bottom) return;
    int height = bottom - top + 1;
    if (lines <= 0 || lines >= height) lines = height;
    int width = right - left + 1;
    auto row_at = [&](int row) { return screen.cells.begin() + static_cast<long>(row) * screen.columns + left; };
    if (!down) {
        for (int row = top; row + lines <= bottom; ++row) std::copy_n(row_at(row + lines), width, row_at(row));
        for (int row = bottom - lines + 1; row <= bottom; ++row) std::fill_n(row_at(row), width, BiosCell{' ', attr});
    } else {
        for (int row = bottom; row - lines >= top; --row) std::copy_n(row_at(row - lines), width, row_at(row));
        for (int row = top; row < top + lines; ++row) std::fill_n(row_at(row), width, BiosCell{' ', attr});
    }
}
