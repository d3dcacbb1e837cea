// godren and iskeld run as the administrator runs them: exact output files,
// messages and exit codes, and the old file kept whenever a run fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "test_support.h"

namespace {

using testsupport::read_file;
using testsupport::run_program;
using testsupport::TempDir;
using testsupport::write_file;

// Runs the two builder programs in a fresh directory and compares the bytes they leave with files
// composed here in memory. A small set of helpers lays out headers and fixed-size records, and one
// fixture, reached as Builder, Godren or Iskeld, supplies the directory, the environment and the
// way to start a program. A typical test writes a source, runs a builder, then checks the exit
// code, the printed text, the database and last the directory listing, where a stray work file
// would show. The layout helpers do not sort, so expected records must be given in the order the
// builder should produce.
const std::string kGodrenBanner =
    "\nDorvane Mail Transport System,\nTandril Mail administration suite.\n"
    "GODREN - create alias file for Dorvane, v1.02.\n\n";
const std::string kIskeldBanner =
    "\nISKELD: Dorvane File Import Synonym Database Builder v1.00\nTandril Mail administration suite.\n";

// Record i starts at 128 + 360 * i, with the alias at its offset 0 and the value at offset 180;
// unused bytes stay zero. Neither text may exceed 180 bytes, or the record would grow and shift
// what follows. An empty list gives the 128-byte header alone.
std::string alias_file(const std::vector<std::pair<std::string, std::string>>& records) {
    std::string bytes(128, '\0');
    // The count must equal the literal's length, here 27 with the closing 0x1a, because replace
    // would otherwise change the header's size from 128.
    bytes.replace(0, 27, "v1.0 Dorvane Alias File.\r\n\x1a");
    for (const auto& [alias, value] : records) {
        std::string r(360, '\0');
        r.replace(0, alias.size(), alias);
        r.replace(180, value.size(), value);
        bytes += r;
    }
    return bytes;
}

// The two kinds differ only in the text at the front, 23 or 26 bytes long; both are padded with
// zeros to 128 bytes and are followed by the same record layout.
std::string synonym_header(bool bindery = false) {
    std::string h(128, '\0');
    if (bindery) h.replace(0, 23, "Zoriel Alias Database\n\x1a");
    else h.replace(0, 26, "Dorvane Synonym Database\n\x1a");
    return h;
}

// The fields start at 0, 60 and 108 of a 160-byte record, so a user of up to 48 bytes ends before
// the server field. With no server the last replace changes nothing and the field stays zero.
std::string synonym(const std::string& syn, const std::string& user, const std::string& server = "") {
    std::string r(160, '\0');
    r.replace(0, syn.size(), syn);
    r.replace(60, user.size(), user);
    r.replace(108, server.size(), server);
    return r;
}

// The test framework builds a new object for each test, so directory and options start afresh and
// a test may change options.env without affecting the next one.
struct Builder : ::testing::Test {
    TempDir dir;
    testsupport::RunOptions options;
    void SetUp() override {
        options.cwd = dir.path();
        std::filesystem::create_directory(dir.file("tmp"));
        options.env["TMP"] = dir.file("tmp");
        // A TEMP inherited from the caller's environment would otherwise take part in the choice
        // of the run file directory.
        options.unset_env = {"TEMP"};
    }
    testsupport::RunResult run(const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> argv{testsupport::bin_path(program)};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_program(argv, options);
    }
    bool tmp_empty() { return std::filesystem::is_empty(dir.file("tmp")); }
    // Directory iteration has no defined order, so the names are sorted by byte value to allow an
    // exact comparison. Upper case comes before lower case, which is why "tmp" stands last in the
    // expected lists. The listing is not recursive.
    std::vector<std::string> names_in_dir() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Godren = Builder;

TEST_F(Godren, CompilesAndSortsTheAliasSource) {
    // The nine lines cover the parsing rules: the first "==" splits, so "bob" keeps
    // "Robert==Jones"; blanks and tabs around both parts go; a comment mark counts only in the
    // first column, so the eighth line becomes a record; an empty alias is accepted.
    write_file(dir.file("ALIASES.TXT"),
               "; aliases of the mail system\r\n"
               "postmaster == admin\r\n"
               "  Zed\t==  zed@example.org \r\n"
               "bob==Robert==Jones\r\n"
               "\r\n"
               "   \r\n"
               "no separator here\r\n"
               " ;starts with a blank == kept\r\n"
               "== nothing\r\n");
    auto r = run("godren", {"ALIASES.TXT", "ALIAS.DAT"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kGodrenBanner + "Line 6 is malformed - ignored.\nLine 7 is malformed - ignored.\n");
    // The order ignores case: by plain byte values "Zed" would come before "bob". The empty alias
    // sorts first, and ';' sorts ahead of the letters.
    EXPECT_EQ(read_file(dir.file("ALIAS.DAT")), alias_file({{"", "nothing"},
                                                           {";starts with a blank", "kept"},
                                                           {"bob", "Robert==Jones"},
                                                           {"postmaster", "admin"},
                                                           {"Zed", "zed@example.org"}}));
    EXPECT_TRUE(tmp_empty());
    EXPECT_EQ(names_in_dir(), (std::vector<std::string>{"ALIAS.DAT", "ALIASES.TXT", "tmp"}));
}

TEST_F(Godren, CommentsOnlyGiveTheHeaderAlone) {
    // Each of the three comment marks is used once, so no record reaches the sort, and that must
    // still count as success.
    write_file(dir.file("A.TXT"), "# one\n* two\n; three\n");
    write_file(dir.file("ALIAS.DAT"), alias_file({{"old", "entry"}}));
    auto r = run("godren", {"A.TXT", "ALIAS.DAT"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_file(dir.file("ALIAS.DAT")), alias_file({})) << "every run starts the file anew";
}

TEST_F(Godren, CommandLineAndOpenFailures) {
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string out;
    };
    write_file(dir.file("A.TXT"), "a==b\n");
    const Case cases[] = {
        {{}, 1, kGodrenBanner + "Usage: GODREN <source_file_name> <alias_file_name>\n"},
        {{"A.TXT"}, 1, kGodrenBanner + "Usage: GODREN <source_file_name> <alias_file_name>\n"},
        {{"MISSING.TXT", "ALIAS.DAT"}, 2, kGodrenBanner + "Error opening source file 'MISSING.TXT'.\n"},
        {{"A.TXT", "NODIR/ALIAS.DAT"}, 2, kGodrenBanner + "Error opening output file 'NODIR/ALIAS.DAT'.\n"},
    };
    // Wrong usage gives 1 and a file that cannot be opened gives 2. In the two open failures the
    // message quotes the name just as it was typed.
    for (const Case& c : cases) {
        auto r = run("godren", c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.out, c.out);
    }
    EXPECT_FALSE(testsupport::file_exists(dir.file("ALIAS.DAT")));
}

TEST_F(Godren, RefusesToReplaceItsSourceAndKeepsTheOldFilesMode) {
    write_file(dir.file("A.TXT"), "a==b\n");
    // The second spelling names the same file by a different string, so comparing the two
    // arguments as text would not catch it.
    for (const char* output : {"A.TXT", "./A.TXT"}) {
        auto r = run("godren", {"A.TXT", output});
        EXPECT_EQ(r.exit_code, 2) << output;
        EXPECT_EQ(r.out, kGodrenBanner + "Error: the alias file '" + output + "' would replace the source file.\n");
        EXPECT_EQ(read_file(dir.file("A.TXT")), "a==b\n");
    }
    namespace fs = std::filesystem;
    write_file(dir.file("ALIAS.DAT"), alias_file({{"old", "entry"}}));
    // Mode 0640 is set explicitly because the builder puts a new file in the old one's place, and
    // a new file would otherwise get its mode from its creation and the umask.
    fs::permissions(dir.file("ALIAS.DAT"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(run("godren", {"A.TXT", "ALIAS.DAT"}).exit_code, 0);
    EXPECT_EQ(read_file(dir.file("ALIAS.DAT")), alias_file({{"a", "b"}}));
    EXPECT_EQ(fs::status(dir.file("ALIAS.DAT")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// DOS opens no read-only file for writing, for root as for anyone: the file
// stays as it was and the run ends as for any file that cannot be opened.
TEST_F(Godren, ReadOnlyAliasFileIsNotOpened) {
    namespace fs = std::filesystem;
    write_file(dir.file("A.TXT"), "a==b\n");
    const std::string old = alias_file({{"old", "entry"}});
    write_file(dir.file("ALIAS.DAT"), old);
    // On POSIX systems a rename over a file needs write permission on the directory, not on the
    // file. The builder therefore has to refuse mode 0444 itself, or the replacement would go
    // through.
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(dir.file("ALIAS.DAT"), read_only);
    auto r = run("godren", {"A.TXT", "ALIAS.DAT"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, kGodrenBanner + "Error opening output file 'ALIAS.DAT'.\n");
    EXPECT_EQ(read_file(dir.file("ALIAS.DAT")), old);
    EXPECT_EQ(fs::status(dir.file("ALIAS.DAT")).permissions(), read_only);
    EXPECT_EQ(names_in_dir(), (std::vector<std::string>{"A.TXT", "ALIAS.DAT", "tmp"}));
}

TEST_F(Godren, FailedSortKeepsTheOldAliasFile) {
    std::string source;
    // 300 records of 360 bytes make 108,000 bytes, enough for the sort to ask for a subfile. The
    // source must stay that large, since a sort without subfiles would never touch the missing TMP
    // directory.
    for (int i = 0; i < 300; ++i) source += "alias" + std::to_string(299 - i) + " == value\n";
    write_file(dir.file("A.TXT"), source);
    const std::string old = alias_file({{"old", "entry"}});
    write_file(dir.file("ALIAS.DAT"), old);
    options.env["TMP"] = dir.file("missing");
    auto r = run("godren", {"A.TXT", "ALIAS.DAT"});
    EXPECT_EQ(r.exit_code, 5);
    // The text is compared only up to the opening quote because the subfile's generated name
    // follows it.
    EXPECT_NE(r.out.find("\nGODREN: Failed creating subfile '"), std::string::npos);
    EXPECT_NE(r.out.find("Error sorting output file.\n"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("ALIAS.DAT")), old);
    EXPECT_EQ(names_in_dir(), (std::vector<std::string>{"A.TXT", "ALIAS.DAT", "tmp"}));
}

TEST_F(Godren, WriteFailureKeepsTheOldAliasFile) {
    write_file(dir.file("A.TXT"), "a==b\nc==d\n");
    const std::string old = alias_file({{"old", "entry"}});
    write_file(dir.file("ALIAS.DAT"), old);
    // The number in the middle picks the write that fails: 1 is the header, 2 is "a==b" and 3 is
    // "c==d". This relies on one write per record; if records were gathered into larger writes,
    // the second fault would hit another write or none.
    for (const char* fault : {"write:1:39", "write:3:39"}) {  // the header; the second record
        options.env["DOSFS_FAULTS"] = fault;
        auto r = run("godren", {"A.TXT", "ALIAS.DAT"});
        EXPECT_EQ(r.exit_code, 5) << fault;
        EXPECT_EQ(r.out, kGodrenBanner + "Error writing to output file.\n") << fault;
        EXPECT_EQ(read_file(dir.file("ALIAS.DAT")), old) << fault;
        EXPECT_EQ(names_in_dir(), (std::vector<std::string>{"A.TXT", "ALIAS.DAT", "tmp"})) << fault;
    }
}

TEST_F(Godren, LargeSourceGoesThroughRunFiles) {
    std::string source;
    std::vector<std::pair<std::string, std::string>> expected;
    for (int i = 0; i < 1000; ++i) {
        char alias[16];
        // 7919 and 1000 share no factor, so each number from 0 to 999 comes up exactly once, out
        // of order: a0000, a0919, a0838 and so on. Four digits and one lower-case letter make the
        // byte order of std::sort agree with the builder's case-blind order.
        std::snprintf(alias, sizeof alias, "a%04d", (i * 7919) % 1000);
        source += std::string(alias) + "==v\n";
        expected.push_back({alias, "v"});
    }
    std::sort(expected.begin(), expected.end());
    write_file(dir.file("A.TXT"), source);
    auto r = run("godren", {"A.TXT", "ALIAS.DAT"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_file(dir.file("ALIAS.DAT")), alias_file(expected));
    EXPECT_TRUE(tmp_empty());
}

using Iskeld = Builder;

// Printed after the banner when either argument is absent, with exit code 1.
const std::string kIskeldUsage =
    "\n  Usage:  Iskeld <input_file> <output_file>\n"
    "     - input_file:  the source text file to import\n"
    "     - output_file: the name of the Dorvane/Zoriel Synonym Database\n\n"
    "  Iskeld always appends to the filename specified -  this allows\n"
    "  a single synonym file to be put together for multiple contexts.\n\n";

TEST_F(Iskeld, CreatesTheDatabaseSorted) {
    // Here a line without a user name is skipped with a warning of its own, apart from the
    // malformed one, and neither changes the exit code or enters the count of 3.
    write_file(dir.file("SYN.TXT"),
               "# synonyms\r\n"
               "john.smith == JSMITH\r\n"
               "Alice == ALICE\r\n"
               "bad line\r\n"
               "nobody ==\r\n"
               "  lead == LEAD\r\n");
    auto r = run("iskeld", {"SYN.TXT", "SYN.DVN"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kIskeldBanner + "\nCreating Dorvane Synonym Database 'SYN.DVN'...\n"
                                     "Importing records...\n"
                                     "Warning: line 4 is malformed and has been skipped.\n"
                                     "Warning: missing username on line 5 - skipped.\n"
                                     "\n3 entries with synonyms found: merge-sorting...\n"
                                     "Synonym database SYN.DVN successfully updated.\n");
    // Unlike godren, iskeld keeps blanks in front of a name, so "  lead" is stored with them and
    // sorts first, a space being lower than the letters.
    EXPECT_EQ(read_file(dir.file("SYN.DVN")), synonym_header() + synonym("  lead", "LEAD") +
                                                  synonym("Alice", "ALICE") + synonym("john.smith", "JSMITH"));
}

TEST_F(Iskeld, AppendsKeepingAnotherBuildersHeader) {
    // The old records are deliberately out of order: the result shows that old and new are sorted
    // together, that the existing header is not rewritten as the Dorvane one, and that the server
    // fields travel with their records.
    write_file(dir.file("SYN.DVN"), synonym_header(true) + synonym("zz", "Z", "FS1") + synonym("mm", "M", "FS1"));
    write_file(dir.file("SYN.TXT"), "aa == A\n");
    auto r = run("iskeld", {"SYN.TXT", "SYN.DVN"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kIskeldBanner + "\nAppending to file 'SYN.DVN'...\nImporting records...\n"
                                     "\n1 entry with synonyms found: merge-sorting...\n"
                                     "Synonym database SYN.DVN successfully updated.\n");
    EXPECT_EQ(read_file(dir.file("SYN.DVN")),
              synonym_header(true) + synonym("aa", "A") + synonym("mm", "M", "FS1") + synonym("zz", "Z", "FS1"));
}

TEST_F(Iskeld, TwoRunsDoubleEveryRecord) {
    write_file(dir.file("SYN.TXT"), "b == B\na == A\n");
    ASSERT_EQ(run("iskeld", {"SYN.TXT", "SYN.DVN"}).exit_code, 0);
    ASSERT_EQ(run("iskeld", {"SYN.TXT", "SYN.DVN"}).exit_code, 0);
    // Equal records are kept, not merged, so importing the same source again grows the file from
    // 128 + 2 * 160 = 448 to 128 + 4 * 160 = 768 bytes.
    EXPECT_EQ(read_file(dir.file("SYN.DVN")),
              synonym_header() + synonym("a", "A") + synonym("a", "A") + synonym("b", "B") + synonym("b", "B"));
}

TEST_F(Iskeld, CommentsOnlyStillSortAndSucceed) {
    // Starting from b, a shows that the sort runs even when the source adds nothing; a shortcut
    // for zero new records would leave the file unsorted.
    write_file(dir.file("SYN.DVN"), synonym_header() + synonym("b", "B") + synonym("a", "A"));
    write_file(dir.file("SYN.TXT"), "# nothing\n");
    auto r = run("iskeld", {"SYN.TXT", "SYN.DVN"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("\n0 entries with synonyms found: merge-sorting...\n"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("SYN.DVN")), synonym_header() + synonym("a", "A") + synonym("b", "B"));
}

TEST_F(Iskeld, CommandLineAndFileFailures) {
    write_file(dir.file("SYN.TXT"), "a == A\n");
    // Four alias records take 4 * 360 = 1440 bytes, exactly nine synonym records of 160, so the
    // file's length looks right for a synonym database and only the header can give it away.
    const std::string alias = alias_file({{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}});
    write_file(dir.file("ALIAS.DAT"), alias);
    // At 14 bytes this is shorter than the 128-byte header, the other way a file can fail to be a
    // database.
    write_file(dir.file("SHORT.DVN"), "not a database");
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string out;
    };
    const Case cases[] = {
        {{}, 1, kIskeldBanner + kIskeldUsage},
        {{"SYN.TXT"}, 1, kIskeldBanner + kIskeldUsage},
        {{"MISSING.TXT", "SYN.DVN"}, 2, kIskeldBanner + "Error opening source file 'MISSING.TXT'.\n"},
        {{"SYN.TXT", "NODIR/SYN.DVN"}, 4,
         kIskeldBanner + "\nCreating Dorvane Synonym Database 'NODIR/SYN.DVN'...\n"
                         "Error opening or creating database file.\n"},
        {{"SYN.TXT", "ALIAS.DAT"}, 4,
         kIskeldBanner + "\nAppending to file 'ALIAS.DAT'...\n"
                         "Error: 'ALIAS.DAT' is not a synonym database; nothing was added to it.\n"},
        {{"SYN.TXT", "SHORT.DVN"}, 4,
         kIskeldBanner + "\nAppending to file 'SHORT.DVN'...\n"
                         "Error: 'SHORT.DVN' is not a synonym database; nothing was added to it.\n"},
    };
    for (const Case& c : cases) {
        auto r = run("iskeld", c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.out, c.out);
    }
    EXPECT_EQ(read_file(dir.file("ALIAS.DAT")), alias);
    EXPECT_EQ(read_file(dir.file("SHORT.DVN")), "not a database");
    // The case with the missing source named SYN.DVN as its output, so the source has to be opened
    // before a database is created.
    EXPECT_FALSE(testsupport::file_exists(dir.file("SYN.DVN")));
}

TEST_F(Iskeld, ReadOnlyDatabaseIsNotOpened) {
    namespace fs = std::filesystem;
    write_file(dir.file("SYN.TXT"), "a == A\n");
    const std::string old = synonym_header() + synonym("b", "B");
    write_file(dir.file("SYN.DVN"), old);
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(dir.file("SYN.DVN"), read_only);
    auto r = run("iskeld", {"SYN.TXT", "SYN.DVN"});
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_EQ(r.out, kIskeldBanner + "\nAppending to file 'SYN.DVN'...\n"
                                     "Error opening or creating database file.\n");
    EXPECT_EQ(read_file(dir.file("SYN.DVN")), old);
    EXPECT_EQ(fs::status(dir.file("SYN.DVN")).permissions(), read_only);
    EXPECT_EQ(names_in_dir(), (std::vector<std::string>{"SYN.DVN", "SYN.TXT", "tmp"}));
}

TEST_F(Iskeld, FailedSortKeepsTheOldDatabase) {
    std::string source;
    // 500 records of 160 bytes are 80,000 bytes, enough to make the sort use run files and so
    // depend on TMP.
    for (int i = 0; i < 500; ++i) source += "s" + std::to_string(499 - i) + " == U\n";
    write_file(dir.file("SYN.TXT"), source);
    write_file(dir.file("OLD.TXT"), "old == O\n");
    ASSERT_EQ(run("iskeld", {"OLD.TXT", "SYN.DVN"}).exit_code, 0);
    const std::string before = read_file(dir.file("SYN.DVN"));
    // Set only after the first import, which needs a usable directory to build the database that
    // must survive.
    options.env["TMP"] = dir.file("missing");
    auto r = run("iskeld", {"SYN.TXT", "SYN.DVN"});
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_NE(r.out.find("Merge sort failed. Check TEMP and TMP directories.\n"), std::string::npos);
    EXPECT_EQ(r.out.find("successfully"), std::string::npos);
    // The bytes are unchanged although the sort fails after the import, so none of the 500 new
    // records may reach the real file before the sort has succeeded.
    EXPECT_EQ(read_file(dir.file("SYN.DVN")), before);
    EXPECT_EQ(names_in_dir(), (std::vector<std::string>{"OLD.TXT", "SYN.DVN", "SYN.TXT", "tmp"}));
}

// Databases past what the format's 32-bit offsets hold (sparse files: a
// header and a length) are refused before anything is sorted, and kept.
TEST_F(Iskeld, DatabaseBeyondTheFormatsSizeIsRefusedAndKept) {
    write_file(dir.file("SYN.TXT"), "a == A\n");
    struct Case {
        uint64_t records;
        int exit_code;
        std::string says;
    };
    // The limit comes from (2147483647 - 128) / 160 = 13421771, rounded down. The first file is
    // already past it and is refused on opening with 4. The second is exactly full, 2147483488
    // bytes, so it opens, but one more record would make 2147483648, one byte too many, and the
    // run ends with 5.
    const Case cases[] = {
        {13'500'000, 4,
         "Error: 'BIG.DVN' is larger than a synonym database can be (at most 13421771 records, 2 GB); "
         "nothing was added to it.\n"},
        {13'421'771, 5,
         "Error: with 1 new records 'BIG.DVN' would hold more than a synonym database can (at most 13421771 "
         "records, 2 GB); nothing was added to it.\n"},
    };
    for (const Case& c : cases) {
        // Both sizes are a header plus whole records, so a warning about a partial last record
        // could come only from a size that was computed wrongly.
        const uint64_t size = 128 + 160 * c.records;
        write_file(dir.file("BIG.DVN"), synonym_header());
        std::filesystem::resize_file(dir.file("BIG.DVN"), size);
        auto r = run("iskeld", {"SYN.TXT", "BIG.DVN"});
        EXPECT_EQ(r.exit_code, c.exit_code) << c.records;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("partial record"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Merge sort failed"), std::string::npos) << r.out;
        EXPECT_EQ(std::filesystem::file_size(dir.file("BIG.DVN")), size);
        EXPECT_EQ(names_in_dir(), (std::vector<std::string>{"BIG.DVN", "SYN.TXT", "tmp"}));
        std::filesystem::remove(dir.file("BIG.DVN"));
    }
}

TEST_F(Iskeld, RunFilesGoToTmpThenTempThenTheCurrentDirectory) {
    std::string source;
    // 37 shares no factor with 900, so this yields every number below 900 once, in mixed order,
    // and 144,000 bytes of records to force run files.
    for (int i = 0; i < 900; ++i) source += "s" + std::to_string((i * 37) % 900) + " == U\n";
    write_file(dir.file("SYN.TXT"), source);
    struct Case {
        const char* tmp;   // nullptr: unset; "missing": a directory that does not exist
        const char* temp;
        int exit_code;
    };
    // A TMP that is set decides alone: with TMP missing and TEMP usable the run still fails with
    // 5. TEMP counts only when TMP is unset, and the current directory only when both are.
    const Case cases[] = {
        {"tmp", "missing", 0}, {"missing", "tmp", 5}, {nullptr, "tmp", 0}, {nullptr, "missing", 5}, {nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file("SYN.DVN"));
        // Both lists are emptied because the fixture's own settings, and those of the previous
        // case, would otherwise carry over.
        options.env.clear();
        options.unset_env.clear();
        if (c.tmp) options.env["TMP"] = dir.file(c.tmp);
        else options.unset_env.push_back("TMP");
        if (c.temp) options.env["TEMP"] = dir.file(c.temp);
        else options.unset_env.push_back("TEMP");
        auto r = run("iskeld", {"SYN.TXT", "SYN.DVN"});
        EXPECT_EQ(r.exit_code, c.exit_code) << (c.tmp ? c.tmp : "-") << " " << (c.temp ? c.temp : "-");
        EXPECT_TRUE(tmp_empty());
        // SYN.DVN is expected after the failing cases as well, though it was removed before each
        // run; its contents are not compared here. With both variables unset, this listing is what
        // shows that run files made in the current directory are gone.
        EXPECT_EQ(names_in_dir(), (std::vector<std::string>{"SYN.DVN", "SYN.TXT", "tmp"}));
    }
}

// An alias file can hold no more records than 32-bit offsets reach: a
// source that would give more is refused before anything is written or
// sorted, and the old alias file stays. A long source that fits (here
// mostly a sparse run of zero bytes, no lines) is counted and converted whole.
TEST_F(Godren, SourceOfMoreRecordsThanAnAliasFileHoldsIsRefusedUpFront) {
    const std::string old = alias_file({{"old", "entry"}});
    write_file(dir.file("ALIAS.DAT"), old);
    std::string source;
    // The largest number of 360-byte records that fits behind the header, 5965231. They end at
    // byte 2147483288, and one more would end at 2147483648, just past the signed 32-bit maximum.
    const int64_t most = (2147483647 - 128) / 360;
    source.reserve(static_cast<size_t>(most + 1) * 3);
    // "==" with nothing around it is the shortest line that still makes a record, which keeps a
    // source of 5965232 records under 18 MB.
    for (int64_t i = 0; i <= most; ++i) source += "==\n";
    write_file(dir.file("A.TXT"), source);
    source.clear();
    auto r = run("godren", {"A.TXT", "ALIAS.DAT"});
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_EQ(r.out, kGodrenBanner + "Error: with 5965232 new records 'ALIAS.DAT' would hold more than an alias file can "
                                     "(at most 5965231 records, 2 GB); nothing was written to it.\n");
    EXPECT_EQ(read_file(dir.file("ALIAS.DAT")), old);
    EXPECT_TRUE(tmp_empty());
    EXPECT_EQ(names_in_dir(), (std::vector<std::string>{"A.TXT", "ALIAS.DAT", "tmp"}));

    write_file(dir.file("A.TXT"), "z == last\na == first\n");
    // The file becomes 17,896,205 bytes, 509 more than the source refused above, yet holds two
    // records. A limit estimated from the source's length would refuse it, so the records have to
    // be counted.
    std::filesystem::resize_file(dir.file("A.TXT"), static_cast<uintmax_t>(most) * 3 + 512);
    r = run("godren", {"A.TXT", "ALIAS.DAT"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(read_file(dir.file("ALIAS.DAT")), alias_file({{"a", "first"}, {"z", "last"}}));
}

// A builder's output that is its input file itself, under any name, is
// refused before anything is read or written: iskeld would read its
// database as a text list, and either would replace what it reads.
TEST_F(Builder, OutputThatIsTheSourceItselfIsRefused) {
    namespace fs = std::filesystem;
    // The directory must exist for "sub/../S.DAT" to resolve at all.
    fs::create_directory(dir.file("sub"));
    // A valid synonym database is used as the input so that iskeld cannot refuse it as an output
    // merely for its header.
    const std::string database = synonym_header() + synonym("a", "A");
    write_file(dir.file("S.DAT"), database);
    fs::create_symlink("S.DAT", dir.file("L.DAT"));
    struct Program {
        const char* name;
        int exit_code;
        std::string banner;
        std::string kind;
    };
    const Program programs[] = {{"godren", 2, kGodrenBanner, "alias file"},
                                {"iskeld", 4, kIskeldBanner, "synonym database"}};
    // The link is tried on both sides, because comparing only one of the two resolved names would
    // miss one of the last two pairs.
    const std::pair<std::string, std::string> pairs[] = {
        {"S.DAT", "S.DAT"}, {"S.DAT", "./S.DAT"}, {"S.DAT", "sub/../S.DAT"}, {"S.DAT", "L.DAT"}, {"L.DAT", "S.DAT"},
    };
    for (const Program& p : programs) {
        for (const auto& [input, output] : pairs) {
            auto r = run(p.name, {input, output});
            EXPECT_EQ(r.exit_code, p.exit_code) << p.name << " " << input << " " << output;
            EXPECT_EQ(r.out, p.banner + "Error: the " + p.kind + " '" + output + "' would replace the source file.\n")
                << p.name << " " << input << " " << output;
            EXPECT_EQ(read_file(dir.file("S.DAT")), database);
            // A rename onto L.DAT would leave an ordinary file there, so this also proves that the
            // link was not replaced.
            EXPECT_TRUE(fs::is_symlink(dir.file("L.DAT")));
            EXPECT_EQ(names_in_dir(), (std::vector<std::string>{"L.DAT", "S.DAT", "sub", "tmp"}));
        }
    }
}

// A file kept behind a symbolic link is the one the builders update: the
// new file is made beside the file the link names and takes its place, and
// the link stays. Each case is compared with the same run on a plain file.
TEST_F(Builder, FileBehindALinkIsUpdatedAndTheLinkKept) {
    namespace fs = std::filesystem;
    write_file(dir.file("A.TXT"), "b == B\na == A\n");
    struct Program {
        const char* name;
        std::string old;
    };
    const Program programs[] = {{"godren", alias_file({{"old", "entry"}})},
                                {"iskeld", synonym_header() + synonym("old", "O")}};
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it names; made in order
        std::string given;    // the name the builder is given
        std::string file;     // the file the links lead to
        bool exists;          // the file is there before the run
    };
    // A relative target counts from the directory that holds the link: in the third case "S.DAT"
    // means real/S.DAT, not a file in the current directory. The last case starts with a link to
    // nothing, and the run has to create the file it names.
    const Case cases[] = {
        {"beside", {{"L.DAT", "S.DAT"}}, "L.DAT", "S.DAT", true},
        {"elsewhere", {{"L.DAT", dir.file("real/S.DAT")}}, "L.DAT", "real/S.DAT", true},
        {"from the link's directory", {{"real/L.DAT", "S.DAT"}}, "real/L.DAT", "real/S.DAT", true},
        {"chain", {{"L.DAT", "M.DAT"}, {"M.DAT", "real/S.DAT"}}, "L.DAT", "real/S.DAT", true},
        {"to nothing yet", {{"L.DAT", "real/NEW.DAT"}}, "L.DAT", "real/NEW.DAT", false},
    };
    for (const Program& p : programs) {
        for (const Case& c : cases) {
            const std::string label = std::string(p.name) + ": " + c.what;
            fs::create_directory(dir.file("real"));
            if (c.exists) write_file(dir.file(c.file), p.old);
            for (const auto& [link, target] : c.links) fs::create_symlink(target, dir.file(link));
            // The reference starts with the same bytes, or also absent, so both runs take the same
            // path and their results can be compared directly.
            if (c.exists) write_file(dir.file("REF.DAT"), p.old);
            ASSERT_EQ(run(p.name, {"A.TXT", "REF.DAT"}).exit_code, 0) << label;

            auto r = run(p.name, {"A.TXT", c.given});
            EXPECT_EQ(r.exit_code, 0) << label << "\n" << r.out;
            EXPECT_EQ(read_file(dir.file(c.file)), read_file(dir.file("REF.DAT"))) << label;
            for (const auto& [link, target] : c.links) {
                std::error_code error;
                // With the error_code form, a link that was replaced by a file gives an empty path
                // and a labelled mismatch instead of an exception that ends the test.
                EXPECT_EQ(fs::read_symlink(dir.file(link), error).string(), target) << label << " " << link;
            }
            // The search goes into "real" too, since the work file is made beside the target and
            // not beside the link. The pattern fits both work files such as SYN.DVN.$1a2b and run
            // files ending in .$$$.
            for (const auto& e : fs::recursive_directory_iterator(dir.path()))
                EXPECT_EQ(e.path().filename().string().find(".$"), std::string::npos) << label << " " << e.path();
            // Removing a link leaves its target alone, and a name that is absent is no error.
            // Everything must go, as create_symlink and the fresh "real" directory of the next
            // case need their names free.
            for (const char* name : {"L.DAT", "M.DAT", "S.DAT", "REF.DAT"}) fs::remove(dir.file(name));
            fs::remove_all(dir.file("real"));
        }
    }
}

// Links that go round in a loop lead to no file: the run fails as for any
// output that cannot be opened, and the links stay.
TEST_F(Builder, LinksInALoopAreAnOutputThatCannotBeOpened) {
    namespace fs = std::filesystem;
    write_file(dir.file("A.TXT"), "a == A\n");
    fs::create_symlink("L2.DAT", dir.file("L1.DAT"));
    fs::create_symlink("L1.DAT", dir.file("L2.DAT"));
    auto godren = run("godren", {"A.TXT", "L1.DAT"});
    EXPECT_EQ(godren.exit_code, 2);
    EXPECT_EQ(godren.out, kGodrenBanner + "Error opening output file 'L1.DAT'.\n");
    auto iskeld = run("iskeld", {"A.TXT", "L1.DAT"});
    EXPECT_EQ(iskeld.exit_code, 4);
    // No "Creating" or "Appending" line comes first, unlike with a missing directory, so the loop
    // has to be found before iskeld announces what it will do.
    EXPECT_EQ(iskeld.out, kIskeldBanner + "Error opening or creating database file.\n");
    std::error_code error;
    EXPECT_EQ(fs::read_symlink(dir.file("L1.DAT"), error).string(), "L2.DAT");
    EXPECT_EQ(fs::read_symlink(dir.file("L2.DAT"), error).string(), "L1.DAT");
    EXPECT_EQ(names_in_dir(), (std::vector<std::string>{"A.TXT", "L1.DAT", "L2.DAT", "tmp"}));
}

}  // namespace
