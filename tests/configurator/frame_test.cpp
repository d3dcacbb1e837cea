// The main window as a user meets it: the tree over a test network, the
// commands the selection enables, making mailboxes and statistics into the
// pane, the Messages menu, Exit, the About box, the first-run welcome, the
// placement, resizing and the pickers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "configurator/app_pane.h"
#include "configurator/app_settings_file.h"
#include "configurator/app_start.h"
#include "configurator/brasko_ids.h"
#include "configurator/frame.h"
#include "configurator/tree_pick.h"
#include "configurator/tree_rows.h"
#include "core/fsys.h"
#include "frame_fixture.h"
#include "platform/netware/nwnet_dump.h"
#include "platform/netware/nwnet_programs.h"
#include "tests/mailbox/maker_lines.h"
#include "tests/winctl/winctl_testkit.h"
#include "tests/winctl/dlg_run_script.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_shared.h"
#include "winctl/listsel.h"
#include "winctl/listsel_internal.h"

using winctl_test::when_dialog_opens;

namespace {

// Expected texts are written with plain line feeds, while the pane holds carriage return and line
// feed pairs. The input must not hold pairs already: each line feed gets a carriage return,
// whatever stands before it.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The simulated network's state as text, in which the tests look for the lines that show granted
// rights.
std::string dump_network() {
    std::ostringstream out;
    nwnet::dump_network(out);
    return out.str();
}

// GetMenuState answers -1 for an id the menu lacks, and with all bits set that reads as both
// grayed and checked. The ids passed here must therefore exist in the menu.
bool menu_enabled(HWND dialog, int id) { return (GetMenuState(GetMenu(dialog), id, MF_BYCOMMAND) & MF_GRAYED) == 0; }
bool menu_checked(HWND dialog, int id) { return (GetMenuState(GetMenu(dialog), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
bool button_enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Runs steps once the window takes input again (no modal dialog over it).
void when_enabled(HWND window, std::function<void(HWND)> steps) {
    // when_dialog_opens finds a window by its caption, so the caption is read from the window
    // itself. It must fit in 127 characters to match.
    char caption[128] = "";
    GetWindowTextA(window, caption, sizeof caption);
    // The handle and the steps are captured by value because the callback runs after this function
    // has returned.
    when_dialog_opens(caption, [window, steps](HWND) {
        // A modal dialog disables its owner, so a disabled window means one is still open. The
        // wait is then set up anew, and repeats until the window is enabled.
        if (IsWindowEnabled(window))
            steps(window);
        else
            when_enabled(window, steps);
    });
}

RECT child_rect(HWND dialog, int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // Two points make a rectangle: both corners go from screen to client coordinates in one call.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

TEST_F(FrameTest, TreeShowsTheNetworkWithTheFirstOrganizationExpandedAndSelected) {
    std::vector<std::string> rows;
    bool first_selected = false;
    run_frame([&](HWND dialog) {
        // The names are copied while the window is open, because its list is empty once the dialog
        // has ended, as the last check of this test shows.
        for (ListNode* node = frame_main.tree.head; node; node = node->next) rows.push_back(tree_row(node)->full_name);
        first_selected = frame_main.tree.head && (frame_main.tree.head->flags & LIST_NODE_SELECTED);
        EXPECT_EQ(dlg_main_window, dialog);
        EXPECT_EQ(GetFocus(), tree(dialog));
        // Steps have to end the dialog themselves. Without this command the modal loop would go on
        // until the time limit failed the test.
        command(dialog, IDM_EXIT);
    });
    // Only ACME is expanded, so JOE, ANN and NORTH, which lie under SALES, have no rows yet.
    EXPECT_EQ(rows, (std::vector<std::string>{"ACME", "SALES.ACME", "STAFF.ACME", "ADMIN.ACME"}));
    EXPECT_TRUE(first_selected);
    EXPECT_EQ(dlg_main_window, nullptr);
    EXPECT_EQ(frame_main.tree.count, 0);
}

// Which of the five actions each selection enables, on the tool buttons and
// the Actions menu alike.
TEST_F(FrameTest, SelectionEnablesExactlyTheCommandsThatSuitIt) {
    // One selection and the tool buttons it should enable. The menu is checked against the same
    // set, since its five items run parallel to the buttons.
    struct Case {
        std::vector<const char*> rows;
        std::set<int> enabled;  // tool buttons 301 to 305
    };
    // Users alone enable four commands. A container among users leaves only mailbox making, and
    // containers alone add the configuration to it. A group in the selection disables all five, as
    // does an empty selection.
    const Case cases[] = {
        {{"ADMIN.ACME"}, {IDB_MAKE_MAILBOX, IDB_STATISTICS, IDB_PRUNE, IDB_USER_SETTINGS}},
        {{"ADMIN.ACME", "JOE.SALES.ACME"}, {IDB_MAKE_MAILBOX, IDB_STATISTICS, IDB_PRUNE, IDB_USER_SETTINGS}},
        {{"ADMIN.ACME", "JOE.SALES.ACME", "SALES.ACME"}, {IDB_MAKE_MAILBOX}},
        {{"ACME"}, {IDB_MAKE_MAILBOX, IDB_CONFIGURATION}},
        {{"SALES.ACME", "NORTH.SALES.ACME"}, {IDB_MAKE_MAILBOX, IDB_CONFIGURATION}},
        {{"STAFF.ACME"}, {}},
        {{"ADMIN.ACME", "STAFF.ACME"}, {}},
        {{"SALES.ACME", "STAFF.ACME"}, {}},
        {{}, {}},
    };
    run_frame([&](HWND dialog) {
        // NORTH gets its row only when SALES is expanded, so the two clicks must come in this
        // order. Without them the cases naming JOE or NORTH would select too little.
        click_expand_box(tree(dialog), "SALES.ACME");
        click_expand_box(tree(dialog), "NORTH.SALES.ACME");
        for (const Case& c : cases) {
            select_only(dialog, c.rows);
            std::string label;
            for (const char* name : c.rows) label += std::string(name) + " ";
            for (int i = 0; i < 5; ++i) {
                // Both id ranges are consecutive, so one offset serves both: i = 2 checks button
                // 303 and menu item 259 against the same expectation.
                const bool expected = c.enabled.count(IDB_MAKE_MAILBOX + i) != 0;
                EXPECT_EQ(button_enabled(dialog, IDB_MAKE_MAILBOX + i), expected) << label << "button " << 301 + i;
                EXPECT_EQ(menu_enabled(dialog, IDM_MAKE_MAILBOX + i), expected) << label << "menu " << 257 + i;
            }
        }
        command(dialog, IDM_EXIT);
    });
}

// Keys the tree handles itself (Right, Left, type-ahead) select rows without
// telling the list's parent through LSN_SELCHANGE; the Actions menu and the
// tool buttons still follow each new selection.
TEST_F(FrameTest, KeysThatSelectRowsRecomputeTheMenuAndTheButtons) {
    // A step sends either one virtual key or a run of typed characters. With no selected name it
    // only moves the selection and checks nothing.
    struct Step {
        UINT key;           // a virtual key, or 0 for typed text
        const char* typed;
        const char* selected;
        std::set<int> enabled;  // menu items 257 to 261
    };
    const std::set<int> container = {IDM_MAKE_MAILBOX, IDM_CONFIGURATION};
    const std::set<int> user = {IDM_MAKE_MAILBOX, IDM_STATISTICS, IDM_PRUNE, IDM_USER_SETTINGS};
    // The steps build on each other: each starts from the row the one before left selected, so
    // they cannot be reordered or dropped singly. JOE, for instance, can be typed only because
    // Right opened SALES first.
    const Step steps[] = {
        {VK_RIGHT, nullptr, nullptr, {}},   // SALES opens, its first child selected
        {0, "JOE", "JOE.SALES.ACME", user},
        {VK_LEFT, nullptr, "SALES.ACME", container},
        {0, "ST", "STAFF.ACME", {}},        // a group greys all five
        {0, "\bSA", "SALES.ACME", container},
    };
    run_frame([&](HWND dialog) {
        select_only(dialog, {"SALES.ACME"});
        HWND list = tree(dialog);
        for (const Step& step : steps) {
            if (step.key != 0) SendMessageA(list, WM_KEYDOWN, step.key, 1);
            // Each character goes to the list as a WM_CHAR of its own. The cast keeps a character
            // above 127 from being sign-extended into a wrong key code.
            for (const char* c = step.typed; c != nullptr && *c != '\0'; ++c)
                SendMessageA(list, WM_CHAR, static_cast<unsigned char>(*c), 1);
            // Whatever the keys posted is handled here, before the menu and the buttons are read.
            winctl_test::pump_messages();
            if (step.selected == nullptr) continue;
            const std::string where = step.typed != nullptr ? std::string("typed ") + step.typed : "key";
            ListNode* node = row(dialog, step.selected);
            ASSERT_NE(node, nullptr) << step.selected;
            EXPECT_NE(node->flags & LIST_NODE_SELECTED, 0) << where;
            for (int i = 0; i < 5; ++i) {
                const bool expected = step.enabled.count(IDM_MAKE_MAILBOX + i) != 0;
                EXPECT_EQ(menu_enabled(dialog, IDM_MAKE_MAILBOX + i), expected) << where << " menu " << 257 + i;
                EXPECT_EQ(button_enabled(dialog, IDB_MAKE_MAILBOX + i), expected) << where << " button " << 301 + i;
            }
        }
        command(dialog, IDM_EXIT);
    });
}

TEST_F(FrameTest, ExpandBoxClickTogglesOnlyInsideTheBox) {
    run_frame([&](HWND dialog) {
        HWND list = tree(dialog);
        // Whether JOE has a row tells whether SALES is expanded. The row is looked up afresh after
        // each click, since toggling adds and removes rows.
        ASSERT_EQ(row(dialog, "JOE.SALES.ACME"), nullptr);
        click_expand_box(list, "SALES.ACME");
        ASSERT_NE(row(dialog, "JOE.SALES.ACME"), nullptr);
        EXPECT_TRUE(tree_row(row(dialog, "SALES.ACME"))->flags & TREE_EXPANDED);
        click_expand_box(list, "SALES.ACME");
        EXPECT_EQ(row(dialog, "JOE.SALES.ACME"), nullptr);

        // A click on the box's edge (x0) or on the name leaves the row alone.
        ListNode* sales = row(dialog, "SALES.ACME");
        auto* state = reinterpret_cast<ListSelectState*>(GetWindowLongPtrA(list, 0));
        // Two pixels below the row's upper edge, so that the horizontal position alone decides
        // whether the box is hit.
        const int y = state->border + (sales->index - state->top) * state->row_height + 2;
        // SALES is at level 1. The fixture's own click lands 4 pixels right of the box's left edge
        // and toggles; these at 0 and 9 pixels lie on its two edges, and 80 lies on the name.
        for (int x : {tree_expand_box_left(1), tree_expand_box_left(1) + 9, 80}) {
            lsel_last_press_tick = 0;  // never a double click
            SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            EXPECT_FALSE(tree_row(row(dialog, "SALES.ACME"))->flags & TREE_EXPANDED) << x;
        }
        command(dialog, IDM_EXIT);
    });
}

// Enter on a container expands and collapses it; on a user it does nothing.
TEST_F(FrameTest, EnterExpandsContainersAndLeavesUsers) {
    run_frame([&](HWND dialog) {
        select_only(dialog, {"SALES.ACME"});
        // IDOK is the command the dialog manager sends for Enter when no other default button is
        // set.
        command(dialog, IDOK);
        EXPECT_NE(row(dialog, "JOE.SALES.ACME"), nullptr);
        command(dialog, IDOK);
        EXPECT_EQ(row(dialog, "JOE.SALES.ACME"), nullptr);
        // Expanding or collapsing would change the number of rows, so an equal count afterwards
        // shows that Enter left the tree alone.
        const uint16_t count = frame_main.tree.count;
        select_only(dialog, {"ADMIN.ACME"});
        command(dialog, IDOK);
        EXPECT_EQ(frame_main.tree.count, count);
        // IDOK must not close the window either, although that is what it does in many dialogs.
        EXPECT_TRUE(IsWindow(dialog));
        command(dialog, IDM_EXIT);
    });
}

TEST_F(FrameTest, MakeMailboxForAUserAndForAContainer) {
    std::string user_pane, container_pane;
    run_frame([&](HWND dialog) {
        click_expand_box(tree(dialog), "SALES.ACME");
        select_only(dialog, {"JOE.SALES.ACME"});
        // The command is sent, not posted, so the whole report is in the pane when the next line
        // reads it.
        command(dialog, IDM_MAKE_MAILBOX);
        user_pane = pane_text(dialog);

        // With recursion off, only the users directly in SALES get a mailbox. The check for BOB at
        // the end depends on this.
        app_settings.recurse_contexts = false;
        select_only(dialog, {"SALES.ACME"});
        // The tool button sends its own id.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDB_MAKE_MAILBOX, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDB_MAKE_MAILBOX)));
        container_pane = pane_text(dialog);
        command(dialog, IDM_EXIT);
    });
    EXPECT_EQ(user_pane, crlf(maker_lines_made("JOE.SALES.ACME", "[Root]")));
    // The pane was cleared first; JOE's mailbox exists by now, so his file's rights are updated.
    EXPECT_EQ(container_pane, crlf(maker_lines_made("ANN.SALES.ACME", "[Root]") +
                                   "Creating mailbox for user 'JOE.SALES.ACME'\n"
                                   "  * Mailbox directory already exists\n"
                                   "  * Granted [C] rights to '[Root]'\n"
                                   "  - Error 4 defining 'Home directory' ACL (ACL probably already exists).\n"
                                   "  - Error 4 defining 'Full name' ACL (ACL probably already exists).\n"
                                   "  - User's QZXF.INI file exists - updating rights.\n"
                                   "  * Added [RF] rights for [Root] to QZXF.INI.\n"
                                   "  * Changed user rights for QZXF.INI to [RF].\n"
                                   "OK - mailbox is ready for use.\n"));
    // Both files equal the template that SetUp wrote, although the two homes lie on different
    // servers and volumes. JOE's still does after the second run, which changed rights and not
    // contents.
    EXPECT_EQ(testsupport::read_file(net_dir() + "/volumes/SRV2/DATA/HOME/ANN/KOLVA/QZXF.INI"),
              "[Features]\r\nForward=0\r\n");
    EXPECT_EQ(testsupport::read_file(net_dir() + "/volumes/SRV1/SYS/USERS/JOE/KOLVA/QZXF.INI"),
              "[Features]\r\nForward=0\r\n");
    const std::string state = dump_network();
    // The mailbox directory carries [C] for [Root], while the file inside it carries [RF] for its
    // own user.
    for (const char* line : {"SYS:USERS\\JOE\\KOLVA  [Root] [C]", "DATA:HOME\\ANN\\KOLVA  [Root] [C]",
                             "SYS:USERS\\JOE\\KOLVA\\QZXF.INI  JOE.SALES.ACME [RF]"})
        EXPECT_NE(state.find(line), std::string::npos) << line;
    // One level only: BOB under NORTH was not visited.
    EXPECT_EQ(container_pane.find("BOB"), std::string::npos);
}

// A user whose home is named with a code page 437 letter (é, 0x82): the
// mailbox is made in the one folder the native programs reach, named in
// UTF-8 on the host, with its grants; Statistics then finds it.
TEST_F(FrameTest, MakeMailboxForAUserWhoseHomeHoldsACodePageLetter) {
    // The small network is replaced by itself plus this user. The hex escape ends before N, which
    // is no hex digit, so \x82 stays a single byte.
    use(std::string(kSmallNetwork) + "user R\x82NE.SALES.ACME home=SRV1/SYS:USERS\\R\x82NE\n");
    std::string made, statistics;
    run_frame([&](HWND dialog) {
        click_expand_box(tree(dialog), "SALES.ACME");
        select_only(dialog, {"R\x82NE.SALES.ACME"});
        command(dialog, IDM_MAKE_MAILBOX);
        made = pane_text(dialog);
        command(dialog, IDM_STATISTICS);
        statistics = pane_text(dialog);
        command(dialog, IDM_EXIT);
    });
    EXPECT_EQ(made, crlf(maker_lines_made("R\x82NE.SALES.ACME", "[Root]")));
    EXPECT_EQ(statistics.find("does not exist"), std::string::npos) << statistics;
    // One folder, named in UTF-8 on the host.
    std::vector<std::string> homes;
    // All folders beginning with R are collected, not just the expected one: a second folder under
    // another spelling of the name would make the comparison fail.
    for (const auto& entry : std::filesystem::directory_iterator(net_dir() + "/volumes/SRV1/SYS/USERS")) {
        // The name is read as UTF-8, so the result does not depend on the process's code page.
        const std::u8string name = entry.path().filename().u8string();
        if (name[0] == u8'R') homes.emplace_back(name.begin(), name.end());
    }
    // The letter é is byte 82 in code page 437 and U+00E9 in Unicode, which UTF-8 writes as the
    // two bytes C3 A9.
    EXPECT_EQ(homes, (std::vector<std::string>{"R\xC3\xA9NE"}));
    const std::string xf = net_dir() + "/volumes/SRV1/SYS/USERS/R\xC3\xA9NE/KOLVA/QZXF.INI";
    // The path is built from a UTF-8 string because a plain narrow one would be read in the
    // process's code page and name a different file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(std::u8string(xf.begin(), xf.end()))));
    const std::string state = dump_network();
    // The dump names paths as NetWare programs do, so the letter is the code page byte here and
    // not the UTF-8 pair used on the host.
    for (const char* line : {"SYS:USERS\\R\x82NE\\KOLVA  [Root] [C]",
                             "SYS:USERS\\R\x82NE\\KOLVA\\QZXF.INI  R\x82NE.SALES.ACME [RF]"})
        EXPECT_NE(state.find(line), std::string::npos) << line << "\n" << state;
}

TEST_F(FrameTest, StatisticsSeparateTheReportsAndEndAtTheTop) {
    std::string text;
    // Both start at 1, so the zeros expected below can only come from the pane's answer.
    DWORD start = 1, end = 1;
    run_frame([&](HWND dialog) {
        click_expand_box(tree(dialog), "SALES.ACME");
        // The order of this list does not matter: select_only flags rows, and the report follows
        // the tree. SALES is included to show that a container gets no report.
        select_only(dialog, {"ADMIN.ACME", "JOE.SALES.ACME", "ANN.SALES.ACME", "SALES.ACME"});
        command(dialog, IDM_STATISTICS);
        text = pane_text(dialog);
        SendMessageA(GetDlgItem(dialog, IDC_PANE), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        command(dialog, IDM_EXIT);
    });
    // Tree order: the users of SALES come before ADMIN; the OU is no user.
    const size_t ann = text.find("Mailbox status for user ANN.SALES.ACME:");
    const size_t joe = text.find("\r\nMailbox status for user JOE.SALES.ACME:");
    const size_t admin = text.find("\r\nMailbox status for user ADMIN.ACME:");
    // Offset 0 means that nothing stands before the first report. The two later headings are
    // searched with a line end in front of them.
    EXPECT_EQ(ann, 0u) << text;
    ASSERT_NE(joe, std::string::npos) << text;
    ASSERT_NE(admin, std::string::npos) << text;
    EXPECT_LT(joe, admin);
    EXPECT_EQ(text.find("Mailbox status for user SALES"), std::string::npos);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
}

TEST_F(FrameTest, MessagesMenuSetsTheLevelAndTheVerboseFlag) {
    run_frame([&](HWND dialog) {
        // The level from the settings shows at start.
        EXPECT_TRUE(menu_checked(dialog, IDM_NORMAL));
        EXPECT_FALSE(menu_checked(dialog, IDM_MINIMAL));
        command(dialog, IDM_VERBOSE);
        EXPECT_TRUE(menu_checked(dialog, IDM_VERBOSE));
        EXPECT_FALSE(menu_checked(dialog, IDM_NORMAL));
        EXPECT_EQ(app_settings.message_level, MSG_VERBOSE);
        EXPECT_TRUE(app_verbose);
        // Verbose output reaches the pane: the tree's search trace.
        click_expand_box(tree(dialog), "SALES.ACME");
        // SALES starts out collapsed, so the three clicks expand it, collapse it and expand it
        // again. The tree is thus opened with the verbose flag already on, which is when the
        // search trace is written.
        click_expand_box(tree(dialog), "SALES.ACME");
        click_expand_box(tree(dialog), "SALES.ACME");
        EXPECT_NE(pane_text(dialog).find("Searching from SALES.ACME for NDS objects...\r\n"), std::string::npos)
            << pane_text(dialog);
        command(dialog, IDM_MINIMAL);
        EXPECT_TRUE(menu_checked(dialog, IDM_MINIMAL));
        EXPECT_FALSE(menu_checked(dialog, IDM_VERBOSE));
        EXPECT_FALSE(app_verbose);
        command(dialog, IDM_EXIT);
    });
    // Exit saved the level chosen last, minimal, as 0; the next test finds the normal level saved
    // as 1.
    EXPECT_NE(testsupport::read_file(settings_file()).find("Message mode=0"), std::string::npos);
}

TEST_F(FrameTest, ExitAndCancelSaveTheSettingsAndEndWithTheirIds) {
    EXPECT_EQ(run_frame([&](HWND dialog) { command(dialog, IDM_EXIT); }), IDM_EXIT);
    const std::string saved = testsupport::read_file(settings_file());
    // These are the values SetUp put into app_settings, with true written as Y and false as N.
    for (const char* key : {"Use LDAP Synonyms=Y", "Use LDS=N", "Recurse contexts=Y", "Rights group=[Root]",
                            "Rights flags=0", "Window state=", "Message mode=1"})
        EXPECT_NE(saved.find(key), std::string::npos) << key << "\n" << saved;
    // Without the file from the first run, its existence after the second proves that Cancel
    // writes it too.
    std::filesystem::remove(settings_file());
    EXPECT_EQ(run_frame([&](HWND dialog) { command(dialog, IDCANCEL); }), IDCANCEL);
    EXPECT_TRUE(testsupport::file_exists(settings_file()));
}

TEST_F(FrameTest, SavedPlacementIsRestoredAndWithoutOneTheWindowIsCentred) {
    // The last four numbers are the window's normal rectangle: left 10, top 20, right 400, bottom
    // 500. The checks below expect them unchanged.
    testsupport::write_file(settings_file(),
                            "[Global Settings]\r\nWindow state=0 1 -1 -1 -1 -1 10 20 400 500\r\n");
    // run_frame opens the dialog directly and does not go through the program's start, so the test
    // has to load the placement itself.
    ASSERT_EQ(app_load_settings(fsys_program_dir, &app_saved_placement), 1);
    RECT restored{};
    run_frame([&](HWND dialog) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        GetWindowPlacement(dialog, &wp);
        restored = wp.rcNormalPosition;
        command(dialog, IDM_EXIT);
    });
    EXPECT_EQ(restored.left, 10);
    EXPECT_EQ(restored.top, 20);
    EXPECT_EQ(restored.right, 400);
    EXPECT_EQ(restored.bottom, 500);

    // A length of 0 marks the placement as absent, and the window is then centred.
    app_saved_placement.length = 0;
    RECT window{}, desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    run_frame([&](HWND dialog) {
        GetWindowRect(dialog, &window);
        command(dialog, IDM_EXIT);
    });
    const int width = window.right - window.left, height = window.bottom - window.top;
    // Halving drops a fraction, and so may the window's own computation, hence the tolerance of 2
    // pixels. On a desktop 1024 wide, a window 601 wide is expected at 423 / 2 = 211.
    EXPECT_NEAR(window.left, (desktop.right - width) / 2, 2);
    EXPECT_NEAR(window.top, (desktop.bottom - height) / 2, 2);
}

// The layout measured against the client area's right and bottom edges: the
// list keeps its top left and follows both edges, the label and the pane
// keep their distance to the bottom, the pane also to the right edge.
struct Layout {
    RECT list, pane, label;  // as the window shows them, relative to the client's bottom right
    // Every edge counts, including those kept as plain client coordinates, which must not move at
    // all.
    bool operator==(const Layout& o) const {
        return EqualRect(&list, &o.list) && EqualRect(&pane, &o.pane) && EqualRect(&label, &o.label);
    }
};

// These two operators let a failed comparison print the rectangles as numbers instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
std::ostream& operator<<(std::ostream& out, const Layout& l) {
    return out << "list " << l.list << " pane " << l.pane << " label " << l.label;
}

// Makes layouts of different window sizes comparable. A list whose right edge is at 390 in a
// client area 400 wide gets -10; when the area grows to 700, the edge must be at 690 to give -10
// again. The pane's left edge and the label's left and right edges are not converted, so they must
// stay where they are.
Layout layout_of(HWND dialog) {
    RECT client;
    GetClientRect(dialog, &client);
    Layout l{child_rect(dialog, IDC_TREE), child_rect(dialog, IDC_PANE), child_rect(dialog, IDC_PANE_LABEL)};
    // Edges that follow the client's right or bottom are kept as distances from it.
    l.list.right -= client.right;
    l.list.bottom -= client.bottom;
    l.pane.right -= client.right;
    l.pane.top -= client.bottom;
    l.pane.bottom -= client.bottom;
    l.label.top -= client.bottom;
    l.label.bottom -= client.bottom;
    return l;
}

TEST_F(FrameTest, ResizingMovesThePaneAndStretchesTheTree) {
    run_frame([&](HWND dialog) {
        // Zeroed first, so the minimum sizes checked below must have been filled in by the window.
        MINMAXINFO info{};
        SendMessageA(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, FRAME_MIN_WIDTH);
        EXPECT_EQ(info.ptMinTrackSize.y, FRAME_MIN_HEIGHT);

        // Every later layout is compared with this first one, not with the one before it, so small
        // shifts that add up are caught as well.
        const Layout start = layout_of(dialog);
        RECT window;
        GetWindowRect(dialog, &window);
        SetWindowPos(dialog, nullptr, 0, 0, 700, 650, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(layout_of(dialog), start);
        ShowWindow(dialog, SW_MAXIMIZE);
        EXPECT_EQ(layout_of(dialog), start);
        ShowWindow(dialog, SW_RESTORE);
        EXPECT_EQ(layout_of(dialog), start);
        // A minimized window has next to no client area. Restoring must bring back the old
        // distances and not ones computed from that tiny size.
        ShowWindow(dialog, SW_MINIMIZE);
        ShowWindow(dialog, SW_RESTORE);
        EXPECT_EQ(layout_of(dialog), start);
        // Back to the first size, nothing has crept.
        SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(layout_of(dialog), start);
        command(dialog, IDM_EXIT);
    });
}

TEST_F(FrameTest, AboutBoxShowsTheVersionAndClosesOnAnyButton) {
    std::string version;
    HWND owner = nullptr, main = nullptr;
    run_frame([&](HWND dialog) {
        main = dialog;
        // The callback is set before the command, because the About box is modal and the command
        // returns only after it has closed.
        when_dialog_opens("About BRASKO...", [&](HWND about) {
            char text[64] = "";
            GetDlgItemTextA(about, IDC_ABOUT_VERSION, text, sizeof text);
            version = text;
            owner = GetWindow(about, GW_OWNER);
            // Posted, so the About box handles the press in its own loop after this callback has
            // returned. The Exit command below then runs with no dialog above the main window.
            PostMessageA(about, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(about, IDOK)));
        });
        command(dialog, IDM_ABOUT);
        command(dialog, IDM_EXIT);
    });
    EXPECT_EQ(version, "Version 1.0 (Win16), Jun 11 1999");
    EXPECT_EQ(owner, main);
}

TEST_F(FrameTest, FirstRunShowsTheWelcomeAndItsHelpButtonOpensTheGuide) {
    // SetUp leaves this false, which keeps the welcome out of the other tests.
    app_settings.first_run = true;
    bool welcomed = false;
    HWND main = nullptr;
    run_frame([&](HWND dialog) {
        main = dialog;
        // The welcome appears after the outer steps have returned, so dialog, their parameter, is
        // captured by value. The other names belong to the test itself and live until run_frame
        // returns.
        when_dialog_opens("Welcome to Brasko!", [&, dialog](HWND welcome) {
            welcomed = true;
            // Shown and painted at once, because the bitmap is taken from what the window displays
            // at that moment.
            ShowWindow(welcome, SW_SHOW);
            UpdateWindow(welcome);
            winctl_test::save_window_bitmap(welcome, previous_dir_ + "\\brasko_welcome.bmp");
            PostMessageA(welcome, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(welcome, IDOK)));
            // The main window is disabled as long as the welcome is open. Exit therefore waits
            // until it is enabled again, after the posted press has closed the welcome.
            when_enabled(dialog, [](HWND main_window) { command(main_window, IDM_EXIT); });
        });
    });
    EXPECT_TRUE(welcomed);
    ASSERT_EQ(help_calls.size(), 1u);
    EXPECT_EQ(help_calls[0].owner, main);
    EXPECT_EQ(help_calls[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(help_calls[0].data, static_cast<ULONG_PTR>(HELPCTX_GUIDE));
    EXPECT_EQ(help_calls[0].text, program_dir() + "\\BRASKO.HLP");
}

TEST_F(FrameTest, HelpIndexAsksForTheIndex) {
    run_frame([&](HWND dialog) {
        command(dialog, IDM_HELP_INDEX);
        command(dialog, IDM_EXIT);
    });
    // The message loop never reaches a real help viewer: the hook recorded the call instead, with
    // the command and the data it was given.
    ASSERT_EQ(help_calls.size(), 1u);
    EXPECT_EQ(help_calls[0].command, static_cast<UINT>(HELP_INDEX));
    EXPECT_EQ(help_calls[0].data, 0u);
}

// The user picker runs over a tree of its own and puts the main list back.
TEST_F(FrameTest, UserPickerReturnsTheChosenUserOrGroup) {
    run_frame([&](HWND dialog) {
        // Remembered so that the list can be compared both while a picker is open and after it has
        // closed. The same head pointer means the rows were not rebuilt.
        ListNode* head = frame_main.tree.head;
        const uint16_t count = frame_main.tree.count;
        when_dialog_opens("Select a user", [&](HWND picker) {
            EXPECT_EQ(GetDlgItem(picker, IDC_PANE), nullptr);
            // The picker's rows are its own: the main window's stay as they are.
            EXPECT_NE(&rows_of(picker), &frame_main.tree);
            EXPECT_EQ(frame_main.tree.head, head);
            EXPECT_EQ(frame_state(dialog), &frame_main);
            click_expand_box(tree(picker), "SALES.ACME");
            select_only(picker, {"JOE.SALES.ACME"});
            // Posted, so that the callback returns before the picker ends its loop and hands the
            // name to tree_pick_user.
            PostMessageA(picker, WM_COMMAND, IDOK, 0);
        });
        // Filled beforehand, so that the result must have been written by the picker.
        char chosen[64] = "x";
        EXPECT_EQ(tree_pick_user(chosen, sizeof chosen), 1);
        EXPECT_STREQ(chosen, "JOE.SALES.ACME");
        EXPECT_EQ(frame_main.tree.head, head);
        EXPECT_EQ(frame_main.tree.count, count);

        // A double click on a group chooses it; the name is cut to the size.
        when_dialog_opens("Select a user", [&](HWND picker) {
            // The list's double-click message carries the row as its last parameter. Nothing needs
            // to be selected first, and the picker ends without an OK.
            SendMessageA(picker, LSN_DBLCLK, IDC_TREE, reinterpret_cast<LPARAM>(row(picker, "STAFF.ACME")));
        });
        // Five bytes hold four letters and the terminating null, so STAFF.ACME comes back as STAF
        // while the call still reports success.
        char cut[5] = "x";
        EXPECT_EQ(tree_pick_user(cut, sizeof cut), 1);
        EXPECT_STREQ(cut, "STAF");

        when_dialog_opens("Select a user", [&](HWND picker) { PostMessageA(picker, WM_COMMAND, IDCANCEL, 0); });
        // The buffer still holds JOE's name from the first pick, so the empty string below shows
        // that Cancel clears it.
        EXPECT_EQ(tree_pick_user(chosen, sizeof chosen), 0);
        EXPECT_STREQ(chosen, "");
        EXPECT_EQ(dlg_main_window, dialog);
        command(dialog, IDM_EXIT);
    });
}

TEST_F(FrameTest, ContainerPickerShowsContainersOnlyAndKnowsBack) {
    std::vector<std::string> rows;
    run_frame([&](HWND dialog) {
        when_dialog_opens("Select an Organization or Organizational Unit", [&](HWND picker) {
            // Right expands with the picker's containers-only flag: of
            // SALES's rows only its organizational unit NORTH is added.
            select_only(picker, {"SALES.ACME"});
            // The key goes to the list itself and not through the expand box, so this covers the
            // keyboard's way of expanding.
            SendMessageA(tree(picker), WM_KEYDOWN, VK_RIGHT, 1);
            winctl_test::pump_messages();
            EXPECT_TRUE(tree_row(row(picker, "SALES.ACME"))->flags & TREE_EXPANDED);
            for (ListNode* node = rows_of(picker).head; node; node = node->next) rows.push_back(tree_row(node)->full_name);
            // Right moves the selection on to the first child, so SALES has to be selected again
            // before OK.
            select_only(picker, {"SALES.ACME"});
            PostMessageA(picker, WM_COMMAND, IDOK, 0);
        });
        char chosen[128] = "";
        EXPECT_EQ(tree_pick_container(chosen, sizeof chosen), 1);
        EXPECT_STREQ(chosen, "SALES.ACME");

        when_dialog_opens("Select an Organization or Organizational Unit",
                          [&](HWND picker) { PostMessageA(picker, WM_COMMAND, IDC_BACK, 0); });
        // Back has a result of its own, which lets the caller tell it from a choice (1) and from
        // Cancel (0).
        EXPECT_EQ(tree_pick_container(chosen, sizeof chosen), TREE_PICK_BACK);

        // Removed so that the file found afterwards must have been written by this Cancel.
        std::filesystem::remove(settings_file());
        when_dialog_opens("Select an Organization or Organizational Unit",
                          [&](HWND picker) { PostMessageA(picker, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(tree_pick_container(chosen, sizeof chosen), 0);
        // The picker's Cancel saves the settings, as the main window's does.
        EXPECT_TRUE(testsupport::file_exists(settings_file()));
        command(dialog, IDM_EXIT);
    });
    // Neither the users and groups under ACME nor those under SALES appear, although both
    // containers are expanded.
    EXPECT_EQ(rows, (std::vector<std::string>{"ACME", "SALES.ACME", "NORTH.SALES.ACME"}));
}

TEST_F(FrameTest, NdsFailureShowsTheMessageAndSetsNothingUp) {
    // The network is taken away, the simulated client reset and the open contexts freed, so that
    // the program's start has to set up NDS from nothing and fails.
    set_network_variable("");
    nwsim_client_reset();
    nds_free_contexts();
    // The shared font is set aside so that one made by app_winmain would be noticed. It must be
    // put back afterwards, because the fixture creates it only once for all tests.
    HFONT font = dlg_default_font;
    dlg_default_font = nullptr;
    EXPECT_EQ(app_winmain(GetModuleHandleA(nullptr), ""), 0);
    EXPECT_EQ(dlg_default_font, nullptr);
    dlg_default_font = font;
    ASSERT_EQ(message_boxes.size(), 1u);
    // No main window exists yet at this point, so the box has no owner.
    EXPECT_EQ(message_boxes[0].owner, nullptr);
    EXPECT_EQ(message_boxes[0].text, "NDS initialization failure");
    EXPECT_EQ(message_boxes[0].caption, "Brasko Error");
    EXPECT_EQ(message_boxes[0].command, static_cast<UINT>(MB_OK));
}

// The picture a person sees: the main window over the demo network with a
// container expanded, a user selected and a mailbox made. Written to
// brasko_main.bmp in the test's directory.
TEST_F(FrameTest, ScreenshotOfTheMainWindowOverTheDemoNetwork) {
    // Replaces the small network that the other tests use; the names selected below exist in the
    // demo network too.
    use(nwnet::demo_fixture());
    std::set<COLORREF> colours;
    run_frame([&](HWND dialog) {
        click_expand_box(tree(dialog), "SALES.ACME");
        select_only(dialog, {"JOE.SALES.ACME"});
        command(dialog, IDM_MAKE_MAILBOX);
        // The dialog loop shows the window only once it is idle.
        ShowWindow(dialog, SW_SHOW);
        SetForegroundWindow(dialog);
        // Repaints the frame, the background and all child windows at once, without waiting for
        // the message loop to become idle.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // Once the screen shows the painted window.
        colours = winctl_test::wait_for_picture(
            dialog, [](const std::set<COLORREF>& seen) { return seen.size() > 8; }, 2, 20000);
        // Saved under the directory the test was started in, since the current one is the scratch
        // directory.
        EXPECT_TRUE(winctl_test::save_window_bitmap(dialog, previous_dir_ + "\\brasko_main.bmp"));
        command(dialog, IDM_EXIT);
    });
    // Icons, pictures and the selection make a picture of many colours.
    EXPECT_GT(colours.size(), 8u);
}
