// Record layouts, the folded order, the alias source conversion and the
// text import, checked byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "addrdb/alias.h"
#include "addrdb/syndb.h"
#include "addrdb/syndb_import.h"
#include "addrdb/text_compare.h"
#include "platform/dos/dos.h"
#include "test_support.h"

namespace {

using testsupport::TempDir;

// Reduces a comparison result to -1, 0 or 1, so the table can state an order without fixing the
// size of the number the comparison returns.
int sign(int v) { return (v > 0) - (v < 0); }

// The cases pin the folding direction: '_' (0x5F) sorts after "z" only if letters fold to upper
// case, since 'Z' is 0x5A but 'z' is 0x7A; "[" (0x5B) against "z" proves the same. "\x80" after
// "z" fails if bytes compare as signed, and "\xE4" against "\xC4" shows that letters above 127
// keep their own values.
TEST(FoldedOrder, OnlyAsciiLettersFoldAndBytesAreUnsigned) {
    struct Case {
        const char* a;
        const char* b;
        int expected;  // sign
    };
    const Case cases[] = {
        {"abc", "ABC", 0},   {"ab", "abc", -1},    {"abc", "ab", 1},      {"_", "Z", 1},
        {"_", "z", 1},       {"\x80", "z", 1},     {"\xE4", "\xC4", 1},   {"", "", 0},
        {"", "a", -1},       {"Smith", "SMITH", 0}, {"a.b", "a_b", -1},   {"[", "z", 1},
    };
    for (const Case& c : cases) {
        // Zero-filled fields of 60 bytes, the width given to the comparison, so that a short
        // string is followed by zeros as it would be in a record.
        char a[60] = {}, b[60] = {};
        std::strcpy(a, c.a);
        std::strcpy(b, c.b);
        EXPECT_EQ(sign(addrdb_compare_folded(a, b, sizeof a)), c.expected) << c.a << " vs " << c.b;
    }
}

// Neither array holds a zero byte, so the width of 8 is the only thing that ends the comparison;
// reading past it would leave the arrays.
TEST(FoldedOrder, FieldWithoutTerminatorStopsAtItsWidth) {
    char a[8], b[8];
    std::memset(a, 'x', sizeof a);
    std::memset(b, 'X', sizeof b);
    EXPECT_EQ(addrdb_compare_folded(a, b, sizeof a), 0);
}

// These offsets are a file format, so moving a field would make existing databases unreadable.
// They give the synonym 60 bytes and the user and server 48 each.
TEST(SynonymRecord, LayoutAndOrderBySynonymThenServer) {
    EXPECT_EQ(offsetof(SynonymRecord, synonym), 0u);
    EXPECT_EQ(offsetof(SynonymRecord, user), 60u);
    EXPECT_EQ(offsetof(SynonymRecord, server), 108u);
    EXPECT_EQ(offsetof(SynonymRecord, reserved), 156u);
    // The subtraction takes off the terminating zero that sizeof counts in a string literal.
    EXPECT_EQ(sizeof SYNDB_HEADER_TEXT - 1, 26u);
    EXPECT_EQ(sizeof SYNDB_BINDERY_HEADER_TEXT - 1, 23u);

    SynonymRecord a{}, b{};
    std::strcpy(a.synonym, "Smith");
    std::strcpy(b.synonym, "SMITH");
    std::strcpy(a.user, "ZED");
    std::strcpy(b.user, "ABE");
    EXPECT_EQ(syndb_compare_records(&a, &b), 0) << "the user takes no part";
    std::strcpy(a.server, "FS2");
    std::strcpy(b.server, "fs1");
    // The synonyms still fold to the same text, so the server decides: "FS2" sorts after "fs1"
    // folded to "FS1".
    EXPECT_GT(syndb_compare_records(&a, &b), 0);
    std::strcpy(b.synonym, "Smitha");
    // The server still favours b, as "FS2" is greater than "fs1", yet the shorter "Smith" puts a
    // first: a server is looked at only when the synonyms tie.
    EXPECT_LT(syndb_compare_records(&a, &b), 0) << "the synonym decides first";
}

// The alias takes the first 180 bytes and the value starts right after. The two values differ here
// while the result stays 0, so records with the same alias count as equal whatever they stand for.
TEST(AliasRecord, LayoutAndOrderByAliasOnly) {
    EXPECT_EQ(offsetof(AliasRecord, value), 180u);
    EXPECT_EQ(ALIAS_HEADER_TEXT_LENGTH, 27u);
    AliasRecord a{}, b{};
    std::strcpy(a.alias, "Bob");
    std::strcpy(b.alias, "bob");
    std::strcpy(a.value, "x");
    std::strcpy(b.value, "y");
    EXPECT_EQ(alias_compare_records(&a, &b), 0);
}

// The three functions differ at the edges. alias_strip_line_end takes off trailing CR and LF but
// keeps blanks; alias_trim_right removes both but leaves the first character, so "   " becomes " "
// and "\n" stays; syndb_trim_right can empty the string. A trailing vertical tab survives all
// three, though alias_skip_space does step over one at the front.
TEST(AliasText, TrimmingAndSkipping) {
    struct Case {
        const char* in;
        const char* stripped;   // alias_strip_line_end
        const char* trimmed;    // alias_trim_right
        const char* import;     // syndb_trim_right
    };
    const Case cases[] = {
        {"abc\r\n", "abc", "abc", "abc"},
        {"abc \t\r\n\r\n", "abc \t", "abc", "abc"},
        {"   ", "   ", " ", ""},
        {" ", " ", " ", ""},
        {"", "", "", ""},
        {"\n", "", "\n", ""},
        {"a b  ", "a b  ", "a b", "a b"},
        {"x\v", "x\v", "x\v", "x\v"},
    };
    for (const Case& c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        alias_strip_line_end(buf);
        EXPECT_STREQ(buf, c.stripped);
        // The functions edit the buffer in place, so the input is copied afresh before the next
        // one runs.
        std::strcpy(buf, c.in);
        alias_trim_right(buf);
        EXPECT_STREQ(buf, c.trimmed);
        std::strcpy(buf, c.in);
        syndb_trim_right(buf);
        EXPECT_STREQ(buf, c.import);
    }
    EXPECT_STREQ(alias_skip_space(" \t\n\v\f\rx "), "x ");
    EXPECT_STREQ(alias_skip_space("\xA0x"), "\xA0x") << "bytes above 127 are never blanks";
    EXPECT_STREQ(alias_skip_space("   "), "");
}

// Builds the expected 360-byte record: alias at 0, value at 180, zeros elsewhere, so stray bytes
// after a short text make a comparison fail. The texts must fit their 180-byte halves; a longer
// value would lengthen the record.
std::string record_alias(const std::string& alias, const std::string& value) {
    std::string r(360, '\0');
    r.replace(0, alias.size(), alias);
    r.replace(180, value.size(), value);
    return r;
}

// The header fills 128 bytes whatever the length of its text; the records start after that
// padding.
std::string alias_header() {
    std::string h(128, '\0');
    h.replace(0, ALIAS_HEADER_TEXT_LENGTH, ALIAS_HEADER_TEXT);
    return h;
}

struct Converted {
    int result;
    std::string bytes;
    std::string out;
};

// Runs one conversion in a directory of its own. Only the conversion is captured, so the printed
// text is its messages alone, and the output handle is closed before the file is read back.
Converted convert(const std::string& source_text) {
    TempDir dir;
    testsupport::write_file(dir.file("SRC.TXT"), source_text);
    FILE* source = dos_fopen(dir.file("SRC.TXT").c_str(), "r");
    int out = dos_open(dir.file("ALIAS.DAT").c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE);
    testing::internal::CaptureStdout();
    int result = alias_convert_source(source, out);
    std::string printed = testing::internal::GetCapturedStdout();
    std::fclose(source);
    dos_close(out);
    return {result, testsupport::read_file(dir.file("ALIAS.DAT")), printed};
}

TEST(AliasConvert, LinesToRecords) {
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::string> records;
        std::string printed;
    };
    const std::string a200(200, 'a');
    const Case cases[] = {
        {"plain", "postmaster == admin\n", {record_alias("postmaster", "admin")}, ""},
        {"blanks around", "  \t alias \t==\t value  \r\n", {record_alias("alias", "value")}, ""},
        {"further separators", "a==b==c\n", {record_alias("a", "b==c")}, ""},
        {"empty alias", "==value\n", {record_alias("", "value")}, ""},
        {"empty value", "alias==\n", {record_alias("alias", "")}, ""},
        {"comments", ";x==y\n*x==y\n#x==y\n\n", {}, ""},
        {"blank then semicolon", " ;x==y\n", {record_alias(";x", "y")}, ""},
        {"blank lines", "a==b\n   \n\nc==d\n", {record_alias("a", "b"), record_alias("c", "d")},
         "Line 2 is malformed - ignored.\n"},
        {"long alias", a200 + "==v\n", {record_alias(a200.substr(0, 179), "v")}, ""},
        {"long line in pieces", std::string(600, 'x') + "\n", {},
         "Line 1 is malformed - ignored.\nLine 2 is malformed - ignored.\n"},
        {"no newline at end", "a==b", {record_alias("a", "b")}, ""},
        {"dos text", "a==b\r\nc==d\r\n\x1a", {record_alias("a", "b"), record_alias("c", "d")}, ""},
        {"nul byte", std::string("a\0==b\nc==d\n", 11), {record_alias("c", "d")},
         "Line 1 is malformed - ignored.\n"},
    };
    for (const Case& c : cases) {
        Converted got = convert(c.source);
        EXPECT_EQ(got.result, 1) << c.name;
        // The converter writes the header itself, so a source with nothing but comments still
        // yields 128 bytes.
        std::string expected = alias_header();
        for (const auto& r : c.records) expected += r;
        EXPECT_EQ(got.bytes, expected) << c.name;
        EXPECT_EQ(got.out, c.printed) << c.name;
    }
}

// One message, a result of 0 and a file ending after the first record show that "e==f" is not
// tried once "c==d" has failed. The fault is cleared before the checks so that it cannot reach a
// later test.
TEST(AliasConvert, WriteFailureStopsAtOnce) {
    dos_fault_set(DosCall::Write, 3, DOS_ERR_DISK_FULL);  // header, record, then this
    Converted got = convert("a==b\nc==d\ne==f\n");
    dos_fault_clear();
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.out, "Error writing to output file.\n");
    EXPECT_EQ(got.bytes, alias_header() + record_alias("a", "b"));
}

// Expected 160-byte record with the user at 60 and the server at 108. The server is empty by
// default because an import line names only a synonym and a user.
std::string synonym_record(const std::string& synonym, const std::string& user, const std::string& server = "") {
    std::string r(160, '\0');
    r.replace(0, synonym.size(), synonym);
    r.replace(60, user.size(), user);
    r.replace(108, server.size(), server);
    return r;
}

struct Imported {
    int result;
    int count;
    std::string bytes;
    std::string out;
};

// Works like convert, but the importer writes no header, so the bytes start with the first record.
// The count comes from a global variable and has to be read before another import runs.
Imported import(const std::string& source_text) {
    TempDir dir;
    testsupport::write_file(dir.file("SRC.TXT"), source_text);
    FILE* source = dos_fopen(dir.file("SRC.TXT").c_str(), "r");
    int out = dos_open(dir.file("SYN.DB").c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE);
    testing::internal::CaptureStdout();
    int result = syndb_import_text(source, out);
    std::string printed = testing::internal::GetCapturedStdout();
    std::fclose(source);
    dos_close(out);
    return {result, syndb_import_count, testsupport::read_file(dir.file("SYN.DB")), printed};
}

// Overlong fields are treated differently: a synonym of 60 characters leaves no room for its zero
// and the line is skipped with a warning, while a user of 60 is cut to 47 without one. Leading
// blanks stay part of the synonym, and ';' does not start a comment here as it does in an alias
// source.
TEST(SynonymImport, LinesToRecords) {
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::string> records;
        std::string printed;
    };
    const std::string s59(59, 's'), s60(60, 's'), u60(60, 'U');
    const Case cases[] = {
        {"plain", "john.smith == JSMITH\n", {synonym_record("john.smith", "JSMITH")}, ""},
        {"missing user", "a==b\njohn.smith ==\n", {synonym_record("a", "b")},
         "Warning: missing username on line 2 - skipped.\n"},
        {"leading blanks kept", "  js == U\n", {synonym_record("  js", "U")}, ""},
        {"semicolon is no comment", ";comment\n", {}, "Warning: line 1 is malformed and has been skipped.\n"},
        {"single equals", "a = b\n", {}, "Warning: line 1 is malformed and has been skipped.\n"},
        {"synonym of 59", s59 + "==U\n", {synonym_record(s59, "U")}, ""},
        {"synonym of 60", s60 + "==U\n", {}, "Warning: synonym too long on line 1 - skipped.\n"},
        {"user of 60", "s==" + u60 + "\n", {synonym_record("s", u60.substr(0, 47))}, ""},
        {"line numbers count comments", "a==A\n\n# note\nbad\n", {synonym_record("a", "A")},
         "Warning: line 4 is malformed and has been skipped.\n"},
        {"empty synonym", "==USER\n", {synonym_record("", "USER")}, ""},
        {"blank line", "   \t\n", {}, ""},
        {"long line in pieces", std::string(300, 'x') + "\n", {},
         "Warning: line 1 is malformed and has been skipped.\nWarning: line 2 is malformed and has been skipped.\n"},
    };
    for (const Case& c : cases) {
        Imported got = import(c.source);
        EXPECT_EQ(got.result, 1) << c.name;
        // Skipped lines are not counted. As the cases share one global counter, this also requires
        // every import to start it again from zero.
        EXPECT_EQ(got.count, static_cast<int>(c.records.size())) << c.name;
        std::string expected;
        for (const auto& r : c.records) expected += r;
        EXPECT_EQ(got.bytes, expected) << c.name;
        EXPECT_EQ(got.out, c.printed) << c.name;
    }
}

TEST(SynonymImport, WriteFailureStopsAtOnce) {
    // Records go out in blocks of 400: the second block's write fails.
    std::string source;
    // A thousand lines make blocks of 400, 400 and 200, so a block remains after the failing one
    // that must not be written.
    for (int i = 0; i < 1000; ++i) source += "s" + std::to_string(i) + "==U\n";
    dos_fault_set(DosCall::Write, 2, DOS_ERR_DISK_FULL);
    Imported got = import(source);
    dos_fault_clear();
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.out, "Error: unable to write to synonym database.\n");
    EXPECT_EQ(got.bytes.size(), 400u * 160) << "the import stopped at the failed write";
}

// The steps reuse one file name, and each sets up the file the next open finds: none at all,
// another builder's database, a damaged one, then files that must be refused.
TEST(SynonymDatabase, CreateAppendAndRefuse) {
    TempDir dir;
    std::string name = dir.file("SYN.DB");
    std::string header(128, '\0');
    header.replace(0, 26, SYNDB_HEADER_TEXT);
    int h = -1;

    testing::internal::CaptureStdout();
    ASSERT_EQ(syndb_open_database(name.c_str(), "Dorvane", SYNDB_HEADER_TEXT, &h), SYNDB_OPENED);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nCreating Dorvane Synonym Database '" + name + "'...\n");
    // Closing without a sort leaves the new database as a bare header.
    syndb_close_database(h);
    EXPECT_EQ(testsupport::read_file(name), header);

    // Another builder's header is kept; the records go to a work file beside
    // the database and join it only through the sort.
    std::string bindery(128, '\0');
    bindery.replace(0, 23, SYNDB_BINDERY_HEADER_TEXT);
    testsupport::write_file(name, bindery + synonym_record("x", "X"));
    testing::internal::CaptureStdout();
    // The text passed in is for a new file only: the existing one carries the bindery header, is
    // accepted, and keeps that header through the sort.
    ASSERT_EQ(syndb_open_database(name.c_str(), "Dorvane", SYNDB_HEADER_TEXT, &h), SYNDB_OPENED);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nAppending to file '" + name + "'...\n");
    std::string a = synonym_record("a", "A");
    ASSERT_EQ(dos_write(h, a.data(), 160), 160);
    EXPECT_EQ(testsupport::read_file(name), bindery + synonym_record("x", "X"));
    testing::internal::CaptureStdout();
    ASSERT_EQ(syndb_sort_database(h), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    syndb_close_database(h);
    // The appended "a" now stands before the older "x", so the sort merges old and new records
    // instead of adding the new ones at the end.
    EXPECT_EQ(testsupport::read_file(name), bindery + a + synonym_record("x", "X"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no work file is left";

    // A fragment shorter than a record, left by a killed run, is dropped.
    testsupport::write_file(name, bindery + synonym_record("x", "X") + std::string(70, 'r'));
    // The capture spans open, sort and close, so the expected text also proves that sorting and
    // closing print nothing.
    testing::internal::CaptureStdout();
    ASSERT_EQ(syndb_open_database(name.c_str(), "Dorvane", SYNDB_HEADER_TEXT, &h), SYNDB_OPENED);
    ASSERT_EQ(syndb_sort_database(h), 1);
    syndb_close_database(h);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nAppending to file '" + name + "'...\nWarning: '" + name +
                  "' ends in a partial record of 70 bytes, which is dropped.\n");
    EXPECT_EQ(testsupport::read_file(name), bindery + synonym_record("x", "X"));

    struct Refused {
        const char* name;
        std::string bytes;
    };
    std::string alias(128, '\0');
    alias.replace(0, ALIAS_HEADER_TEXT_LENGTH, ALIAS_HEADER_TEXT);
    // Length alone cannot tell the formats apart. Four alias records are 1440 bytes, exactly nine
    // synonym records of 160, and 288 is a header plus one record, so the header text has to
    // decide. An empty file is refused too, although a missing one is created.
    const Refused refused[] = {
        {"empty file", ""},
        {"short header", header.substr(0, 100)},
        {"alias file of four records", alias + std::string(4 * 360, 'r')},
        {"text of header and record size", std::string(288, 't')},
        {"header text without its end mark", std::string("Dorvane Synonym Database\n") + std::string(102, '\0')},
    };
    for (const Refused& r : refused) {
        testsupport::write_file(name, r.bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(syndb_open_database(name.c_str(), "Dorvane", SYNDB_HEADER_TEXT, &h), SYNDB_NOT_DATABASE)
            << r.name;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("is not a synonym database"), std::string::npos) << r.name;
        // A refused file must keep its bytes, since it may be somebody's data under a mistyped
        // name.
        EXPECT_EQ(testsupport::read_file(name), r.bytes) << r.name;
    }
}

// The directory does not exist, so the file cannot be created. The "Creating" line is printed
// before the attempt, the error follows it, and the handle keeps its -1.
TEST(SynonymDatabase, UnusableNameIsReported) {
    TempDir dir;
    int h = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(syndb_open_database(dir.file("missing/SYN.DB").c_str(), "Zoriel", SYNDB_BINDERY_HEADER_TEXT, &h),
              SYNDB_OPEN_FAILED);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nCreating Zoriel Synonym Database '" + dir.file("missing/SYN.DB") +
                                                          "'...\nError opening or creating database file.\n");
    EXPECT_EQ(h, -1);
}

}  // namespace
