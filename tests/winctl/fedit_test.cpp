// The file editor dialog run as a user runs it: the file loaded into the
// editor whole, saved with a backup of the old file, and the clipboard buttons.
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

TEST_F(FileEditor, FailedSaveKeepsTheOldFileAndIsNoSuccess) {
    std::string file = path("LOCKED.TXT");
    testsupport::write_file(file, "old text\r\n");
    when_dialog_opens("File Editor", [](HWND dialog) {
        SetDlgItemTextA(dialog, FEDIT_TEXT, "new text");
        // The backup copy makes the first write; the new text fails in the second.
        dos_fault_set(DosCall::Write, 2, DOS_ERR_DISK_FULL);
        press(dialog, IDOK);
    });
    EXPECT_EQ(dlg_edit_file(file.data()), 0);
    dos_fault_clear();
    EXPECT_EQ(testsupport::read_file(file), "old text\r\n");
    EXPECT_EQ(testsupport::read_file(path("LOCKED.BAK")), "old text\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no file left beside";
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

TEST_F(FileEditor, FileThatCannotBeReadIsNeverSaved) {
    std::string file = path("AREPLY.QZ");
    testsupport::write_file(file, "kept whole\r\n");
    dos_fault_set(DosCall::Open, 1, DOS_ERR_ACCESS_DENIED);
    bool save_enabled = true;
    when_dialog_opens("File Editor", [&](HWND dialog) {
        save_enabled = IsWindowEnabled(GetDlgItem(dialog, IDOK));
        SetDlgItemTextA(dialog, FEDIT_TEXT, "typed over");
        // Save as a keyboard or a message could still send it.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    });
    EXPECT_EQ(dlg_edit_file(file.data()), 0);
    dos_fault_clear();
    EXPECT_FALSE(save_enabled);
    EXPECT_EQ(testsupport::read_file(file), "kept whole\r\n");
    EXPECT_FALSE(std::filesystem::exists(path("AREPLY.BAK")));
}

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
