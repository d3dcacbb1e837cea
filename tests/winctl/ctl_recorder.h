// A top-level parent window for control tests that records, in order, the
// messages its children send it (WM_COMMAND and the bitmap buttons'
// notifications) and fills tooltip requests with a text the test sets.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace winctl_test {

struct Recorded {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool operator==(const Recorded&) const = default;
};

std::string describe(const std::vector<Recorded>& messages);

class RecordingParent {
public:
    RecordingParent(int client_w, int client_h, int x = 40, int y = 40);
    ~RecordingParent();
    RecordingParent(const RecordingParent&) = delete;
    RecordingParent& operator=(const RecordingParent&) = delete;

    HWND hwnd() const { return hwnd_; }
    std::vector<Recorded>& messages() { return messages_; }
    // Text written into a BMBN_GET_TIP buffer; empty leaves it empty.
    std::string tip_text;

private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    HWND hwnd_ = nullptr;
    std::vector<Recorded> messages_;
};

// A static child at (x, y) of w x h pixels with text: a placeholder.
HWND make_placeholder(HWND parent, int x, int y, int w, int h, const char* text, int id = 0xFFFE);

}  // namespace winctl_test
