// The tree routines and the network of the engine tests.
#include "tests/mailbox/engines_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <utime.h>

#include "mailbox/program_supply.h"
#include "platform/dos/dos.h"
#include "tests/support/win_env_compat.h"

// The display name is the text before the first dot, so "JOE.SALES.ACME" shows as "JOE"; a name
// without a dot is kept whole. snprintf cuts either name to fit its field.
TreeItem tree_row(const std::string& full_name, uint32_t object_class) {
    TreeItem row{};
    row.object_class = object_class;
    std::snprintf(row.full_name, sizeof row.full_name, "%s", full_name.c_str());
    std::snprintf(row.display_name, sizeof row.display_name, "%s", full_name.substr(0, full_name.find('.')).c_str());
    return row;
}

// JOE and ANN have a KOLVA directory under their homes, ADMIN and EVE have a home without one, and
// BOB has no home at all.
const char* const kEngineNetwork = R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
user ADMIN.ACME home=SRV1/SYS:USERS\ADMIN
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE full="Joe Smith"
user ANN.SALES.ACME home=SRV1/SYS:USERS\ANN
user EVE.SALES.ACME home=SRV1/SYS:USERS\EVE
user BOB.SALES.ACME
dir SRV1/SYS:USERS\JOE\KOLVA
dir SRV1/SYS:USERS\ANN\KOLVA
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
)";

void EngineTest::SetUp() {
    // DOS times are local times: one zone without daylight saving keeps the
    // dates the tests set exactly as the engines read them.
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed TZ here, before any test converts a time.
    tzset();
    NdsTest::SetUp();
    use(kEngineNetwork);
    recording_pane() = RecordingPane{};
}

void EngineTest::TearDown() {
    dos_fault_clear();
    NdsTest::TearDown();
}

std::string EngineTest::mailbox_file(const std::string& user, const std::string& name) const {
    return net_dir() + "/volumes/SRV1/SYS/USERS/" + user + "/KOLVA/" + name;
}

// The size is a lower limit: 3 bytes of contents with size 10 gain 7 zero bytes, while longer
// contents stay whole. The time is set last because writing and resizing would change it.
void EngineTest::put(const std::string& user, const std::string& name, uint64_t size, std::time_t mtime,
                     const std::string& contents) const {
    const std::string path = mailbox_file(user, name);
    testsupport::write_file(path, contents);
    if (size > contents.size()) std::filesystem::resize_file(path, size);
    utimbuf times{mtime, mtime};  // the Windows run time's utime takes it non-const
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

bool EngineTest::exists(const std::string& user, const std::string& name) const {
    return testsupport::file_exists(mailbox_file(user, name));
}

// Subdirectories are listed too, and a user without a KOLVA directory makes the iterator throw.
std::set<std::string> EngineTest::files(const std::string& user) const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mailbox_file(user, "")))
        names.insert(entry.path().filename().string());
    return names;
}
