// Scripted dialogs for the configurator's command tests: a list of steps,
// each run on the dialog that is active (visible and enabled) when its turn
// comes, under one time limit for the whole script, so that no test waits
// for a person: when the time is up, or a dialog appears that the script
// does not expect, the dialogs are ended with Cancel and the test fails.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace actions_test {

struct DialogStep {
    std::string caption;              // the dialog the step expects
    std::function<void(HWND)> act;    // what a user does in it
    bool same_dialog = false;         // the step acts on the dialog the last step acted on
};

class DialogScript {
public:
    explicit DialogScript(std::vector<DialogStep> steps, DWORD limit_ms = 20000);
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Empty when every step ran on its dialog; else what went wrong.
    std::string problems() const;

    // Called by the script's timer.
    void tick();

private:
    std::vector<DialogStep> steps_;
    size_t next_ = 0;
    HWND last_ = nullptr;
    DWORD start_;
    DWORD limit_;
    UINT_PTR timer_ = 0;
    std::string problems_;
};

// A button press as the dialog receives it (also for hidden or disabled
// buttons, as a key would send it).
void press(HWND dialog, int id);
std::string text_of(HWND dialog, int id);
bool ticked(HWND dialog, int id);
void tick_box(HWND dialog, int id, bool on);

}  // namespace actions_test
