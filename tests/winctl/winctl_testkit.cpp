// Helpers for the winctl tests (see winctl_testkit.h).
#include "winctl_testkit.h"

#include <cstdio>
#include <vector>

namespace winctl_test {

// Builds a 32-bit DIB section whose pixels GDI draws into and bits_ reads directly. With 32 bits a
// pixel the rows need no padding, so pixel (x, y) is element y * width_ + x.
MemoryDc::MemoryDc(int width, int height, COLORREF fill_colour) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<DWORD*>(bits);
    // SelectObject returns the bitmap the DC held before. It is kept because the destructor must
    // select it back: GDI does not delete a bitmap that is still selected into a DC.
    old_bitmap_ = SelectObject(dc_, bitmap_);
    fill(fill_colour);
}

MemoryDc::~MemoryDc() {
    SelectObject(dc_, old_bitmap_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

COLORREF MemoryDc::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !bits_) return CLR_INVALID;
    // GDI may batch drawing calls, so they must be finished before the bits are read directly.
    GdiFlush();
    DWORD bgra = bits_[y * width_ + x];
    // A DIB pixel is 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so 0x00123456 becomes RGB(0x12,
    // 0x34, 0x56), which is 0x00563412.
    return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

void MemoryDc::fill(COLORREF colour) {
    RECT all{0, 0, width_, height_};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
    GdiFlush();
}

namespace {

// Registers the window class on the first call only, since a class name can be registered just
// once per module.
const char* top_window_class() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "WinctlTestTop";
        RegisterClassA(&wc);
        registered = true;
    }
    return "WinctlTestTop";
}

}  // namespace

TopWindow::TopWindow(int client_w, int client_h, DWORD style, int x, int y) {
    // Grows the client rectangle by the frame and caption. Left and top usually turn negative, so
    // the outer size is taken as a difference of edges.
    RECT r{0, 0, client_w, client_h};
    AdjustWindowRect(&r, style, FALSE);
    hwnd_ = CreateWindowExA(0, top_window_class(), "winctl test", style | WS_VISIBLE, x, y, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    pump_messages();
}

TopWindow::~TopWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
    pump_messages();
}

void pump_messages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool pump_until(const std::function<bool()>& ready, DWORD limit_ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        pump_messages();
        if (ready()) return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms. The test follows ready(), so even a limit of 0 checks once.
        if (GetTickCount() - start >= limit_ms) return false;
        // Wakes at once for a message, else looks again shortly.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

std::set<COLORREF> wait_for_picture(HWND window, const std::function<bool(const std::set<COLORREF>&)>& ready,
                                    int step, DWORD limit_ms) {
    std::set<COLORREF> seen, before;
    pump_until(
        [&] {
            before = seen;
            seen = window_colours(window, step);
            // A picture counts as still when two samplings in a row give the same set. On a
            // timeout the last set is returned all the same, so callers must check it.
            return ready(seen) && seen == before;
        },
        limit_ms);
    return seen;
}

std::set<COLORREF> window_colours(HWND window, int step) {
    RECT r{};
    GetWindowRect(window, &r);
    MemoryDc copy(r.right - r.left, r.bottom - r.top);
    HDC screen = GetDC(nullptr);
    // Copies from the screen, so anything covering the window is in the picture too.
    BitBlt(copy.dc(), 0, 0, copy.width(), copy.height(), screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    std::set<COLORREF> colours;
    // step must be above 0 or the loop would not advance; a step of 3 over 10 rows reads rows 0,
    // 3, 6 and 9.
    for (int y = 0; y < copy.height(); y += step)
        for (int x = 0; x < copy.width(); x += step) colours.insert(copy.pixel(x, y));
    return colours;
}

bool save_window_bitmap(HWND window, const std::string& path) {
    RECT r{};
    GetWindowRect(window, &r);
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    MemoryDc copy(w, h);
    HDC screen = GetDC(nullptr);
    BitBlt(copy.dc(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();

    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = -h;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = copy.pixel(x, y);
            pixels[static_cast<size_t>(y) * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    // Headers of 14 and 40 bytes put the pixels at offset 54; a 2 x 2 picture makes a file of 70
    // bytes.
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size() * sizeof(DWORD));
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
              std::fwrite(pixels.data(), sizeof(DWORD), pixels.size(), out) == pixels.size();
    // fclose comes first so that the file is closed even after a failed write, and an error in
    // flushing the last data also gives false.
    return std::fclose(out) == 0 && ok;
}

std::string rgb_text(COLORREF colour) {
    char text[32];
    std::snprintf(text, sizeof text, "RGB(%u,%u,%u)", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

}  // namespace winctl_test
