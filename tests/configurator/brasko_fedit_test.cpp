// BRASKO.EXE driven from outside: the File Editor of "Edit autoreply" in
// User settings, as an administrator meets it. A Save that cannot write
// says so in a message box owned by the editor, and the editor stays open
// with the text typed; a text only opened and saved keeps its bytes; a text
// that was not loaded whole is never written over. The pane keeps what came
// of each edit.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "brasko_drive.h"
#include "configurator/brasko_ids.h"
#include "test_support.h"
#include "winctl/fedit.h"

using namespace brasko_test;

namespace {

constexpr const char* kUserCaption = "User settings";
constexpr const char* kEditorCaption = "File Editor";

bool gone(HWND window) {
    return eventually([&] { return !IsWindow(window) || !IsWindowVisible(window); }, kCommandLimitMs);
}

struct OwnedSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK find_owned(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<OwnedSearch*>(data);
    if (GetWindow(window, GW_OWNER) != search->owner || !IsWindowVisible(window)) return TRUE;
    search->found = window;
    return FALSE;
}

// The visible window owned by owner (a message box it shows), waited for.
HWND box_over(HWND owner) {
    OwnedSearch search{owner, nullptr};
    eventually(
        [&] {
            EnumWindows(find_owned, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        kCommandLimitMs);
    return search.found;
}

BOOL CALLBACK longest_static(HWND child, LPARAM data) {
    auto* text = reinterpret_cast<std::string*>(data);
    char class_name[16] = "";
    GetClassNameA(child, class_name, sizeof class_name);
    if (lstrcmpiA(class_name, "Static") != 0) return TRUE;
    const std::string got = read_text(child);
    if (got.size() > text->size()) *text = got;
    return TRUE;
}

// A message box's text: its longest static text.
std::string box_text(HWND box) {
    std::string text;
    EnumChildWindows(box, longest_static, reinterpret_cast<LPARAM>(&text));
    return text;
}

// Types text into an edit control; a line end is one Enter (its CR).
void type_into(HWND edit, const std::string& text) {
    for (char c : text)
        if (c != '\n') send(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
}

// A file marked read-only, as `attrib +r` marks it (on the host: no write
// bit), for the rest of the scope; then writable again, so that the test's
// directory can go.
class ReadOnlyMark {
public:
    explicit ReadOnlyMark(std::string path) : path_(std::move(path)) {
        EXPECT_TRUE(SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    ~ReadOnlyMark() { SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL); }
    ReadOnlyMark(const ReadOnlyMark&) = delete;
    ReadOnlyMark& operator=(const ReadOnlyMark&) = delete;
    bool held() const {
        const DWORD attributes = GetFileAttributesA(path_.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    }

private:
    std::string path_;
};

// The names in a directory.
std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

class BraskoFileEditor : public BraskoSession {
protected:
    // The volume directory that holds a user's home directories.
    std::string volume_path(const std::string& server_volume_path) const {
        return net + "/volumes/" + server_volume_path;
    }

    // Starts the program, selects the user (typed names from the tree's
    // top, as the keyboard selects) and opens User settings.
    void open_settings(BraskoProcess& brasko, const char* const* path_in_tree, const char* full_name) {
        main_window = start(brasko);
        ASSERT_NE(main_window, nullptr);
        tree = GetDlgItem(main_window, IDC_TREE);
        press(tree, VK_RIGHT);
        for (const char* const* name = path_in_tree; *name; ++name) {
            if (name != path_in_tree) press(tree, VK_RIGHT);
            type(tree, *name);
        }
        expect_buttons(main_window, kUserActions, full_name);
        post_command(main_window, IDM_USER_SETTINGS);
        settings = wait_for_window(brasko.id(), kUserCaption, kStartLimitMs);
        ASSERT_NE(settings, nullptr);
        ASSERT_EQ(read_text(GetDlgItem(settings, IDC_TITLE)), full_name);
    }

    // Opens User settings as open_settings does, and in it the File Editor.
    void open_editor(BraskoProcess& brasko, const char* const* path_in_tree, const char* full_name) {
        ASSERT_NO_FATAL_FAILURE(open_settings(brasko, path_in_tree, full_name));
        click(settings, IDC_USER_EDIT_AUTOREPLY);
        editor = wait_for_window(brasko.id(), kEditorCaption, kStartLimitMs);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(GetWindow(editor, GW_OWNER), settings);
    }

    // Saves in the editor and waits for it to close (the Save wrote).
    void save_and_close() {
        click(editor, IDOK);
        ASSERT_TRUE(gone(editor)) << "the editor stayed open: " << box_text(box_over(editor));
    }

    // Cancels User settings and ends the program.
    void finish(BraskoProcess& brasko) {
        click(settings, IDCANCEL);
        ASSERT_TRUE(gone(settings));
        post_command(main_window, IDM_EXIT);
        EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
    }

    // The editor's Save answered by a message box owned by the editor,
    // closed with its OK; the editor stays open with its text.
    void expect_save_refused(const std::string& wanted_box, const std::string& text) {
        click(editor, IDOK);
        HWND box = box_over(editor);
        ASSERT_NE(box, nullptr) << "Save showed no message";
        EXPECT_EQ(box_text(box), wanted_box);
        EXPECT_TRUE(IsWindowVisible(editor)) << "the editor closed under its message";
        EXPECT_FALSE(IsWindowEnabled(editor)) << "the message is not modal to the editor";
        click(box, IDOK);
        ASSERT_TRUE(gone(box));
        EXPECT_TRUE(eventually([&] { return IsWindowEnabled(editor) != FALSE; }, kCommandLimitMs));
        EXPECT_TRUE(IsWindowVisible(editor)) << "the editor closed after its message";
        HWND edit = GetDlgItem(editor, FEDIT_TEXT);
        EXPECT_EQ(read_text(edit), text);
        EXPECT_TRUE(eventually([&] { return focus_of(editor) == edit; }, kCommandLimitMs))
            << "the focus is not back on the text";
    }

    HWND main_window = nullptr;
    HWND tree = nullptr;
    HWND settings = nullptr;
    HWND editor = nullptr;
};

const char* const kDoraInTree[] = {"ENG", "DORA", nullptr};
const char* const kAdminInTree[] = {"ADMIN", nullptr};

// DORA's Home Directory is defined but was never made on the volume: her
// auto-reply cannot be written. Save says so and the editor keeps the text
// typed; Cancel then leaves, and the pane says the text was not changed.
TEST_F(BraskoFileEditor, SaveThatCannotWriteIsToldAndKeepsTheText) {
    const std::string home = volume_path("SRV2/SYS/USERS/DORA");
    ASSERT_FALSE(std::filesystem::exists(home));
    BraskoProcess brasko(program, program_dir);
    ASSERT_NO_FATAL_FAILURE(open_editor(brasko, kDoraInTree, "DORA.ENG.ACME"));
    EXPECT_EQ(read_text(GetDlgItem(editor, FEDIT_TEXT)), "");
    const std::string typed = "I am away until Monday.\r\nYours, Dora\r\n";
    type_into(GetDlgItem(editor, FEDIT_TEXT), typed);

    const std::string file = "\\\\SRV2\\SYS\\USERS\\DORA\\KOLVA\\AREPLY";
    const std::string wanted = "The text was not saved: " + file +
                               " could not be written (its directory does not exist).\n\nThe file is as it was. "
                               "The text stays in the editor: save again when the cause is mended, or Cancel to "
                               "leave the file as it is.";
    ASSERT_NO_FATAL_FAILURE(expect_save_refused(wanted, typed));
    // A second Save fails as the first.
    ASSERT_NO_FATAL_FAILURE(expect_save_refused(wanted, typed));

    click(editor, IDCANCEL);
    ASSERT_TRUE(gone(editor));
    expect_pane_holds(main_window, "The auto-reply text of DORA.ENG.ACME was not changed.");
    EXPECT_FALSE(pane_holds(main_window, "was saved"));
    EXPECT_FALSE(std::filesystem::exists(home)) << "something was made for DORA";
    ASSERT_NO_FATAL_FAILURE(finish(brasko));
}

// ADMIN's auto-reply (off: "AREPLY") is read-only: Save says access was
// denied and the editor keeps the text typed; the file keeps its bytes and
// its mark, and the pane does not say it was saved.
TEST_F(BraskoFileEditor, ReadOnlyTextIsNotReplaced) {
    const std::string mailbox = volume_path("SRV1/SYS/USERS/ADMIN/KOLVA");
    std::filesystem::create_directories(mailbox);
    const std::string text = "Back on Monday.\r\n";
    testsupport::write_file(mailbox + "/AREPLY", text);
    ReadOnlyMark mark(mailbox + "/AREPLY");
    ASSERT_TRUE(mark.held());
    BraskoProcess brasko(program, program_dir);
    ASSERT_NO_FATAL_FAILURE(open_editor(brasko, kAdminInTree, "ADMIN.ACME"));
    EXPECT_EQ(read_text(GetDlgItem(editor, FEDIT_TEXT)), text);
    type_into(GetDlgItem(editor, FEDIT_TEXT), "Gone. ");

    const std::string file = "\\\\SRV1\\SYS\\USERS\\ADMIN\\KOLVA\\AREPLY";
    ASSERT_NO_FATAL_FAILURE(expect_save_refused(
        "The text was not saved: " + file +
            " could not be written (access to it was denied).\n\nThe file is as it was. The text stays in the "
            "editor: save again when the cause is mended, or Cancel to leave the file as it is.",
        "Gone. " + text));
    click(editor, IDCANCEL);
    ASSERT_TRUE(gone(editor));
    EXPECT_TRUE(testsupport::read_file(mailbox + "/AREPLY") == text) << testsupport::read_file(mailbox + "/AREPLY");
    EXPECT_TRUE(mark.held()) << "the file lost its read-only mark";
    EXPECT_EQ(names_in(mailbox), std::set<std::string>{"AREPLY"});
    expect_pane_holds(main_window, "The auto-reply text of ADMIN.ACME was not changed.");
    EXPECT_FALSE(pane_holds(main_window, "was saved"));
    ASSERT_NO_FATAL_FAILURE(finish(brasko));
}

// ADMIN's QZXF.INI is read-only: User settings OK leaves it as it was and
// the pane says the settings were not saved, as for any file it cannot
// replace.
TEST_F(BraskoFileEditor, SettingsOnAReadOnlyFileAreNotSaved) {
    const std::string mailbox = volume_path("SRV1/SYS/USERS/ADMIN/KOLVA");
    std::filesystem::create_directories(mailbox);
    const std::string text = "Local autoforward = BOB\r\n";
    testsupport::write_file(mailbox + "/QZXF.INI", text);
    ReadOnlyMark mark(mailbox + "/QZXF.INI");
    ASSERT_TRUE(mark.held());
    BraskoProcess brasko(program, program_dir);
    ASSERT_NO_FATAL_FAILURE(open_settings(brasko, kAdminInTree, "ADMIN.ACME"));
    HWND local = GetDlgItem(settings, IDC_USER_LOCAL_FORWARD);
    EXPECT_EQ(read_text(local), "BOB");
    send(local, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ANN"));
    click(settings, IDOK);
    ASSERT_TRUE(gone(settings));
    expect_pane_holds(main_window, "The forwarding and delivery settings of ADMIN.ACME were not saved: its QZXF.INI "
                                   "is missing or could not be replaced.");
    EXPECT_TRUE(testsupport::read_file(mailbox + "/QZXF.INI") == text) << testsupport::read_file(mailbox + "/QZXF.INI");
    EXPECT_TRUE(mark.held()) << "the file lost its read-only mark";
    EXPECT_EQ(names_in(mailbox), std::set<std::string>{"QZXF.INI"});
    post_command(main_window, IDM_EXIT);
    EXPECT_EQ(brasko.wait_exit(kStartLimitMs), 0);
}

std::string paragraph(size_t length) {
    std::string text;
    for (size_t i = 0; text.size() < length; ++i) text += "word" + std::to_string(i % 10) + " ";
    text.resize(length);
    return text;
}

// ADMIN's auto-reply (off: "AREPLY") with a line of exactly 255 characters
// and a paragraph of 312, opened and saved twice without an edit: the file
// keeps its bytes, and the pane says it was saved.
TEST_F(BraskoFileEditor, TextOpenedAndSavedKeepsItsBytes) {
    const std::string mailbox = volume_path("SRV1/SYS/USERS/ADMIN/KOLVA");
    std::filesystem::create_directories(mailbox);
    const std::string text = "Dear sender,\r\n" + std::string(255, '=') + "\r\n" + paragraph(312) + "\r\n\r\n" +
                             std::string(256, '-') + "\r\nNetwork Administrator\r\n";
    testsupport::write_file(mailbox + "/AREPLY", text);
    BraskoProcess brasko(program, program_dir);
    ASSERT_NO_FATAL_FAILURE(open_editor(brasko, kAdminInTree, "ADMIN.ACME"));
    EXPECT_TRUE(read_text(GetDlgItem(editor, FEDIT_TEXT)) == text) << "the editor shows another text";
    ASSERT_NO_FATAL_FAILURE(save_and_close());
    EXPECT_TRUE(testsupport::read_file(mailbox + "/AREPLY") == text) << testsupport::read_file(mailbox + "/AREPLY");

    click(settings, IDC_USER_EDIT_AUTOREPLY);
    editor = wait_for_window(brasko.id(), kEditorCaption, kStartLimitMs);
    ASSERT_NE(editor, nullptr);
    ASSERT_NO_FATAL_FAILURE(save_and_close());
    EXPECT_TRUE(testsupport::read_file(mailbox + "/AREPLY") == text) << testsupport::read_file(mailbox + "/AREPLY");
    expect_pane_holds(main_window, "The auto-reply text of ADMIN.ACME was saved.");
    ASSERT_NO_FATAL_FAILURE(finish(brasko));
}

// ADMIN's auto-reply (on: "AREPLY.QZ") holds a NUL, where the editor's text
// ends: Save says the text was not loaded whole and writes nothing, not
// even the .BAK copy.
TEST_F(BraskoFileEditor, TextNotLoadedWholeIsNeverWrittenOver) {
    const std::string mailbox = volume_path("SRV1/SYS/USERS/ADMIN/KOLVA");
    std::filesystem::create_directories(mailbox);
    const std::string text("Away.\r\n\0binary tail\r\n", 22);
    testsupport::write_file(mailbox + "/AREPLY.QZ", text);
    BraskoProcess brasko(program, program_dir);
    ASSERT_NO_FATAL_FAILURE(open_editor(brasko, kAdminInTree, "ADMIN.ACME"));
    EXPECT_EQ(read_text(GetDlgItem(editor, FEDIT_TEXT)), "Away.\r\n");
    type_into(GetDlgItem(editor, FEDIT_TEXT), "Gone. ");

    const std::string file = "\\\\SRV1\\SYS\\USERS\\ADMIN\\KOLVA\\AREPLY.QZ";
    ASSERT_NO_FATAL_FAILURE(expect_save_refused(
        "The text was not saved: " + file +
            " could not be loaded whole when the editor opened, and saving would lose the part that was not "
            "loaded.\n\nThe file is as it was. Copy the text from the editor if you need it, then Cancel.",
        "Gone. Away.\r\n"));
    click(editor, IDCANCEL);
    ASSERT_TRUE(gone(editor));
    EXPECT_TRUE(testsupport::read_file(mailbox + "/AREPLY.QZ") == text);
    EXPECT_FALSE(std::filesystem::exists(mailbox + "/AREPLY.BAK"));
    expect_pane_holds(main_window, "The auto-reply text of ADMIN.ACME was not changed.");
    ASSERT_NO_FATAL_FAILURE(finish(brasko));
}

}  // namespace
