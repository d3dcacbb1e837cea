// The network, pane and tree stand-ins of the command tests.
#include "actions_fixture.h"

#include <cstdio>

#include "configurator/app_pane.h"
#include "configurator/brasko_ids.h"
#include "platform/dos/dos.h"
#include "program_dialog.h"
#include "test_support.h"

// Sets up the command tests' surroundings: the network text, scripted pickers in place of the
// dialogs, and a real message pane. The answers live in one static object because the pickers are
// plain functions with no fixture to reach; tests write the answers there and read the pick counts
// back. SetUp swaps in the pickers, pane and message level, and TearDown puts the previous ones
// back. Messages are written through the UNC path and looked for through the host path of the same
// mailbox.
PickerAnswers& picker_answers() {
    static PickerAnswers answers;
    return answers;
}

namespace {

// The pickers' scripted answers, in place of their dialogs.
int pick_user(char* out, uint16_t size) {
    ++picker_answers().user_picks;
    std::snprintf(out, size, "%s", picker_answers().user.c_str());
    // An empty name stands for Cancel: out becomes an empty string and the result is 0.
    return picker_answers().user.empty() ? 0 : 1;
}

int pick_container(char* out, uint16_t size) {
    ++picker_answers().container_picks;
    std::snprintf(out, size, "%s", picker_answers().container.c_str());
    // The result is scripted apart from the name, so a test can answer 10 whatever the container
    // is.
    return picker_answers().container_result;
}

}  // namespace

// The users differ on purpose: JOE and ANN have a KOLVA directory, CAT has only the home
// directory, and BOB has no home at all.
std::string ActionsTest::fixture() const {
    return R"(tree T
org ACME
ou SALES.ACME
ou EMPTY.ACME
server SRV1 in=ACME
user ADMIN.ACME home=SRV1/SYS:USERS\ADMIN
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE email=SMTP:joe@acme.com
user ANN.SALES.ACME home=SRV1/SYS:USERS\ANN
user CAT.SALES.ACME home=SRV1/SYS:USERS\CAT
user BOB.SALES.ACME
dir SRV1/SYS:USERS\JOE\KOLVA
dir SRV1/SYS:USERS\ANN\KOLVA
dir SRV1/SYS:USERS\CAT
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
)";
}

void ActionsTest::SetUp() {
    NdsTest::SetUp();
    // The static answers outlive each test, so the last test's names and counts are dropped here.
    picker_answers() = PickerAnswers{};
    previous_user_pick_ = tree_pick_user_run;
    previous_container_pick_ = tree_pick_container_run;
    tree_pick_user_run = pick_user;
    tree_pick_container_run = pick_container;
    // The main window's own message pane, from the program's resources.
    frame_ = program_dialog_open("FRAME");
    ASSERT_NE(frame_, nullptr);
    pane_ = GetDlgItem(frame_, IDC_PANE);
    ASSERT_NE(pane_, nullptr);
    previous_pane_ = app_set_message_pane(pane_);
    previous_level_ = app_set_message_level(MSG_NORMAL);
}

void ActionsTest::TearDown() {
    // Cleared first, so that a fault still armed by the test cannot strike the cleanup below.
    dos_fault_clear();
    // The pane is handed back before its frame is destroyed, so the program is not left with a
    // dead window.
    app_set_message_pane(previous_pane_);
    app_set_message_level(previous_level_);
    DestroyWindow(frame_);
    tree_pick_user_run = previous_user_pick_;
    tree_pick_container_run = previous_container_pick_;
    NdsTest::TearDown();
}

std::string ActionsTest::mailbox_file(const std::string& user, const std::string& name) const {
    return net_dir() + "/volumes/SRV1/SYS/USERS/" + user + "/KOLVA/" + name;
}

std::string ActionsTest::mailbox_unc(const std::string& user) { return "\\\\SRV1\\SYS\\USERS\\" + user + "\\KOLVA"; }

void ActionsTest::put_message(const std::string& user, const std::string& name, size_t size, int year, int month,
                              int day) {
    const std::string path = mailbox_unc(user) + "\\" + name;
    const int handle = dos_open(path.c_str(), DOS_OPEN_WRITE | DOS_OPEN_CREATE | DOS_OPEN_TRUNCATE);
    ASSERT_GE(handle, 0) << path;
    const std::string body(size, 'm');
    ASSERT_EQ(dos_write(handle, body.data(), static_cast<uint32_t>(body.size())), static_cast<int32_t>(size));
    // A DOS date packs years since 1980 from bit 9, the month from bit 5 and the day below: 5
    // March 1996 gives 8192 + 96 + 5 = 8293. The time is fixed at noon, hour 12 from bit 11.
    const auto date = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    ASSERT_EQ(dos_set_ftime(handle, date, static_cast<uint16_t>(12 << 11)), 0);
    ASSERT_EQ(dos_close(handle), 0);
}

bool ActionsTest::exists(const std::string& user, const std::string& name) const {
    return testsupport::file_exists(mailbox_file(user, name));
}

std::string ActionsTest::pane_text() const {
    const int length = GetWindowTextLengthA(pane_);
    // The extra byte takes the NUL that GetWindowTextA writes; the last resize removes it.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(pane_, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

TreeItem ActionsTest::row(const std::string& full_name, uint32_t object_class) {
    TreeItem item{};
    item.object_class = object_class;
    std::snprintf(item.full_name, sizeof item.full_name, "%s", full_name.c_str());
    // JOE.SALES.ACME shows as JOE; a name without a dot is kept whole, since substr then runs to
    // the end.
    std::snprintf(item.display_name, sizeof item.display_name, "%s", full_name.substr(0, full_name.find('.')).c_str());
    return item;
}
