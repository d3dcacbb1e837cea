// The recording stand-ins and the network of the engine tests.
#include "tests/mailbox/engines_fixture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <utime.h>

#include "core/nds_home.h"
#include "mailbox/app_output.h"
#include "mailbox/tree_calls.h"
#include "platform/dos/dos.h"

EnginePane& engine_pane() {
    static EnginePane pane;
    return pane;
}

namespace {
void append(std::string& to, const char* format, va_list args) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    to += line;
}
}  // namespace

void app_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    append(engine_pane().text, format, args);
    va_end(args);
}

void app_print_verbose(const char* format, ...) {
    va_list args;
    va_start(args, format);
    append(engine_pane().verbose, format, args);
    va_end(args);
}

int16_t app_pane_clear() {
    engine_pane().text.clear();
    engine_pane().tab_stop = 0;
    ++engine_pane().clears;
    return 1;
}

int16_t app_pane_set_tabs(int16_t tab_stop) {
    engine_pane().tab_stop = tab_stop;
    return 1;
}

// As the configurator's: the mailbox path of the row's full name.
int tree_item_mailbox_path(const TreeItem* item, char* out, uint16_t size) {
    return nds_get_mailbox_path(item->full_name, out, size, 1);
}

int tree_pick_user(char* out, uint16_t size) {
    ++engine_pane().picks;
    out[0] = '\0';
    if (engine_pane().pick.empty()) return 0;
    std::snprintf(out, size, "%s", engine_pane().pick.c_str());
    return 1;
}

TreeItem tree_row(const std::string& full_name, uint32_t object_class) {
    TreeItem row{};
    row.object_class = object_class;
    std::snprintf(row.full_name, sizeof row.full_name, "%s", full_name.c_str());
    std::snprintf(row.display_name, sizeof row.display_name, "%s", full_name.substr(0, full_name.find('.')).c_str());
    return row;
}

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
    tzset();
    NdsTest::SetUp();
    use(kEngineNetwork);
    engine_pane() = EnginePane{};
}

void EngineTest::TearDown() {
    dos_fault_clear();
    NdsTest::TearDown();
}

std::string EngineTest::mailbox_file(const std::string& user, const std::string& name) const {
    return net_dir() + "/volumes/SRV1/SYS/USERS/" + user + "/KOLVA/" + name;
}

void EngineTest::put(const std::string& user, const std::string& name, uint64_t size, std::time_t mtime,
                     const std::string& contents) const {
    const std::string path = mailbox_file(user, name);
    testsupport::write_file(path, contents);
    if (size > contents.size()) std::filesystem::resize_file(path, size);
    const utimbuf times{mtime, mtime};
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

bool EngineTest::exists(const std::string& user, const std::string& name) const {
    return testsupport::file_exists(mailbox_file(user, name));
}
