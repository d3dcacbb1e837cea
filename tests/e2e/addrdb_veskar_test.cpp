// veskar against NDS trees made by nwnet: users with no, one or several
// e-mail values, "SMTP:" prefixes in any case, LDAP mode, one level or the
// whole subtree, [Root] as the start, and the failures of set-up, search,
// writes and sort.
#include "addrdb_network_builders_common.h"

namespace {

using addrdb_e2e::synonym;
using addrdb_e2e::synonym_header;
using Veskar = addrdb_e2e::NetworkBuilder;

// Both the full-output comparison and the failure table use this text, so a changed word or line
// break here fails tests of good runs and of set-up errors alike.
const std::string kBanner = "\nVESKAR: Dorvane NDS-mode Synonym Database Builder v1.03\nTandril Mail administration suite.\n";

// Four users sit directly in SALES and DEEP one level lower, so DEEP separates a one-level search
// from a subtree search. NET has only an internet value and NOMAIL has none, which makes the
// expected counts differ between the default mode and LDAP mode.
const char kTree[] =
    "ou SALES.ACME\n"
    "ou EAST.SALES.ACME\n"
    "user JSMITH.SALES.ACME email=SMTP:john.smith@acme.com\n"
    "user NOMAIL.SALES.ACME\n"
    "user MULTI.SALES.ACME email=SMTP:a@acme.com email=smtp:B@acme.com email=c@acme.com\n"
    "user DEEP.EAST.SALES.ACME email=SMTP:deep@acme.com internet=deep.internet@acme.com\n"
    "user NET.SALES.ACME internet=net.user@acme.com\n";

TEST_F(Veskar, OneLevelOfEmailAddresses) {
    network(kTree);
    auto r = run("veskar", {"SALES.ACME", "SYN.DVN"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kBanner + "\nCreating Dorvane Synonym Database 'SYN.DVN'...\n"
                               "Searching NDS tree starting at 'SALES.ACME'...\n"
                               "   JSMITH.SALES.ACME = john.smith@acme.com\n"
                               "   MULTI.SALES.ACME = a@acme.com\n"
                               "   MULTI.SALES.ACME = B@acme.com\n"
                               "   MULTI.SALES.ACME = c@acme.com\n"
                               "\n4 entries with synonyms found: merge-sorting...\n"
                               "Synonym database SYN.DVN successfully updated.\n");
    EXPECT_EQ(database(), synonym_header(false) + synonym("a@acme.com", "MULTI.SALES.ACME") +
                              synonym("B@acme.com", "MULTI.SALES.ACME") + synonym("c@acme.com", "MULTI.SALES.ACME") +
                              synonym("john.smith@acme.com", "JSMITH.SALES.ACME"));
    EXPECT_TRUE(tmp_empty());
}

TEST_F(Veskar, SubtreeAndLdapOptionsInAnyCase) {
    network(kTree);
    // The usage text shows SUB and LDAP, but lower case and the longer word "subtree" must work
    // too.
    auto r = run("veskar", {"SALES.ACME", "SYN.DVN", "subtree", "ldap"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[LDAP] Searching NDS tree from 'SALES.ACME'...\n"), std::string::npos);
    // LDAP mode takes the internet values in place of the e-mail ones, so only DEEP and NET count
    // and the three addresses of MULTI are left out.
    EXPECT_NE(r.out.find("\n2 entries with synonyms found: merge-sorting...\n"), std::string::npos);
    EXPECT_EQ(database(), synonym_header(false) + synonym("deep.internet@acme.com", "DEEP.EAST.SALES.ACME") +
                              synonym("net.user@acme.com", "NET.SALES.ACME"));
}

TEST_F(Veskar, FromTheRootNamesStandAlone) {
    network(kTree);
    auto r = run("veskar", {"[Root]", "SYN.DVN", "SUB"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // The names are the same as in a search from SALES.ACME: "[Root]" must not be appended to
    // them. The subtree adds DEEP to the four records of the one-level search.
    EXPECT_EQ(database(), synonym_header(false) + synonym("a@acme.com", "MULTI.SALES.ACME") +
                              synonym("B@acme.com", "MULTI.SALES.ACME") + synonym("c@acme.com", "MULTI.SALES.ACME") +
                              synonym("deep@acme.com", "DEEP.EAST.SALES.ACME") +
                              synonym("john.smith@acme.com", "JSMITH.SALES.ACME"));
}

TEST_F(Veskar, LongNamesRunIntoTheServerFieldAndLongSynonymsAreCut) {
    const std::string ou(60, 'O');
    // At 70 characters, the address is 11 longer than the 59 that the record keeps.
    const std::string address = std::string(70, 'x');
    network("ou " + ou + ".ACME\nuser " + std::string(30, 'U') + "." + ou + ".ACME email=SMTP:" + address + "\n");
    auto r = run("veskar", {ou + ".ACME", "SYN.DVN"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // 30 + 1 + 60 + 5 = 96 characters: the longest name the record holds.
    EXPECT_EQ(database(), synonym_header(false) + synonym(address.substr(0, 59), std::string(30, 'U') + "." + ou + ".ACME"));
}

TEST_F(Veskar, NothingFoundStillSortsAndSucceeds) {
    network(kTree);
    // The old records are written out of order, b before a, so the order expected below proves
    // that the run sorts them together with what it appends.
    testsupport::write_file(dir.file("SYN.DVN"), synonym_header(false) + synonym("b", "B") + synonym("a", "A"));
    auto r = run("veskar", {"EAST.SALES.ACME", "SYN.DVN", "ldap"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\nAppending to file 'SYN.DVN'...\n"), std::string::npos);
    // DEEP is the one user directly in EAST, and a count of one takes the singular "entry".
    EXPECT_NE(r.out.find("\n1 entry with synonyms found"), std::string::npos) << r.out;
    EXPECT_EQ(database(), synonym_header(false) + synonym("a", "A") + synonym("b", "B") +
                              synonym("deep.internet@acme.com", "DEEP.EAST.SALES.ACME"));
}

TEST_F(Veskar, CommandLineAndSetUpFailures) {
    struct Case {
        const char* name;
        bool network;
        std::vector<std::string> args;
        // The text for NWNET_FAULTS, a call and the code it is to fail with; empty injects
        // nothing.
        std::string faults;
        int exit_code;
        std::string err;
    };
    // Exit code 1 stands for a bad command line and 2 for a set-up that failed.
    const Case cases[] = {
        {"no arguments", false, {}, "", 1, ""},
        {"one argument", false, {"SALES.ACME"}, "", 1, ""},
        // The client says once what is missing, before the program's own message.
        {"no network", false, {"SALES.ACME", "SYN.DVN"}, "", 2,
         "NWNET: " + dir.file("net") + " is not a network made by nwnet\n\nError: NetWare not installed!\n"},
        {"no unicode tables", true, {"SALES.ACME", "SYN.DVN"}, "NWInitUnicodeTables=1", 2,
         "\nError: NDS initialization failure.\n"},
        {"no context", true, {"SALES.ACME", "SYN.DVN"}, "NWDSCreateContext=-328", 2,
         "\nError: NDS initialization failure.\n"},
        {"context not set", true, {"SALES.ACME", "SYN.DVN"}, "NWDSSetContext=-303", 2,
         "\nError: NDS initialization failure.\n"},
    };
    for (const Case& c : cases) {
        // Each case starts without the network of the case before. The old fault is also dropped
        // before the new network is built, so that a fault meant for veskar is not set during the
        // building.
        std::filesystem::remove_all(dir.file("net"));
        options.env.erase("NWNET_FAULTS");
        if (c.network) network(kTree);
        options.env["NWNET_FAULTS"] = c.faults;
        auto r = run("veskar", c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        // Searching backwards from position 0 can match only there, so this checks that the output
        // starts with the banner.
        EXPECT_EQ(r.out.rfind(kBanner, 0), 0u) << c.name;
        if (c.exit_code == 1) {
            EXPECT_NE(r.out.find("  Usage:  Veskar <context> <output_file> [SUB] [LDAP]\n"), std::string::npos);
        }
        // These failures come before the database is created, so not even an empty file may be
        // left.
        EXPECT_FALSE(testsupport::file_exists(dir.file("SYN.DVN"))) << c.name;
    }
}

TEST_F(Veskar, SearchFailureIsReportedNotSuccess) {
    network(kTree);
    options.env["NWNET_FAULTS"] = "NWDSSearch=-699";
    auto r = run("veskar", {"SALES.ACME", "SYN.DVN"});
    EXPECT_EQ(r.exit_code, 2);
    // The message carries -4, not the injected -699.
    EXPECT_NE(r.out.find("Error: the NDS search failed (-4)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("successfully"), std::string::npos);
    // By the time the search fails the database already exists, so it holds its header and no
    // records.
    EXPECT_EQ(database(), synonym_header(false));
}

// A starting context that is not in the tree must end as a failed search, not pass for one that
// found nobody.
TEST_F(Veskar, MissingContextIsASearchFailure) {
    network(kTree);
    auto r = run("veskar", {"NOWHERE.ACME", "SYN.DVN"});
    EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
    EXPECT_EQ(r.out.find("successfully"), std::string::npos);
}

TEST_F(Veskar, WriteFailuresAreCountedAndFail) {
    network(kTree);
    options.env["DOSFS_FAULTS"] = "write:3:29";  // the header, one record, then this one
    auto r = run("veskar", {"SALES.ACME", "SYN.DVN"});
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_NE(r.out.find(" - Error writing to file!\n"), std::string::npos) << r.out;
    // The failed write does not stop the search: JSMITH is written, the first value of MULTI is
    // lost and its other two follow, so 3 of the 4 entries are counted.
    EXPECT_NE(r.out.find("\n3 entries with synonyms found"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("successfully"), std::string::npos);
    // A header of 128 bytes and three records of 160 make 608 bytes, so the failed record leaves
    // no partial bytes behind.
    EXPECT_EQ(database().size(), 128u + 3 * 160);
}

TEST_F(Veskar, FailedSortKeepsTheOldDatabase) {
    std::string tree = "ou BIG.ACME\n";
    for (int i = 0; i < 450; ++i) tree += "user U" + std::to_string(i) + ".BIG.ACME email=SMTP:u" + std::to_string(449 - i) + "@acme.com\n";
    network(tree);
    options.env["TMP"] = dir.file("missing");
    auto r = run("veskar", {"BIG.ACME", "SYN.DVN"});
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_NE(r.out.find("Merge sort failed. Check TEMP and TMP directories.\n"), std::string::npos);
    // The new records stay out of the database until the sort succeeds, so a failure leaves only
    // the header here.
    EXPECT_EQ(database(), synonym_header(false)) << "the database holds its old records, none";
    EXPECT_TRUE(work_files().empty());
    EXPECT_TRUE(tmp_empty());
}

}  // namespace
