// The setup wizard as an administrator meets it: from the first page to the
// last with the mail client's directories in the registry, mailboxes made
// for the chosen container and the enabler modules copied; a copy that
// fails; Next with no container; Cancel on every page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "actions_fixture.h"
#include "configurator/wizard.h"
#include "core/fsys.h"
#include "dialog_script.h"
#include "test_support.h"

using namespace actions_test;

namespace {

constexpr const char* kCaption = "Installing Novell NetWare NDS support for Tandril Mail";

// The mail client's registry values, as its installer leaves them; removed
// again at the end so that the tests share no state through the prefix.
class RegistryValues {
public:
    RegistryValues(const std::string& basedir, const std::string& version) {
        RegSetValueA(HKEY_CLASSES_ROOT, "Software\\Tandril Mail\\basedir", REG_SZ, basedir.c_str(),
                     static_cast<DWORD>(basedir.size()));
        RegSetValueA(HKEY_CLASSES_ROOT, "Software\\Tandril Mail\\version", REG_SZ, version.c_str(),
                     static_cast<DWORD>(version.size()));
    }
    ~RegistryValues() {
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Software\\Tandril Mail\\basedir");
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Software\\Tandril Mail\\version");
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Software\\Tandril Mail");
    }
};

class WizardTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        std::snprintf(saved_program_dir_, sizeof saved_program_dir_, "%s", fsys_program_dir);
        program_dir_ = dir_.path() + "\\program";
        client_dir_ = dir_.path() + "\\client";
        std::filesystem::create_directories(program_dir_);
        std::filesystem::create_directories(client_dir_);
        testsupport::write_file(program_dir_ + "\\WQSNW4.DLL", "32-bit enabler");
        testsupport::write_file(program_dir_ + "\\WQRNW4.DLL", "16-bit enabler");
        std::snprintf(fsys_program_dir, sizeof fsys_program_dir, "%s", program_dir_.c_str());
        picker_answers().container = "SALES.ACME";
    }
    void TearDown() override {
        std::snprintf(fsys_program_dir, sizeof fsys_program_dir, "%s", saved_program_dir_);
        ActionsTest::TearDown();
    }
    static std::string title(HWND page) { return text_of(page, IDC_TITLE); }

    testsupport::TempDir dir_;
    std::string program_dir_, client_dir_;
    char saved_program_dir_[FSYS_PATH_SIZE] = "";
};

DialogStep page(const char* expected_title, int button, std::function<void(HWND)> also = nullptr) {
    return {kCaption, [=](HWND dialog) {
                EXPECT_EQ(text_of(dialog, IDC_TITLE), expected_title);
                if (also) also(dialog);
                press(dialog, button);
            }};
}

TEST_F(WizardTest, RunsFromWelcomeToCompleteWithTheRegistrySet) {
    RegistryValues registry(client_dir_, "Tandril 32-bit 1.2");
    std::string container_shown, report, dir32, dir16;
    DialogScript script({page("Welcome to the Brasko Setup Wizard!", WIZARD_NEXT),
                         page("Step 1: Creating user mailboxes", WIZARD_NEXT),
                         page("Step 1: Creating user mailboxes", WIZARD_NEXT,
                              [&](HWND p) { container_shown = text_of(p, IDC_TITLE_2); }),
                         {"Creating mailboxes...",
                          [&](HWND p) {
                              report = text_of(p, IDC_SW5_REPORT);
                              press(p, WIZARD_NEXT);
                          }},
                         page("Step 2: Installing NDS Enabler Modules", WIZARD_NEXT),
                         page("Step 2: Installing NDS Enabler Modules", WIZARD_NEXT,
                              [&](HWND p) {
                                  dir32 = text_of(p, IDC_SW7_DIR32);
                                  dir16 = text_of(p, IDC_SW7_DIR16);
                              }),
                         page("Complete!", WIZARD_NEXT)});
    EXPECT_EQ(wizard_run(), 1);
    EXPECT_EQ(script.problems(), "");
    EXPECT_EQ(picker_answers().container_picks, 1);
    EXPECT_EQ(container_shown, "SALES.ACME");
    EXPECT_NE(report.find("CAT"), std::string::npos) << report;
    EXPECT_TRUE(std::filesystem::is_directory(net_dir() + "/volumes/SRV1/SYS/USERS/CAT/KOLVA"));
    EXPECT_EQ(dir32, client_dir_);
    EXPECT_EQ(dir16, "");
    EXPECT_EQ(testsupport::read_file(client_dir_ + "\\WQSNW4.DLL"), "32-bit enabler");
    EXPECT_FALSE(std::filesystem::exists(client_dir_ + "\\WQRNW4.DLL"));
    EXPECT_EQ(pane_text(), "") << "the main pane is left alone";
}

// A module that cannot be copied is said, and the wizard stays on the page
// instead of going on to "Complete!".
TEST_F(WizardTest, FailedModuleCopyIsReportedNotCompleted) {
    std::filesystem::remove(program_dir_ + "\\WQRNW4.DLL");
    bool said = false;
    DialogScript script(
        {page("Welcome to the Brasko Setup Wizard!", WIZARD_NEXT), page("Step 1: Creating user mailboxes", WIZARD_SKIP),
         page("Step 2: Installing NDS Enabler Modules", WIZARD_NEXT),
         page("Step 2: Installing NDS Enabler Modules", WIZARD_NEXT,
              [&](HWND p) { SetDlgItemTextA(p, IDC_SW7_DIR16, client_dir_.c_str()); }),
         {kCaption, [&](HWND box) { said = true; press(box, IDOK); }},
         page("Step 2: Installing NDS Enabler Modules", WIZARD_SKIP), page("Complete!", WIZARD_NEXT)});
    EXPECT_EQ(wizard_run(), 1);
    EXPECT_EQ(script.problems(), "");
    EXPECT_TRUE(said);
    EXPECT_FALSE(std::filesystem::exists(client_dir_ + "\\WQRNW4.DLL"));
}

// Skip on page 2, then Back from page 6: page 4 has no container and its
// Next stays disabled, so no mailbox run over the whole tree can start.
TEST_F(WizardTest, NoContainerNoMailboxRun) {
    bool next_enabled = true;
    std::string shown = "x";
    DialogScript script({page("Welcome to the Brasko Setup Wizard!", WIZARD_NEXT),
                         page("Step 1: Creating user mailboxes", WIZARD_SKIP),
                         page("Step 2: Installing NDS Enabler Modules", WIZARD_BACK),
                         page("Step 1: Creating user mailboxes", WIZARD_CANCEL, [&](HWND p) {
                             next_enabled = IsWindowEnabled(GetDlgItem(p, WIZARD_NEXT));
                             shown = text_of(p, IDC_TITLE_2);
                         })});
    EXPECT_EQ(wizard_run(), 0);
    EXPECT_EQ(script.problems(), "");
    EXPECT_FALSE(next_enabled);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(picker_answers().container_picks, 0);
    EXPECT_FALSE(std::filesystem::exists(net_dir() + "/volumes/SRV1/SYS/USERS/CAT/KOLVA"));
}

// Cancel (Esc, the close box, "Stop - don't install") on any page ends the
// wizard with 0; page 3's is the picker's own Cancel.
class WizardCancel : public WizardTest, public ::testing::WithParamInterface<int> {};

TEST_P(WizardCancel, OnEveryPageEndsTheWizard) {
    const int cancel_on = GetParam();
    std::vector<DialogStep> steps;
    const char* titles[] = {"", "Welcome to the Brasko Setup Wizard!", "Step 1: Creating user mailboxes", "",
                            "Step 1: Creating user mailboxes", "", "Step 2: Installing NDS Enabler Modules",
                            "Step 2: Installing NDS Enabler Modules", "Complete!"};
    if (cancel_on == 3) picker_answers().container_result = 0;
    for (int p = 1; p <= cancel_on; ++p) {
        if (p == 3) continue;
        if (p == 5) {
            steps.push_back({"Creating mailboxes...", [](HWND d) { press(d, WIZARD_NEXT); }});
            continue;
        }
        steps.push_back(page(titles[p], p == cancel_on ? WIZARD_CANCEL : WIZARD_NEXT));
    }
    DialogScript script(std::move(steps));
    EXPECT_EQ(wizard_run(), 0);
    EXPECT_EQ(script.problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Pages, WizardCancel, ::testing::Values(1, 2, 3, 4, 6, 7, 8));

}  // namespace
