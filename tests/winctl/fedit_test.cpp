// The file editor dialog run as a user runs it: the file loaded into the
// editor whole, saved with a backup of the old file, a Save that cannot
// write said in a message box while the editor keeps the text, and the
// clipboard buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "dlg_run_script.h"
#include "platform/dos/dos.h"
#include "test_support.h"
#include "winctl/dlg_shared.h"
#include "winctl/fedit.h"
#include "winctl_testkit.h"

using namespace winctl_test;

namespace {

std::string editor_text(HWND dialog) {
    char text[2048] = "";
    GetDlgItemTextA(dialog, FEDIT_TEXT, text, sizeof text);
    return text;
}

void press(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// No test waits for a person: a dialog still open after the time limit is
// ended with Cancel and the test fails.
constexpr UINT kTimeLimitMs = 15000;
bool time_limit_hit = false;

void CALLBACK on_time_limit(HWND, UINT, UINT_PTR, DWORD) {
    time_limit_hit = true;
    winctl_test::end_thread_dialogs(IDCANCEL);
}

class FileEditor : public ::testing::Test {
protected:
    void SetUp() override {
        dlg_main_window = nullptr;
        time_limit_hit = false;
        time_limit_ = SetTimer(nullptr, 0, kTimeLimitMs, on_time_limit);
    }
    void TearDown() override {
        KillTimer(nullptr, time_limit_);
        EXPECT_FALSE(time_limit_hit) << "a dialog was still open after the time limit";
    }
    UINT_PTR time_limit_ = 0;
    std::string path(const char* name) { return (std::filesystem::path(dir.path()) / name).string(); }
    testsupport::TempDir dir;
};

struct SaveCase {
    const char* name;
    const char* file;
    const char* before;   // nullptr: no file
    const char* loaded;   // what the editor shows
    const char* typed;    // nullptr: left as loaded
    const char* after;    // the file's bytes after Save
    const char* backup;   // the .BAK file's name, or nullptr for none
};

class FileEditorSave : public FileEditor, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(FileEditorSave, WritesTheTextWithLineEndsAndKeepsABackup) {
    const SaveCase& c = GetParam();
    std::string file = path(c.file);
    if (c.before) testsupport::write_file(file, c.before);
    std::string shown;
    when_dialog_opens("File Editor", [&](HWND dialog) {
        shown = editor_text(dialog);
        if (c.typed) SetDlgItemTextA(dialog, FEDIT_TEXT, c.typed);
        press(dialog, IDOK);
    });
    EXPECT_EQ(dlg_edit_file(file.data()), 1);
    EXPECT_EQ(shown, c.loaded);
    EXPECT_EQ(testsupport::read_file(file), c.after);
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir.path())))
        if (entry.path().extension() == ".BAK") ++backups;
    if (c.backup) {
        EXPECT_EQ(backups, 1);
        EXPECT_EQ(testsupport::read_file(path(c.backup)), c.before ? c.before : "");
    } else {
        EXPECT_EQ(backups, 0);
    }
}

const std::string long_file = std::string(300, 'x') + "\r\n";
// Lines of exactly 255 characters and a paragraph of 312: no line is cut
// into pieces and none gains a line.
const std::string line_255 = "Dear sender,\r\n" + std::string(255, 'a') + "\r\n" + "Yours\r\n";
std::string paragraph(size_t length) {
    std::string text;
    for (size_t i = 0; text.size() < length; ++i) text += "word" + std::to_string(i % 10) + " ";
    text.resize(length);
    return text;
}
const std::string paragraph_312 = "I am away.\r\n" + paragraph(312) + "\r\n\r\n" + paragraph(700) + "\r\nBye\r\n";
INSTANTIATE_TEST_SUITE_P(
    Cases, FileEditorSave,
    ::testing::Values(
        SaveCase{"LastLineGetsALineEnd", "AREPLY.QZ", "one\r\ntwo", "one\r\ntwo\r\n", "one\r\ntwo", "one\r\ntwo\r\n",
                 "AREPLY.BAK"},
        SaveCase{"EditedTextReplacesTheFile", "NOTE.TXT", "old\r\n", "old\r\n", "new\r\nlines\r\n", "new\r\nlines\r\n",
                 "NOTE.BAK"},
        SaveCase{"NoExtensionNoBackup", "AREPLY", "kept\r\n", "kept\r\n", nullptr, "kept\r\n", nullptr},
        SaveCase{"EmptyEditorWritesAnEmptyFile", "EMPTY.TXT", "gone\r\n", "gone\r\n", "", "", "EMPTY.BAK"},
        SaveCase{"MissingFileOpensEmpty", "NEW.TXT", nullptr, "", "made\r\n", "made\r\n", nullptr},
        SaveCase{"LongLineStaysWhole", "LONG.TXT", long_file.c_str(), long_file.c_str(), nullptr, long_file.c_str(),
                 "LONG.BAK"},
        SaveCase{"LineOf255CharactersGainsNoLine", "AREPLY.QZ", line_255.c_str(), line_255.c_str(), nullptr,
                 line_255.c_str(), "AREPLY.BAK"},
        SaveCase{"ParagraphOf312CharactersIsNotSplit", "AREPLY", paragraph_312.c_str(), paragraph_312.c_str(),
                 nullptr, paragraph_312.c_str(), nullptr},
        SaveCase{"LfLineEndsAreWrittenAsCrLf", "UNIX.TXT", "one\ntwo\n\nthree", "one\r\ntwo\r\n\r\nthree\r\n",
                 nullptr, "one\r\ntwo\r\n\r\nthree\r\n", "UNIX.BAK"},
        SaveCase{"OtherBytesAreKept", "BYTES.TXT", "tab\there\r\nCaf\xE9 \xFC\r\nlone\rCR\r\nend\x1A",
                 "tab\there\r\nCaf\xE9 \xFC\r\nlone\rCR\r\nend\x1A\r\n", nullptr,
                 "tab\there\r\nCaf\xE9 \xFC\r\nlone\rCR\r\nend\x1A\r\n", "BYTES.BAK"}),
    [](const auto& info) { return std::string(info.param.name); });

// An auto-reply opened and saved again and again, as an administrator who
// only looks at it does, keeps its bytes.
TEST_F(FileEditor, OpenedAndSavedAgainAndAgainKeepsItsBytes) {
    std::string file = path("AREPLY.QZ");
    const std::string text = line_255 + paragraph_312 + std::string(254, 'b') + "\r\n" + std::string(256, 'c') +
                             "\r\n" + std::string(510, 'd') + "\r\n";
    testsupport::write_file(file, text);
    for (int save = 1; save <= 3; ++save) {
        when_dialog_opens("File Editor", [](HWND dialog) { press(dialog, IDOK); });
        EXPECT_EQ(dlg_edit_file(file.data()), 1) << "save " << save;
        EXPECT_TRUE(testsupport::read_file(file) == text) << "save " << save;
    }
}

TEST_F(FileEditor, CancelLeavesTheFileAsItWas) {
    std::string file = path("KEEP.TXT");
    testsupport::write_file(file, "unchanged");
    when_dialog_opens("File Editor", [](HWND dialog) {
        SetDlgItemTextA(dialog, FEDIT_TEXT, "edited");
        press(dialog, IDCANCEL);
    });
    EXPECT_EQ(dlg_edit_file(file.data()), 0);
    EXPECT_EQ(testsupport::read_file(file), "unchanged");
    EXPECT_FALSE(std::filesystem::exists(path("KEEP.BAK")));
}

// What the editor showed after a Save that wrote nothing: the message box
// owned by it, and the editor itself when the box was closed.
struct FailedSave {
    std::string box;          // the box's text ("" when none opened)
    bool box_owned = false;   // owned by the editor
    bool open_after = false;  // the editor still open after the box
    std::string text_after;   // the editor's text then
};

// Presses Save on the editor and answers the box it opens with OK.
FailedSave press_failing_save(HWND dialog) {
    // Shown as the user sees it (the steps may run before the modal loop
    // shows the dialog): a dialog that ends is hidden.
    ShowWindow(dialog, SW_SHOWNORMAL);
    FailedSave seen;
    when_box_opens_over(dialog, [&seen, dialog](HWND box) {
        seen.box = box_text(box);
        seen.box_owned = GetWindow(box, GW_OWNER) == dialog;
        press(box, IDOK);
    });
    press(dialog, IDOK);
    seen.open_after = IsWindow(dialog) && IsWindowVisible(dialog);
    seen.text_after = editor_text(dialog);
    return seen;
}

std::string not_written(const std::string& file, const char* reason) {
    return "The text was not saved: " + file + " could not be written" + reason +
           ".\n\nThe file is as it was. The text stays in the editor: save again when the cause is mended, or "
           "Cancel to leave the file as it is.";
}

std::string not_loaded(const std::string& file) {
    return "The text was not saved: " + file +
           " could not be loaded whole when the editor opened, and saving would lose the part that was not "
           "loaded.\n\nThe file is as it was. Copy the text from the editor if you need it, then Cancel.";
}

TEST_F(FileEditor, FailedWriteIsToldAndTheEditorKeepsTheText) {
    std::string file = path("LOCKED.TXT");
    testsupport::write_file(file, "old text\r\n");
    FailedSave seen;
    when_dialog_opens("File Editor", [&](HWND dialog) {
        SetDlgItemTextA(dialog, FEDIT_TEXT, "new text");
        // The backup copy makes the first write; the new text fails in the second.
        dos_fault_set(DosCall::Write, 2, DOS_ERR_DISK_FULL);
        seen = press_failing_save(dialog);
        dos_fault_clear();
        press(dialog, IDCANCEL);
    });
    EXPECT_EQ(dlg_edit_file(file.data()), 0);
    dos_fault_clear();
    EXPECT_EQ(seen.box, not_written(file, " (the volume is full)"));
    EXPECT_TRUE(seen.box_owned);
    EXPECT_TRUE(seen.open_after);
    EXPECT_EQ(seen.text_after, "new text");
    EXPECT_EQ(testsupport::read_file(file), "old text\r\n");
    EXPECT_EQ(testsupport::read_file(path("LOCKED.BAK")), "old text\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no file left beside";
}

TEST_F(FileEditor, SaveAfterAFailedOneWritesTheText) {
    std::string file = path("AREPLY.QZ");
    testsupport::write_file(file, "old text\r\n");
    FailedSave seen;
    when_dialog_opens("File Editor", [&](HWND dialog) {
        SetDlgItemTextA(dialog, FEDIT_TEXT, "new text");
        dos_fault_set(DosCall::Write, 2, DOS_ERR_WRITE_FAULT);
        seen = press_failing_save(dialog);
        dos_fault_clear();
        press(dialog, IDOK);
    });
    EXPECT_EQ(dlg_edit_file(file.data()), 1);
    EXPECT_EQ(seen.box, not_written(file, " (DOS error 29)"));
    EXPECT_EQ(testsupport::read_file(file), "new text\r\n");
    EXPECT_EQ(testsupport::read_file(path("AREPLY.BAK")), "old text\r\n");
}

// A user whose home directory was never made: the auto-reply cannot be
// made, and nothing is made in its place.
TEST_F(FileEditor, FileInAMissingDirectoryIsToldNotMade) {
    std::string file = path("HOME\\KOLVA\\AREPLY");
    FailedSave seen;
    bool save_enabled = false;
    std::string shown = "?";
    when_dialog_opens("File Editor", [&](HWND dialog) {
        shown = editor_text(dialog);
        save_enabled = IsWindowEnabled(GetDlgItem(dialog, IDOK));
        SetDlgItemTextA(dialog, FEDIT_TEXT, "I am away.\r\n");
        seen = press_failing_save(dialog);
        press(dialog, IDCANCEL);
    });
    EXPECT_EQ(dlg_edit_file(file.data()), 0);
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(save_enabled);
    EXPECT_EQ(seen.box, not_written(file, " (its directory does not exist)"));
    EXPECT_TRUE(seen.box_owned);
    EXPECT_TRUE(seen.open_after);
    EXPECT_EQ(seen.text_after, "I am away.\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0) << "nothing made";
}

// A file of more than the edit control's default 30,000 characters, in lines
// of 72 bytes with their line ends.
std::string large_text(size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line) {
        char head[16];
        std::snprintf(head, sizeof head, "%06d ", line);
        text += head + std::string(70 - std::strlen(head), 'a' + line % 26) + "\r\n";
    }
    return text;
}

TEST_F(FileEditor, LargeFileIsLoadedAndSavedWhole) {
    std::string file = path("BIG.TXT");
    const std::string text = large_text(72000);
    ASSERT_EQ(text.size(), 72000u);
    testsupport::write_file(file, text);
    std::string shown;
    when_dialog_opens("File Editor", [&](HWND dialog) {
        shown.resize(static_cast<size_t>(GetWindowTextLengthA(GetDlgItem(dialog, FEDIT_TEXT))));
        press(dialog, IDOK);
    });
    EXPECT_EQ(dlg_edit_file(file.data()), 1);
    EXPECT_EQ(shown.size(), text.size());
    const std::string saved = testsupport::read_file(file);
    EXPECT_EQ(saved.size(), text.size());
    EXPECT_TRUE(saved == text);
}

TEST_F(FileEditor, OpensWithTheCaretAtTheStartAndNothingSelected) {
    std::string file = path("AREPLY.QZ");
    testsupport::write_file(file, "I am away.\r\nBack on Monday.\r\n");
    DWORD start = 1, end = 1;
    bool focused = false;
    when_dialog_opens("File Editor", [&](HWND dialog) {
        HWND edit = GetDlgItem(dialog, FEDIT_TEXT);
        focused = GetFocus() == edit;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        SendMessageA(edit, WM_CHAR, 'X', 0);  // a key press inserts, it replaces nothing
        press(dialog, IDOK);
    });
    EXPECT_EQ(dlg_edit_file(file.data()), 1);
    EXPECT_TRUE(focused);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    EXPECT_EQ(testsupport::read_file(file), "XI am away.\r\nBack on Monday.\r\n");
}

// A file whose text did not reach the editor whole is never written over:
// Save says so and writes nothing (no backup either), and the editor keeps
// what it shows, to be copied from it.
struct UnreadCase {
    const char* name;
    std::string before;  // the file's bytes
    DosCall call;        // the call that fails while the editor opens
    int error;           // 0: none fails
};

class FileEditorUnread : public FileEditor, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(FileEditorUnread, IsNeverSaved) {
    const UnreadCase& c = GetParam();
    std::string file = path("AREPLY.QZ");
    const std::string& before = c.before;
    testsupport::write_file(file, before);
    if (c.error) dos_fault_set(c.call, 1, c.error);
    bool save_enabled = false;
    FailedSave seen;
    when_dialog_opens("File Editor", [&](HWND dialog) {
        dos_fault_clear();
        save_enabled = IsWindowEnabled(GetDlgItem(dialog, IDOK));
        SetDlgItemTextA(dialog, FEDIT_TEXT, "typed over");
        seen = press_failing_save(dialog);
        press(dialog, IDCANCEL);
    });
    EXPECT_EQ(dlg_edit_file(file.data()), 0);
    dos_fault_clear();
    EXPECT_TRUE(save_enabled);
    EXPECT_EQ(seen.box, not_loaded(file));
    EXPECT_TRUE(seen.box_owned);
    EXPECT_TRUE(seen.open_after);
    EXPECT_EQ(seen.text_after, "typed over");
    EXPECT_EQ(testsupport::read_file(file), before);
    EXPECT_FALSE(std::filesystem::exists(path("AREPLY.BAK")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileEditorUnread,
    ::testing::Values(UnreadCase{"OpenDenied", "kept whole\r\n", DosCall::Open, DOS_ERR_ACCESS_DENIED},
                      UnreadCase{"ReadFault", "kept whole\r\n", DosCall::Read, DOS_ERR_READ_FAULT},
                      // A NUL ends the text an edit control takes.
                      UnreadCase{"NulByte", std::string("before\0after\r\n", 14), DosCall::Read, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileEditor, EmptyPathShowsNoDialog) {
    char empty[] = "";
    bool opened = false;
    when_dialog_opens("File Editor", [&opened](HWND dialog) {
        opened = true;
        press(dialog, IDCANCEL);
    });
    EXPECT_EQ(dlg_edit_file(empty), 0);
    EXPECT_EQ(dlg_edit_file(nullptr), 0);
    pump_messages();
    EXPECT_FALSE(opened);
    // The pending script is used up by a dialog that does open.
    std::string file = path("X.TXT");
    EXPECT_EQ(dlg_edit_file(file.data()), 0);
    EXPECT_TRUE(opened);
}

TEST_F(FileEditor, ClipboardButtonsKeepTheFocusInTheEditor) {
    std::string file = path("CLIP.TXT");
    testsupport::write_file(file, "alpha beta\r\n");
    bool focus_after_each = true;
    std::string result;
    when_dialog_opens("File Editor", [&](HWND dialog) {
        HWND edit = GetDlgItem(dialog, FEDIT_TEXT);
        SendMessageA(edit, EM_SETSEL, 0, 6);  // "alpha "
        for (int id : {FEDIT_COPY, FEDIT_CUT}) {
            press(dialog, id);
            focus_after_each = focus_after_each && GetFocus() == edit;
        }
        SendMessageA(edit, EM_SETSEL, 4, 4);  // after "beta"
        press(dialog, FEDIT_PASTE);
        focus_after_each = focus_after_each && GetFocus() == edit;
        result = editor_text(dialog);
        press(dialog, IDCANCEL);
    });
    EXPECT_EQ(dlg_edit_file(file.data()), 0);
    EXPECT_TRUE(focus_after_each);
    EXPECT_EQ(result, "betaalpha \r\n");
}

}  // namespace
