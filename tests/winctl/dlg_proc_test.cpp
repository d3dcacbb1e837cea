// The generic dialog procedure: which notifications become callback events,
// what ends a dialog and with which value, and callbacks that nest dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlg_run_script.h"
#include "winctl/dlg_proc.h"
#include "winctl/dlg_shared.h"
#include "winctl_testkit.h"

using namespace winctl_test;

namespace {

struct Event {
    uint16_t event;
    int32_t param;
    // Lets the tests compare whole vectors, so order, number and parameters of the events are all
    // checked at once.
    bool operator==(const Event&) const = default;
};

// Builds the text for failed comparisons; the events 1,0 and 3,0 come out as " (1,0) (3,0)".
std::string describe(const std::vector<Event>& events) {
    std::string out;
    for (const Event& e : events) out += " (" + std::to_string(e.event) + "," + std::to_string(e.param) + ")";
    return out.empty() ? " (none)" : out;
}

// The dialog callback is a plain function and can't capture anything, so it shares its record and
// its settings with the tests through these globals. Each test has to reset the ones it relies on
// before it runs a dialog.
std::vector<Event> events;
int16_t end_on = 0;            // DLG_COMMAND / DLG_LIST_DBLCLK param answered with DLG_END
std::string text_at_ok;        // edit 30's text when DLG_OK arrived

// Logs every event before answering it, so even the event that ends the dialog is in the record.
// With end_on at 0 no control of these tests gets DLG_END, and the answer 7 to a DLG_COMMAND has
// to leave the dialog open.
int16_t recording_callback(HWND dialog, uint16_t event, int32_t param) {
    events.push_back({event, param});
    if (event == DLG_OK) {
        char text[64] = "";
        GetDlgItemTextA(dialog, 30, text, sizeof text);
        text_at_ok = text;
    }
    if ((event == DLG_COMMAND || event == DLG_LIST_DBLCLK) && param == end_on) return DLG_END;
    // Whatever a callback answers to DLG_OK, the dialog ends.
    return event == DLG_OK ? 0 : 7;
}

struct Step {
    int id;
    int code;
};

// One run of PROCTEST: the notifications to post, the value dlg_run must return and the events the
// callback must see. With null_callback set, nothing is recorded and expected isn't looked at.
struct ProcCase {
    const char* name;
    bool null_callback;
    int16_t end_on;
    std::vector<Step> steps;  // notifications posted in order
    INT_PTR result;
    std::vector<Event> expected;  // after DLG_INIT
};

class DialogProc : public ::testing::TestWithParam<ProcCase> {
protected:
    // The globals outlive each case, so leftovers of the previous one would be counted as events
    // of the next. Without a main window the dialogs run on their own.
    void SetUp() override {
        events.clear();
        text_at_ok.clear();
        dlg_main_window = nullptr;
    }
};

TEST_P(DialogProc, TurnsNotificationsIntoEvents) {
    const ProcCase& c = GetParam();
    end_on = c.end_on;
    // Has to be registered before dlg_run, which doesn't return until the dialog has ended. The
    // steps are posted, so they are handled in order by the dialog's loop after this function has
    // returned.
    when_dialog_opens("Proc test", [&c](HWND dialog) {
        SetDlgItemTextA(dialog, 30, "typed");
        for (const Step& s : c.steps) post_notify(dialog, s.id, s.code);
        // Leaves a dialog still open after the steps.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 2)));
    });
    const INT_PTR result = dlg_run("PROCTEST", c.null_callback ? nullptr : recording_callback, nullptr);
    EXPECT_EQ(result, c.result);
    // Without a callback there is no record to compare; the return value is the whole test.
    if (c.null_callback) return;
    // Every recorded run starts with DLG_INIT, so the cases leave it out of their lists.
    std::vector<Event> expected{{DLG_INIT, 0}};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(events, expected) << "expected:" << describe(expected) << "\nactual:  " << describe(events);
}

// Where no step ends the dialog, the closing Cancel does: the result is 2 and DLG_CANCEL comes
// last, as after the two help buttons. Where a step ends it, Cancel is never seen: button 10 with
// end_on 10 gives result 10 and a single DLG_COMMAND. The ignored notifications include
// CBN_DBLCLK, which has the same value as LBN_DBLCLK, so the code alone can't tell a combo box
// from a list.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogProc,
    ::testing::Values(
        ProcCase{"NullCallbackButtonEnds", true, 0, {{10, BN_CLICKED}}, 10, {}},
        ProcCase{"NullCallbackListDoubleClickStays", true, 0, {{20, LBN_DBLCLK}}, 2, {}},
        ProcCase{"OkEndsWithOne", false, 0, {{1, BN_CLICKED}}, 1, {{DLG_OK, 0}}},
        ProcCase{"CancelEndsWithTwo", false, 0, {{2, BN_CLICKED}}, 2, {{DLG_CANCEL, 0}}},
        ProcCase{"HelpButtonsStayOpen", false, 0, {{25, BN_CLICKED}, {998, BN_CLICKED}}, 2,
                 {{DLG_HELP, 0}, {DLG_HELP, 0}, {DLG_CANCEL, 0}}},
        ProcCase{"CommandKeptOpenUnlessEnd", false, 0, {{10, BN_CLICKED}}, 2, {{DLG_COMMAND, 10}, {DLG_CANCEL, 0}}},
        ProcCase{"CommandEndsWithItsId", false, 10, {{10, BN_CLICKED}}, 10, {{DLG_COMMAND, 10}}},
        ProcCase{"ListDoubleClickEndsWithListId", false, 20, {{20, LBN_DBLCLK}}, 20, {{DLG_LIST_DBLCLK, 20}}},
        ProcCase{"OtherNotificationsIgnored", false, 10,
                 {{10, BN_DOUBLECLICKED}, {20, LBN_SELCHANGE}, {30, EN_CHANGE}, {40, CBN_SELCHANGE}, {40, CBN_DBLCLK}},
                 2, {{DLG_CANCEL, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A callback that answers DLG_KEEP_OPEN to OK (what OK was to do failed)
// keeps the dialog open with its input; the next OK that it lets pass ends
// the dialog with 1.
int ok_presses = 0;
// The && keeps ok_presses from counting anything but DLG_OK. The first OK makes it 1 and is
// answered with DLG_KEEP_OPEN; the second makes it 2 and gets 0, which lets the dialog end.
int16_t keep_open_once(HWND dialog, uint16_t event, int32_t param) {
    recording_callback(dialog, event, param);
    return event == DLG_OK && ++ok_presses == 1 ? DLG_KEEP_OPEN : 0;
}

TEST(DialogProcOk, KeptOpenByTheCallbackUntilItLetsOkPass) {
    events.clear();
    end_on = 0;
    ok_presses = 0;
    dlg_main_window = nullptr;
    std::string text_after_first;
    bool open_after_first = false;
    // Capturing the locals by reference works because dlg_run below returns only after these steps
    // have run, while the locals still exist.
    when_dialog_opens("Proc test", [&](HWND dialog) {
        SetDlgItemTextA(dialog, 30, "typed");
        ShowWindow(dialog, SW_SHOWNORMAL);  // a dialog that ends is hidden
        // Sent, not posted: when the call returns the callback has already answered, so the state
        // between the two OK presses can be checked right here.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1)));
        // Existence alone proves little, since EndDialog hides a dialog at once but the window is
        // destroyed only when its loop stops.
        open_after_first = IsWindow(dialog) && IsWindowVisible(dialog);
        char text[64] = "";
        GetDlgItemTextA(dialog, 30, text, sizeof text);
        text_after_first = text;
        post_notify(dialog, 1, BN_CLICKED);
    });
    EXPECT_EQ(dlg_run("PROCTEST", keep_open_once, nullptr), 1);
    EXPECT_TRUE(open_after_first);
    EXPECT_EQ(text_after_first, "typed");
    const std::vector<Event> expected{{DLG_INIT, 0}, {DLG_OK, 0}, {DLG_OK, 0}};
    EXPECT_EQ(events, expected) << describe(events);
}

TEST(DialogProcCommand, WithoutControlHandleIsIgnored) {
    events.clear();
    // If the message without a handle were taken for a click, the callback would answer DLG_END
    // and the run would return 10 instead of Cancel's 2.
    end_on = 10;
    when_dialog_opens("Proc test", [](HWND dialog) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), 0);
        post_notify(dialog, 2, BN_CLICKED);
    });
    EXPECT_EQ(dlg_run("PROCTEST", recording_callback, nullptr), 2);
    EXPECT_EQ(events, (std::vector<Event>{{DLG_INIT, 0}, {DLG_CANCEL, 0}})) << describe(events);
}

// The callback reads edit 30 while it handles DLG_OK, so the text arrives only if the controls
// still exist at that moment. Callers that collect their input on OK depend on this order.
TEST(DialogProcCommand, OkSeesTheControlsBeforeTheyGo) {
    events.clear();
    text_at_ok.clear();
    when_dialog_opens("Proc test", [](HWND dialog) {
        SetDlgItemTextA(dialog, 30, "still here");
        post_notify(dialog, 1, BN_CLICKED);
    });
    EXPECT_EQ(dlg_run("PROCTEST", recording_callback, nullptr), 1);
    EXPECT_EQ(text_at_ok, "still here");
}

// An inner dialog run from a callback has its own callback; the outer one
// gets the events of its dialog again afterwards.
std::vector<std::string> nested_log;

// Ends its dialog on any command, so the click on button 12 makes the inner run return 12.
int16_t inner_callback(HWND, uint16_t event, int32_t param) {
    nested_log.push_back("inner " + std::to_string(event) + "," + std::to_string(param));
    return event == DLG_COMMAND ? DLG_END : 0;
}

// Runs the inner dialog while the outer dialog is still handling its own command. The inner
// dlg_run blocks here, and once it returns the current callback must be this function again.
int16_t outer_callback(HWND dialog, uint16_t event, int32_t param) {
    nested_log.push_back("outer " + std::to_string(event) + "," + std::to_string(param));
    if (event == DLG_COMMAND && param == 10) {
        when_dialog_opens("Inner test", [](HWND inner) { post_notify(inner, 12, BN_CLICKED); });
        const INT_PTR inner_result = dlg_run("INNER", inner_callback, nullptr);
        nested_log.push_back("inner ended " + std::to_string(inner_result));
        EXPECT_EQ(dlg_current_callback(), outer_callback);
        // Help shows that events of the outer dialog reach this callback again, and OK then ends
        // it with 1. Both are posted, so they are handled only after this call has returned.
        post_notify(dialog, 25, BN_CLICKED);
        post_notify(dialog, 1, BN_CLICKED);
    }
    return 0;
}

TEST(DialogProcNesting, OuterCallbackComesBackAfterInnerDialog) {
    nested_log.clear();
    when_dialog_opens("Proc test", [](HWND dialog) { post_notify(dialog, 10, BN_CLICKED); });
    EXPECT_EQ(dlg_run("PROCTEST", outer_callback, nullptr), 1);
    // The numbers are the event codes: 1 for init, 3 for OK, 4 for help and 5 for a command. The
    // inner events sit between the outer command and the outer help.
    const std::vector<std::string> expected{"outer 1,0", "outer 5,10", "inner 1,0", "inner 5,12",
                                            "inner ended 12", "outer 4,0", "outer 3,0"};
    EXPECT_EQ(nested_log, expected);
    // Nothing was current before the outermost run, so null must be back after it.
    EXPECT_EQ(dlg_current_callback(), nullptr);
}

TEST(DialogRun, MissingTemplateGivesMinusOneAndKeepsTheCallback) {
    nested_log.clear();
    // No dialog is created, so inner_callback must not stay behind as the current callback after
    // the failed run.
    EXPECT_EQ(dlg_run("NO_SUCH_DIALOG", inner_callback, nullptr), -1);
    EXPECT_EQ(dlg_current_callback(), nullptr);
}

TEST(DialogRun, MainRunIsOwnedByTheMainWindow) {
    TopWindow main_window(300, 200);
    dlg_main_window = main_window.hwnd();
    HWND owner = nullptr;
    when_dialog_opens("Proc test", [&owner](HWND dialog) {
        // The owner has to be read while the dialog is open; after dlg_run_main returns, its
        // handle is no longer valid.
        owner = GetWindow(dialog, GW_OWNER);
        post_notify(dialog, 2, BN_CLICKED);
    });
    EXPECT_EQ(dlg_run_main("PROCTEST", recording_callback), 2);
    EXPECT_EQ(owner, main_window.hwnd());
    // main_window is destroyed at the end of this test, and the global must not keep its handle
    // for the tests that follow.
    dlg_main_window = nullptr;
}

// A dialog opened with dlg_run_main from inside a dialog belongs to that
// dialog: it and the main window are disabled while the inner one runs, and
// afterwards the outer one is enabled while the main window still is not.
// A click reaching the outer dialog meanwhile goes to the outer callback,
// and each run reads its own data.
struct Nesting {
    HWND outer = nullptr;
    HWND inner_owner = nullptr;
    // Each flag starts as the opposite of what the test expects, so a callback that never runs
    // can't pass.
    bool outer_enabled_inside = true, main_enabled_inside = true;
    bool outer_enabled_after = false, main_enabled_after = true;
    std::vector<std::string> log;
};
Nesting nesting;
// Different values, so the log shows which run's data each callback was given.
int outer_data = 1, inner_data = 2;

// Reads the run data as an int, so every run with this callback must pass a pointer to one. The
// state is taken at DLG_INIT, when the inner dialog exists and the outer one must already be
// disabled.
int16_t nesting_inner(HWND dialog, uint16_t event, int32_t param) {
    nesting.log.push_back("inner " + std::to_string(event) + "," + std::to_string(param) + " data " +
                          std::to_string(*static_cast<int*>(dlg_run_data(dialog))));
    if (event == DLG_INIT) {
        nesting.inner_owner = GetWindow(dialog, GW_OWNER);
        nesting.outer_enabled_inside = IsWindowEnabled(nesting.outer) != FALSE;
        nesting.main_enabled_inside = IsWindowEnabled(dlg_main_window) != FALSE;
        post_notify(nesting.outer, 25, BN_CLICKED);  // reaches the outer dialog while the inner runs
        // Posted after the outer dialog's click, so the log must show "outer 4,0" before "inner
        // 5,12".
        post_notify(dialog, 12, BN_CLICKED);
    }
    return event == DLG_COMMAND ? DLG_END : 0;
}

int16_t nesting_outer(HWND dialog, uint16_t event, int32_t param) {
    nesting.log.push_back("outer " + std::to_string(event) + "," + std::to_string(param) + " data " +
                          std::to_string(*static_cast<int*>(dlg_run_data(dialog))));
    if (event == DLG_INIT) nesting.outer = dialog;
    if (event == DLG_COMMAND && param == 10) {
        dlg_run_main_with("INNER", nesting_inner, &inner_data);
        // Read directly after the inner run: the outer dialog must be usable again, while the main
        // window stays disabled because the outer dialog is still open above it.
        nesting.outer_enabled_after = IsWindowEnabled(dialog) != FALSE;
        nesting.main_enabled_after = IsWindowEnabled(dlg_main_window) != FALSE;
        post_notify(dialog, 1, BN_CLICKED);
    }
    return 0;
}

TEST(DialogRun, MainRunFromInsideADialogBelongsToThatDialog) {
    TopWindow main_window(300, 200);
    dlg_main_window = main_window.hwnd();
    // Puts the flags back to their failing defaults and empties the log.
    nesting = Nesting{};
    when_dialog_opens("Proc test", [](HWND dialog) { post_notify(dialog, 10, BN_CLICKED); });
    EXPECT_EQ(dlg_run_main_with("PROCTEST", nesting_outer, &outer_data), 1);
    EXPECT_EQ(nesting.inner_owner, nesting.outer);
    EXPECT_FALSE(nesting.outer_enabled_inside);
    EXPECT_FALSE(nesting.main_enabled_inside);
    EXPECT_TRUE(nesting.outer_enabled_after);
    EXPECT_FALSE(nesting.main_enabled_after) << "the main window is enabled under a dialog that is still open";
    // The main window comes back only when the outermost dialog has ended.
    EXPECT_TRUE(IsWindowEnabled(main_window.hwnd()));
    const std::vector<std::string> expected{"outer 1,0 data 1", "outer 5,10 data 1", "inner 1,0 data 2",
                                            "outer 4,0 data 1", "inner 5,12 data 2", "outer 3,0 data 1"};
    EXPECT_EQ(nesting.log, expected);
    dlg_main_window = nullptr;
}

TEST(DialogDefaultCallback, CentresOnTheDesktop) {
    RECT placed{};
    when_dialog_opens("Proc test", [&placed](HWND dialog) {
        GetWindowRect(dialog, &placed);
        post_notify(dialog, 2, BN_CLICKED);
    });
    EXPECT_EQ(dlg_run("PROCTEST", nullptr, nullptr), 2);
    RECT desktop{};
    GetClientRect(GetDesktopWindow(), &desktop);
    const int w = placed.right - placed.left, h = placed.bottom - placed.top;
    // The same lower limit of 5 as in the centring tests: a dialog 400 wide on a 1920 desktop sits
    // at 960 - 200 = 760, one wider than the desktop at 5. RECT holds LONG values, and std::max
    // needs both arguments of one type, hence 5L.
    EXPECT_EQ(placed.left, std::max(5L, desktop.right / 2 - w / 2));
    EXPECT_EQ(placed.top, std::max(5L, desktop.bottom / 2 - h / 2));
}

}  // namespace
