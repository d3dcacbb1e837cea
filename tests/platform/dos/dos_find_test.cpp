// Find-first/next with DOS wildcards and attribute filters over a volume.
#include "dos_test_env.h"

#include <string>
#include <vector>

namespace {

// Patterns are first checked against plain strings, with no volume behind them. The fixture
// further down then builds a small mail directory and searches it by path, pattern and attribute
// mask, comparing names, order, details and errors.
TEST(DosWildcard, EightDotThreeRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } const cases[] = {
        {"*.*", "MSG1.KTR", true},
        {"*.*", "NOEXT", true},
        {"*", "NOEXT", true},
        {"*", "MSG1.KTR", false},        // "*" is "????????.   ": no extension
        {"*.KTR", "msg1.ktr", true},
        {"*.KTR", "MSG1.KTRX", false},
        {"*.KT?", "A.KT", true},         // '?' also matches the end of a field
        {"?.KTR", "AB.KTR", false},
        {"A?C", "A", false},
        {"MSG*.KTR", "MSG12345.KTR", true},
        {"M*G.KTR", "MXYZ.KTR", true},   // what follows '*' in a field is ignored
        {"LOGIN", "login", true},
        {"LOGIN", "LOGIN.OS2", false},
        {"*.", "NOEXT", true},
        {"*.", "A.B", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
        EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match);
    }
}

class DosFind : public DosNetworkTest {
protected:
    void SetUp() override {
        DosNetworkTest::SetUp();
        std::string mail = mkdirs("volumes/SRV1/SYS/MAIL/1000025");
        // A directory whose name fits *.KTR, so that only the attribute mask can keep it out of a
        // search.
        mkdirs("volumes/SRV1/SYS/MAIL/1000025/SUBDIR.KTR");
        // The lower-case name shows which order is used: by byte value b.ktr would come after
        // LOGIN and NOTE.TXT, without case it comes second.
        testsupport::write_file(mail + "/b.ktr", "bb");
        testsupport::write_file(mail + "/A.KTR", "a");
        testsupport::write_file(mail + "/LOGIN", "");
        testsupport::write_file(mail + "/NOTE.TXT", "12345");
        // Expected in none of the lists below, not even the one for *.*, so a search must hide it.
        testsupport::write_file(mail + "/.store-private", "x");
    }
    // Runs one search to its end and returns the names in the order found. A search that fails at
    // once gives an empty list, and its state must be null then too.
    std::vector<std::string> names(const char* pattern, unsigned mask) {
        std::vector<std::string> out;
        DosFindData f;
        for (int r = dos_find_first(pattern, mask, &f); r == 0; r = dos_find_next(&f)) out.push_back(f.name);
        EXPECT_EQ(f.state, nullptr);   // released at the end
        return out;
    }
};

TEST_F(DosFind, MatchesInOrderWithoutCaseAndFiltersDirectories) {
    using V = std::vector<std::string>;
    EXPECT_EQ(names("\\\\SRV1\\SYS\\MAIL\\1000025\\*.KTR", 0), (V{"A.KTR", "b.ktr"}));
    // The directory bit adds directories to the files instead of picking them alone: SUBDIR.KTR
    // joins the two names found with mask 0.
    EXPECT_EQ(names("SRV1/SYS:mail/1000025/*.ktr", DOS_ATTR_DIRECTORY), (V{"A.KTR", "b.ktr", "SUBDIR.KTR"}));
    EXPECT_EQ(names("\\\\SRV1\\SYS\\MAIL\\1000025\\*.*", 0), (V{"A.KTR", "b.ktr", "LOGIN", "NOTE.TXT"}));
    // The name comes back as the volume stores it, not as the pattern spells it.
    EXPECT_EQ(names("\\\\SRV1\\SYS\\MAIL\\1000025\\note.txt", 0), (V{"NOTE.TXT"}));
}

TEST_F(DosFind, ReportsSizeTimeAndAttributes) {
    DosFindData f;
    ASSERT_EQ(dos_find_first("\\\\SRV1\\SYS\\MAIL\\1000025\\NOTE.TXT", 0, &f), 0);
    EXPECT_EQ(f.size, 5u);
    EXPECT_EQ(f.attrib & DOS_ATTR_ARCHIVE, DOS_ATTR_ARCHIVE);
    DosFileInfo info;
    ASSERT_EQ(dos_stat("\\\\SRV1\\SYS\\MAIL\\1000025\\NOTE.TXT", &info), 0);
    EXPECT_EQ(f.wr_date, info.date);
    EXPECT_EQ(f.wr_time, info.time);
    // The search was left after its first entry, so it has to be closed here; names() needs no
    // close because it runs to the end.
    dos_find_close(&f);
    EXPECT_EQ(f.state, nullptr);
}

TEST_F(DosFind, FailuresNameTheirCause) {
    DosFindData f;
    // An existing directory without a match and a missing directory give different errors.
    EXPECT_EQ(dos_find_first("\\\\SRV1\\SYS\\MAIL\\1000025\\*.XYZ", 0, &f), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(dos_find_first("\\\\SRV1\\SYS\\MAIL\\NOPE\\*.*", 0, &f), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_PATH_NOT_FOUND);
    // Nothing follows the last separator, so there is no name to look for, even with directories
    // asked for.
    EXPECT_EQ(dos_find_first("\\\\SRV1\\SYS\\MAIL\\1000025\\", DOS_ATTR_DIRECTORY, &f), -1);
    EXPECT_EQ(dos_find_first("\\\\SRV1\\SYS\\MAIL\\1000025\\SUBDIR.KTR", 0, &f), -1);   // directory not asked for
    EXPECT_EQ(f.state, nullptr);
}

TEST_F(DosFind, InjectedFaultFailsTheSearch) {
    dos_fault_set(DosCall::Find, 1, DOS_ERR_ACCESS_DENIED);
    DosFindData f;
    EXPECT_EQ(dos_find_first("\\\\SRV1\\SYS\\MAIL\\1000025\\*.*", 0, &f), -1);
    EXPECT_EQ(dos_last_error(), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(dos_find_first("\\\\SRV1\\SYS\\MAIL\\1000025\\*.*", 0, &f), 0);   // only the first call
    dos_find_close(&f);
}

}  // namespace
