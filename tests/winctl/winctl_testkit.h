// Helpers for the winctl tests: a 32-bit memory device context whose pixels
// a test reads, a plain top-level window to parent controls, message
// pumping and saving a window's picture as a bitmap file.
#pragma once

#include <windows.h>

#include <functional>
#include <set>
#include <string>

namespace winctl_test {

// A top-down 32-bit DIB selected into a memory DC.
class MemoryDc {
public:
    MemoryDc(int width, int height, COLORREF fill = RGB(0x12, 0x34, 0x56));
    ~MemoryDc();
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF pixel(int x, int y) const;  // as RGB()
    void fill(COLORREF colour);

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_bitmap_ = nullptr;
    DWORD* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A visible overlapped window with the default window procedure, destroyed
// with the object. Its client area is client_w x client_h.
class TopWindow {
public:
    TopWindow(int client_w, int client_h, DWORD style = WS_OVERLAPPEDWINDOW, int x = 40, int y = 40);
    ~TopWindow();
    TopWindow(const TopWindow&) = delete;
    TopWindow& operator=(const TopWindow&) = delete;
    HWND hwnd() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

// Dispatches every message waiting for this thread.
void pump_messages();

// Dispatches this thread's messages until `ready` says yes or `limit_ms`
// has passed; says whether it did. Tests wait on what they need to see,
// never for a fixed time.
bool pump_until(const std::function<bool()>& ready, DWORD limit_ms = 30000);

// Waits (pumping messages) until the window's picture on the screen has
// the wanted colours, sampled as window_colours(window, step) samples them,
// and holds still: the screen takes the window's painting a moment after
// it is done. Gives the last colours seen.
std::set<COLORREF> wait_for_picture(HWND window, const std::function<bool(const std::set<COLORREF>&)>& ready,
                                    int step = 1, DWORD limit_ms = 30000);

// Writes the window's current picture on the screen to a .bmp file.
bool save_window_bitmap(HWND window, const std::string& path);

// The colours in the window's current picture on the screen, sampling every
// step-th pixel of every step-th row.
std::set<COLORREF> window_colours(HWND window, int step = 1);

std::string rgb_text(COLORREF colour);

}  // namespace winctl_test
