// The user-settings engines against a simulated network: the lines of
// QZXF.INI as they are read and written back, and the e-mail synonym in
// either attribute, with failures of the directory leaving the old synonym.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32   // the kill test forks
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/fsys.h"
#include "core/nds_attr.h"
#include "mailbox/usercfg_settings.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"
#include "tests/mailbox/engines_fixture.h"

namespace {

// Runs the reading and saving of a user's settings against a simulated network and checks both
// places they live in: QZXF.INI in the mailbox, and a directory attribute chosen by the ldap
// argument. Tests put the file there first, because a save does not create it, then call the
// engine and look at the file, the attribute values and the verbose pane. The engine's result
// speaks for the file step; a failed synonym change shows in the verbose text. The later tests
// make single DOS or directory calls fail, or kill a saving process, to check that old data
// survives.
const char* const kJoe = "JOE.SALES.ACME";

// JOE: two e-mail addresses and an LDAP address; ANN: a lower-case prefix;
// EVE: no prefix and no mailbox; ADMIN: no synonym at all.
const char* const kUsersNetwork = R"(tree T
org ACME
ou SALES.ACME
server SRV1 in=ACME
user ADMIN.ACME home=SRV1/SYS:USERS\ADMIN
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE email=SMTP:joe@acme.com email=1:JOE@FAX internet=joe.i@acme.com
user ANN.SALES.ACME home=SRV1/SYS:USERS\ANN email=smtp:ann@acme.com
user EVE.SALES.ACME home=SRV1/SYS:USERS\EVE email=eve@acme.com
dir SRV1/SYS:USERS\JOE\KOLVA
dir SRV1/SYS:USERS\ANN\KOLVA
dir SRV1/SYS:USERS\ADMIN\KOLVA
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
)";

// Adds to the engine fixture a network with differing synonyms, a reader that gathers the engine's
// outputs in one value, and a direct look at directory attributes that does not go through the
// engine under test.
class UserSettingsTest : public EngineTest {
protected:
    // The base setup runs first, and the users' network is loaded on top of it.
    void SetUp() override {
        EngineTest::SetUp();
        use(kUsersNetwork);
    }
    // Gives the path for the testsupport file helpers. Engine calls take the user's name instead
    // and find the mailbox themselves.
    std::string xf(const std::string& user) const { return mailbox_file(user, "QZXF.INI"); }

    struct Read {
        int result;
        UserSettings settings;
    };
    Read read(const char* user, bool ldap = false) {
        // Zeroed first, so a text or flag that the engine leaves alone compares as empty or 0
        // rather than as stack contents.
        Read r{};
        r.result = usercfg_read_settings(user, r.settings.local_forward, USERCFG_TEXT_SIZE, r.settings.internet_forward,
                                         USERCFG_TEXT_SIZE, r.settings.synonym, USERCFG_TEXT_SIZE, &r.settings.flags,
                                         ldap ? 1 : 0);
        return r;
    }

    // Every value of an attribute of the user, as text ("type:address" for
    // e-mail values).
    std::vector<std::string> values(const char* user, const char* attribute) {
        std::vector<std::string> out;
        NdsValueIterator* it = nullptr;
        char value[256] = {};
        bool email = std::string(attribute) == "Email address";
        // Goes on while a call returns 1. An absent attribute and a failed read therefore both end
        // in an empty or shorter list, not in an error.
        for (int r = nds_values_begin(nds_root_context, user, attribute, value, sizeof value, &it); r == 1;
             r = nds_values_next(&it, value, sizeof value)) {
            if (email) {
                nuint32 type = 0;
                std::memcpy(&type, value, sizeof type);
                out.push_back(std::to_string(type) + ":" + (value + NDS_EMAIL_TEXT_OFFSET));
            } else {
                out.emplace_back(value);
            }
            // The buffer serves every value, so it is cleared to keep the tail of a longer value
            // out of a shorter one.
            std::memset(value, 0, sizeof value);
        }
        nds_values_end(&it);
        return out;
    }
};

struct FileCase {
    // Becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    std::string file;
    std::string local;
    std::string internet;
    uint32_t flags;
};

// Two switches are set by a yes (disable delivery, deliver when forwarding) and two by a no
// (broadcasts, confirmation), so a line with the default answer leaves flags at 0. Flags add up
// over the file and a later line does not take one back, while a later non-empty address replaces
// the earlier one. In the overlong case the key part of 23 characters and 232 x's make 255, so the
// tail begins where a 256-byte line buffer would be full; of the 232 x's, 127 are kept.
const FileCase kFiles[] = {
    {"only_comments", "# a comment\r\n; another\r\n* and another\r\n\r\n   \r\n", "", "", 0},
    {"lower_case_key_yes", "disable mail delivery = yes\r\n", "", "", USERCFG_DISABLE_DELIVERY},
    {"zero_is_false", "Disable mail delivery = 0\r\n", "", "", 0},
    {"one_is_true", "Deliver even when forwarding=1\r\n", "", "", USERCFG_DELIVER_WHEN_FORWARDING},
    {"broadcasts_off", "Send delivery broadcasts = N\r\n", "", "", USERCFG_NO_BROADCASTS},
    {"broadcasts_on", "Send delivery broadcasts = Yes\r\n", "", "", 0},
    {"confirmation_off", "Allow confirmation of reading = no\r\n", "", "", USERCFG_NO_READ_CONFIRMATION},
    {"comment_after_value", "Local autoforward = joe@x.com ; old address\r\n", "joe@x.com", "", 0},
    {"quoted_value_keeps_semicolon", "Internet autoforward = \"a;b@x.com\"\r\n", "", "a;b@x.com", 0},
    {"later_text_replaces", "Local autoforward = first\r\nLocal autoforward = second\r\n", "second", "", 0},
    {"empty_value_changes_nothing", "Local autoforward = kept\r\nLocal autoforward =\r\n", "kept", "", 0},
    {"flag_once_set_stays", "Disable mail delivery = Y\r\nDisable mail delivery = N\r\n", "", "",
     USERCFG_DISABLE_DELIVERY},
    {"unknown_keys_and_sections", "[Features]\r\nForward=0\r\nno separator\r\n=novalue\r\n", "", "", 0},
    {"unterminated_quote", "Local autoforward = \"open\r\n", "", "", 0},
    {"bare_line_feeds_and_no_last_end", "Local autoforward = a\nDisable mail delivery = y", "a", "",
     USERCFG_DISABLE_DELIVERY},
    // The tail of an overlong line is not a line of its own.
    {"overlong_line_tail_ignored",
     "Internet autoforward = " + std::string(232, 'x') + "Disable mail delivery = Y\r\nLocal autoforward = b\r\n",
     "b", std::string(127, 'x'), 0},
};

class ReadFile : public UserSettingsTest, public ::testing::WithParamInterface<FileCase> {};

// The result is 1 even for a file with nothing but comments or unknown keys: it tells that the
// file was read, not that a setting was found.
TEST_P(ReadFile, GivesTheForwardingAndSwitchesOfTheFile) {
    testsupport::write_file(xf("JOE"), GetParam().file);
    const Read r = read(kJoe);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.settings.local_forward, GetParam().local);
    EXPECT_EQ(r.settings.internet_forward, GetParam().internet);
    EXPECT_EQ(r.settings.flags, GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadFile, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The prefix is dropped in either letter case, an address without one is taken as it stands, and
// JOE's second value, the fax address, is passed over. The result is not checked, since no
// QZXF.INI is written here.
TEST_F(UserSettingsTest, TheSynonymComesFromEitherAttributeWithoutItsPrefix) {
    struct SynonymCase {
        const char* user;
        bool ldap;
        const char* synonym;
    };
    const SynonymCase cases[] = {
        {kJoe, false, "joe@acme.com"},
        {kJoe, true, "joe.i@acme.com"},
        {"ANN.SALES.ACME", false, "ann@acme.com"},
        {"EVE.SALES.ACME", false, "eve@acme.com"},
        {"ADMIN.ACME", false, ""},
        {"ADMIN.ACME", true, ""},
    };
    for (const SynonymCase& c : cases) {
        EXPECT_STREQ(read(c.user, c.ldap).settings.synonym, c.synonym) << c.user << " ldap " << c.ldap;
    }
}

TEST_F(UserSettingsTest, AMissingFileGivesZeroWithTheSynonymAndIsNeverCreated) {
    // EVE has no mailbox directory at all, while ADMIN below has the directory but no file; both
    // give 0.
    const Read r = read("EVE.SALES.ACME");
    EXPECT_EQ(r.result, 0);
    EXPECT_STREQ(r.settings.synonym, "eve@acme.com");

    // The file step fails with 0, yet the synonym is stored, with type 0 and the SMTP: prefix
    // added to the plain address.
    EXPECT_EQ(usercfg_write_settings("ADMIN.ACME", "a@b", nullptr, "admin@acme.com", 0, 0), 0);
    EXPECT_FALSE(testsupport::file_exists(xf("ADMIN")));
    EXPECT_EQ(values("ADMIN.ACME", "Email address"), std::vector<std::string>{"0:SMTP:admin@acme.com"});
}

// The order is fixed: local address, internet address, then the four switches. A null and an empty
// address both give no line, and a flag of 0 gives no line rather than the opposite answer. 0xFF
// has bits beyond the four switches, and they add nothing to the file.
TEST_F(UserSettingsTest, WritesTheSetLinesInTheirOrder) {
    struct WriteCase {
        const char* local;
        const char* internet;
        uint32_t flags;
        std::string file;
    };
    const WriteCase cases[] = {
        {"", "", 0, ""},
        {nullptr, nullptr, USERCFG_NO_READ_CONFIRMATION | USERCFG_DELIVER_WHEN_FORWARDING,
         "Deliver even when forwarding = Y\r\nAllow confirmation of reading = N\r\n"},
        {"joe@home", "joe@isp.com", 0xFF,
         "Local autoforward = joe@home\r\nInternet autoforward = joe@isp.com\r\n"
         "Deliver even when forwarding = Y\r\nAllow confirmation of reading = N\r\n"
         "Disable mail delivery = Y\r\nSend delivery broadcasts = N\r\n"},
    };
    for (const WriteCase& c : cases) {
        // The old lines are put back for each case, so a line that the save failed to drop would
        // show in the comparison.
        testsupport::write_file(xf("JOE"), "Local autoforward = old\r\nDisable mail delivery = Y\r\n");
        EXPECT_EQ(usercfg_write_settings(kJoe, c.local, c.internet, nullptr, c.flags, 0), 1);
        EXPECT_EQ(testsupport::read_file(xf("JOE")), c.file);
    }
}

TEST_F(UserSettingsTest, WhatIsWrittenReadsBackTheSame) {
    // An empty file is enough for the save to go ahead; without one it would return 0.
    testsupport::write_file(xf("JOE"), "");
    // 127 characters is the longest address the reader keeps, so this checks that the limit loses
    // nothing on the way out and back.
    const std::string long_address(127, 'a');
    const uint32_t flags = USERCFG_NO_BROADCASTS | USERCFG_DISABLE_DELIVERY;
    ASSERT_EQ(usercfg_write_settings(kJoe, long_address.c_str(), "x@y.z", "new@acme.com", flags, 0), 1);
    const Read r = read(kJoe);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.settings.local_forward, long_address);
    EXPECT_STREQ(r.settings.internet_forward, "x@y.z");
    EXPECT_STREQ(r.settings.synonym, "new@acme.com");
    EXPECT_EQ(r.settings.flags, flags);
}

TEST_F(UserSettingsTest, LinesOfOtherKeysAndCommentsSurviveARewrite) {
    testsupport::write_file(xf("JOE"), "[Features]\r\nForward=0\r\n# keep me\r\nLocal autoforward = old\r\n"
                                       "Send delivery broadcasts = N\r\n");
    // Lines the engine owns are taken out and the set ones written at the top; the rest follow in
    // their old order. The broadcasts line goes because flags is 0, and the empty internet address
    // adds none.
    ASSERT_EQ(usercfg_write_settings(kJoe, "new", "", nullptr, 0, 0), 1);
    EXPECT_EQ(testsupport::read_file(xf("JOE")), "Local autoforward = new\r\n[Features]\r\nForward=0\r\n# keep me\r\n");
}

TEST_F(UserSettingsTest, AFailedWriteLeavesTheFileAsItWas) {
    const std::string old_text = "Local autoforward = old\r\n# note\r\n";
    testsupport::write_file(xf("JOE"), old_text);
    // The first write fails, before any of the new text is stored.
    dos_fault_set(DosCall::Write, 1, DOS_ERR_DISK_FULL);
    EXPECT_EQ(usercfg_write_settings(kJoe, "new", nullptr, nullptr, USERCFG_NO_BROADCASTS, 0), 0);
    EXPECT_EQ(testsupport::read_file(xf("JOE")), old_text);
}

struct FailedSaveCase {
    const char* name;
    const char* faults;  // DOSFS_FAULTS syntax, set just before the save
};

class UserSettingsFailedSave : public UserSettingsTest, public ::testing::WithParamInterface<FailedSaveCase> {};

// The new text goes beside the file and replaces it whole, so no failure
// on the way (nor a restore that fails too) leaves the file cut or empty.
TEST_P(UserSettingsFailedSave, LeavesTheOldFileWholeAndNothingBeside) {
    const std::string old_text = "Local autoforward = old\r\n# note\r\n";
    testsupport::write_file(xf("JOE"), old_text);
    // A fault text that is not understood would let the save succeed, so the test stops here if no
    // fault was set.
    ASSERT_GT(dos_fault_from_text(GetParam().faults), 0);
    EXPECT_EQ(usercfg_write_settings(kJoe, "new", nullptr, nullptr, USERCFG_NO_BROADCASTS, 0), 0);
    // Lifted before the checks, so that they see the files without failing calls.
    dos_fault_clear();
    EXPECT_EQ(testsupport::read_file(xf("JOE")), old_text);
    // Only QZXF.INI in the mailbox: no file left beside it.
    EXPECT_EQ(files("JOE"), std::set<std::string>{"QZXF.INI"});
}

// The middle number picks the call that fails: 0 stands for every call, 1 for the first. The three
// cases break the save while writing the new text, while closing it, and while putting it in place
// of the old file.
INSTANTIATE_TEST_SUITE_P(Faults, UserSettingsFailedSave,
                         ::testing::Values(FailedSaveCase{"EveryWriteFails", "write:0:39"},
                                           FailedSaveCase{"CloseFails", "close:1:29"},
                                           FailedSaveCase{"ReplaceFails", "rename:1:5"}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// A process killed at any moment of a save leaves QZXF.INI holding either
// the old text or the new one, never a cut or empty file, and the next save
// goes ahead.
TEST_F(UserSettingsTest, AKilledSaveLeavesTheOldOrTheNewFile) {
    // The texts differ in length and number of lines, so a file cut short or mixed from both
    // equals neither.
    const std::string first = "Local autoforward = first\r\n";
    const std::string second = "Local autoforward = second\r\nSend delivery broadcasts = N\r\n";
    testsupport::write_file(xf("JOE"), first);
    // fork() copies just the calling thread. A lock held by another thread would stay locked for
    // good in the child, which goes on using the engine.
    ASSERT_EQ(testsupport::thread_count(), 1) << "the child runs on without exec";
    for (int kill_after_us : {300, 900, 2000, 3500, 5000, 8000, 12000, 20000}) {
        // The child says when its first save is done; the kill comes that
        // long after, somewhere in a later save.
        int started[2];
        ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(started[0]);
            for (int round = 0;; ++round) {
                // Alternating the texts makes each save a real change of the file. The loop has no
                // end: the child leaves it by being killed.
                if (round % 2 == 0) usercfg_write_settings(kJoe, "second", nullptr, nullptr, USERCFG_NO_BROADCASTS, 0);
                else usercfg_write_settings(kJoe, "first", nullptr, nullptr, 0, 0);
                if (round == 0) {
                    const char done = 1;
                    (void)!::write(started[1], &done, 1);
                    close(started[1]);
                }
            }
        }
        // With the parent's copy of the write end closed, a child that dies early ends the wait at
        // once: poll() reports the hang-up and read() gives 0 instead of 1.
        close(started[1]);
        char done = 0;
        struct pollfd wait_start = {started[0], POLLIN, 0};
        // Waits two minutes at most. This is an EXPECT and not an ASSERT, so that a stuck child is
        // still killed and collected below.
        EXPECT_EQ(poll(&wait_start, 1, 120000), 1) << "the child's first save did not end";
        EXPECT_EQ(::read(started[0], &done, 1), 1);
        close(started[0]);
        usleep(static_cast<useconds_t>(kill_after_us));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting until the child is gone means that nothing can change the file while it is read.
        waitpid(child, &status, 0);
        const std::string now = testsupport::read_file(xf("JOE"));
        EXPECT_TRUE(now == first || now == second) << "killed after " << kill_after_us << " us: \"" << now << "\"";
    }
    // Shows that work files left by up to eight killed saves do not block a new one.
    EXPECT_EQ(usercfg_write_settings(kJoe, "last", nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(testsupport::read_file(xf("JOE")), "Local autoforward = last\r\n");
    // The work files of the killed saves went with the next save.
    EXPECT_EQ(files("JOE"), std::set<std::string>{"QZXF.INI"});
}
#endif

#ifndef _WIN32  // Windows hosts hold no work files and clear none
// A save removes the work files of killed saves beside QZXF.INI, but not the
// one a save still running holds, nor other files.
TEST_F(UserSettingsTest, ASaveClearsWhatKilledSavesLeftButNotALiveSavesFile) {
    testsupport::write_file(xf("JOE"), "Local autoforward = old\r\n");
    // Cuts the file name off the path and keeps the separator, so names can be appended directly.
    const std::string mailbox = xf("JOE").substr(0, xf("JOE").size() - std::string("QZXF.INI").size());
    // A work file is $XF, five hexadecimal digits and .$$$, in either letter case. Of the names to
    // be kept, $XF0A1B.$$$ has one digit too few and $CP12345.$$$ another prefix.
    for (const char* name : {"$XF0A1B2.$$$", "$xf12345.$$$"}) testsupport::write_file(mailbox + name, "killed");
    for (const char* name : {"$XF0A1B.$$$", "$CP12345.$$$", "MSG00001.KTR"}) testsupport::write_file(mailbox + name, "x");
    std::string live;
    int token = -1;
    // Plays the part of a save still running. The token, not the open handle, marks the file as
    // held: the handle is closed before the save below, and the file must still be there after it.
    const int handle = fsys_create_beside("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\QZXF.INI", "$XF", live, token);
    ASSERT_GE(handle, 0);
    dos_close(handle);

    EXPECT_EQ(usercfg_write_settings(kJoe, "new", nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(files("JOE"), (std::set<std::string>{"QZXF.INI", "$XF0A1B.$$$", "$CP12345.$$$", "MSG00001.KTR",
                                                   std::string(fsys_name_part(live.c_str()))}));
    // Given up after the check, since the save would otherwise be free to clear the file.
    dos_temp_forget(token);
}
#endif

TEST_F(UserSettingsTest, ASynonymReplacesEveryOldValueOfItsAttribute) {
    testsupport::write_file(xf("JOE"), "");
    // Both old e-mail values go, the fax address included, and the other attribute stays as it
    // was.
    ASSERT_EQ(usercfg_write_settings(kJoe, nullptr, nullptr, "joseph@acme.com", 0, 0), 1);
    EXPECT_EQ(values(kJoe, "Email address"), std::vector<std::string>{"0:SMTP:joseph@acme.com"});
    EXPECT_EQ(values(kJoe, "Internet EMail Address"), std::vector<std::string>{"joe.i@acme.com"});

    // With ldap 1 the address is stored without the SMTP: prefix.
    ASSERT_EQ(usercfg_write_settings(kJoe, nullptr, nullptr, "jo@acme.com", 0, 1), 1);
    EXPECT_EQ(values(kJoe, "Internet EMail Address"), std::vector<std::string>{"jo@acme.com"});
    // A user without the attribute gets it.
    EXPECT_EQ(usercfg_write_settings("ADMIN.ACME", nullptr, nullptr, "adm@acme.com", 0, 1), 0);
    EXPECT_EQ(values("ADMIN.ACME", "Internet EMail Address"), std::vector<std::string>{"adm@acme.com"});
    EXPECT_EQ(recording_pane().verbose, "");
}

TEST_F(UserSettingsTest, AnEmptySynonymRemovesTheAttributeAndIsQuietWithoutOne) {
    // Results are ignored in this test: there is no QZXF.INI, so they would tell of the file and
    // not of the removal.
    usercfg_write_settings(kJoe, nullptr, nullptr, "", 0, 0);
    EXPECT_EQ(values(kJoe, "Email address"), std::vector<std::string>{});
    usercfg_write_settings(kJoe, nullptr, nullptr, "", 0, 1);
    EXPECT_EQ(values(kJoe, "Internet EMail Address"), std::vector<std::string>{});

    recording_pane().verbose.clear();
    // ADMIN has neither attribute. Removing what is not there must not be reported as a failure.
    usercfg_write_settings("ADMIN.ACME", nullptr, nullptr, "", 0, 0);
    usercfg_write_settings("ADMIN.ACME", nullptr, nullptr, "", 0, 1);
    EXPECT_EQ(recording_pane().verbose.find("Failed"), std::string::npos) << recording_pane().verbose;
}

TEST_F(UserSettingsTest, AFailedChangeKeepsTheOldSynonymAndSaysSoAtTheVerboseLevel) {
    struct FailCase {
        const char* synonym;
        int16_t ldap;
        const char* attribute;
        std::vector<std::string> kept;
        // The whole verbose text expected. The wording tells an add from a removal and one
        // attribute from the other.
        const char* line;
    };
    const FailCase cases[] = {
        {"new@acme.com", 0, "Email address", {"0:SMTP:joe@acme.com", "1:JOE@FAX"}, "\n   - Failed adding synonym.\n"},
        {"new@acme.com", 1, "Internet EMail Address", {"joe.i@acme.com"}, "\n   - Failed adding LDAP address synonym.\n"},
        {"", 0, "Email address", {"0:SMTP:joe@acme.com", "1:JOE@FAX"}, "\n   - Failed removing old synonym.\n"},
        {"", 1, "Internet EMail Address", {"joe.i@acme.com"}, "\n   - Failed removing old LDAP address synonym.\n"},
    };
    testsupport::write_file(xf("JOE"), "Disable mail delivery = Y\r\n");
    for (const FailCase& c : cases) {
        recording_pane().verbose.clear();
        // Makes the directory's modify call fail. The assertion ensures that the fault was
        // accepted, as the save would otherwise change the synonym.
        ASSERT_EQ(nwsim_faults_parse("NWDSModifyObject=-601"), 1);
        // The file step still runs.
        EXPECT_EQ(usercfg_write_settings(kJoe, "fw", nullptr, c.synonym, 0, c.ldap), 1);
        // Lifted before the values are read back.
        nwsim_faults_clear();
        EXPECT_EQ(values(kJoe, c.attribute), c.kept) << c.line;
        EXPECT_EQ(recording_pane().verbose, c.line);
        // The new address is written and the old delivery switch dropped, as flags is 0, so a
        // failed synonym does not hold the file back.
        EXPECT_EQ(testsupport::read_file(xf("JOE")), "Local autoforward = fw\r\n");
    }
}

}  // namespace
