// The configuration record: its stored text, reading it back by section and
// key, and the Profile object, stream and read ACL it makes in NDS.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "configurator/cfgrec.h"
#include "core/nds_attr.h"
#include "tests/configurator/containers_network.h"
#include "tests/core/nds_test_support.h"

namespace {

// Clears the whole struct with memset, so that bytes behind the text terminators are zero too. The
// round-trip test compares records with memcmp and depends on that.
ConfigRecord zeroed() {
    ConfigRecord r;
    std::memset(&r, 0, sizeof r);
    return r;
}

TEST(ConfigRecordText, EmptyRecordIsTwentyThreeLinesAndCtrlZ) {
    ConfigRecord r = zeroed();
    // An unset flag is written as N, the method as a number, and an empty text still gets its key
    // with "= " after it. The closing Ctrl-Z is a single byte with no line break behind it.
    std::string expected =
        "[General]\r\nNew mail folder method = 0\r\nDorvane enabled = N\r\nMHS enabled = N\r\n"
        "Local delivery enabled = N\r\nSend delivery broadcasts = N\r\nAllow subtree recursion = N\r\n"
        "\r\n[Dorvane]\r\ndomain name = \r\ntime zone = \r\nspool directory = \r\norganization = \r\n"
        "Preferred = N\r\nUse always = N\r\n"
        "\r\n[MHS]\r\ndefault workgroup = \r\ntime zone = \r\nUse SMF71 features = N\r\nPreferred = N\r\n"
        "Path to MHS tree = \r\nUse always = N\r\n\x1A";
    EXPECT_EQ(cfgrec_format_text(&r), expected);
}

TEST(ConfigRecordText, OptionalLinesAppearOnlyWhenSet) {
    ConfigRecord r = zeroed();
    r.ldap_synonyms = 1;
    std::snprintf(r.spool_server, sizeof r.spool_server, "%s", "SRV1");
    std::snprintf(r.submission_queue, sizeof r.submission_queue, "%s", "SYS:QUEUE");
    std::string text = cfgrec_format_text(&r);
    // The searched piece runs from the broadcasts line to the next section heading, so it fixes
    // the place and order of the three optional lines as well as their presence.
    EXPECT_NE(text.find("Send delivery broadcasts = N\r\nDorvane spool server = SRV1\r\nAllow subtree recursion = N\r\n"
                        "Use LDAP Synonyms = Y\r\nLocal submission queue = SYS:QUEUE\r\n\r\n[Dorvane]"),
              std::string::npos);
}

TEST(ConfigRecordText, FormattedRecordReadsBackTheSame) {
    ConfigRecord r = zeroed();
    r.method = 1;
    r.local_delivery = 1;
    r.subtree_recursion = 1;
    r.ldap_synonyms = 1;
    r.dorvane_enabled = 1;
    r.dorvane_always = 1;
    r.mhs_preferred = 1;
    r.smf71 = 1;
    std::snprintf(r.domain, sizeof r.domain, "%s", "acme.com");
    std::snprintf(r.dorvane_tz, sizeof r.dorvane_tz, "%s", "+0100");
    std::snprintf(r.mhs_tz, sizeof r.mhs_tz, "%s", "-0500");
    std::snprintf(r.mhs_path, sizeof r.mhs_path, "%s", "SYS:MHS");
    std::snprintf(r.workgroup, sizeof r.workgroup, "%s", "ACMEWG");
    ConfigRecord back = zeroed();
    // The temporary string lives until the end of this statement, so the pointer stays valid for
    // the whole parse.
    cfgrec_parse_text(cfgrec_format_text(&r).c_str(), &back);
    // Compares whole structs, so a field that was written but not read back, or read into the
    // wrong member, fails here without needing a check of its own. Both records must have started
    // from zeroed().
    EXPECT_EQ(std::memcmp(&r, &back, sizeof r), 0);
}

// One input text and the values of the five fields it may touch; a field the text should not reach
// is expected to stay zero or empty.
struct ParseCase {
    const char* name;
    const char* text;
    int16_t mhs_enabled;
    const char* dorvane_tz;
    const char* mhs_tz;
    int16_t dorvane_preferred;
    int16_t mhs_preferred;
};

TEST(ConfigRecordText, SectionsAndKeysAreMatchedWithoutRegardToCase) {
    // A key counts only inside its own section, and the current section changes only at a complete
    // heading. In the unclosed case "[MHS" lacks its bracket, so [General] stays current and "MHS
    // enabled" below it is still accepted. "time zone" and "Preferred" occur in two sections, so
    // the heading decides which field they fill.
    const ParseCase cases[] = {
        {"lower-case section and key", "[general]\r\nmhs enabled = y\r\n", 1, "", "", 0, 0},
        {"key under a foreign section", "[Other]\r\nMHS enabled = Y\r\n", 0, "", "", 0, 0},
        {"key before any section", "MHS enabled = Y\r\n[General]\r\n", 0, "", "", 0, 0},
        {"unclosed section line keeps the section", "[General]\r\n[MHS\r\nMHS enabled = Y\r\n", 1, "", "", 0, 0},
        {"time zone and Preferred by section",
         "[Dorvane]\r\ntime zone = +0100\r\nPreferred = Y\r\n[MHS]\r\ntime zone = -0500\r\nPreferred = N\r\n", 0,
         "+0100", "-0500", 1, 0},
        {"comment after a value", "[MHS]\r\ntime zone = +02 ; local\r\n", 0, "", "+02", 0, 0},
        {"empty value is false", "[General]\r\nMHS enabled =\r\n", 0, "", "", 0, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, since the parser leaves fields alone when their key is
        // absent and values would otherwise carry over.
        ConfigRecord r = zeroed();
        cfgrec_parse_text(c.text, &r);
        EXPECT_EQ(r.mhs_enabled, c.mhs_enabled);
        EXPECT_STREQ(r.dorvane_tz, c.dorvane_tz);
        EXPECT_STREQ(r.mhs_tz, c.mhs_tz);
        EXPECT_EQ(r.dorvane_preferred, c.dorvane_preferred);
        EXPECT_EQ(r.mhs_preferred, c.mhs_preferred);
    }
}

TEST(ConfigRecordText, OverlongValuesAreCutToTheirField) {
    // Both values are longer than their fields: 100 characters are cut to 79 and 400 to 127,
    // leaving room for the terminator in each.
    std::string text = "[General]\r\nDorvane spool server = " + std::string(100, 'S') + "\r\n[Dorvane]\r\nspool directory = " +
                       std::string(400, 'D') + "\r\n";
    ConfigRecord r = zeroed();
    cfgrec_parse_text(text.c_str(), &r);
    EXPECT_EQ(std::string(r.spool_server), std::string(79, 'S'));
    EXPECT_EQ(std::string(r.spool_dir), std::string(127, 'D'));
}

TEST(ConfigRecordText, KeysAbsentFromTheTextLeaveTheirFields) {
    ConfigRecord r = zeroed();
    // Values set beforehand show that parsing does not reset the record: the caller's contents act
    // as defaults for keys the text lacks.
    r.subtree_recursion = 1;
    std::snprintf(r.domain, sizeof r.domain, "%s", "kept");
    cfgrec_parse_text("[General]\r\nNew mail folder method = 1\r\n", &r);
    EXPECT_EQ(r.method, 1);
    EXPECT_EQ(r.subtree_recursion, 1);
    EXPECT_STREQ(r.domain, "kept");
}

// Runs the record functions against the containers network. A container is passed as a tree item,
// and the name context of the shared default handle is read so that tests can check it is
// unchanged after a call.
class ConfigRecordNdsTest : public NdsTest {
protected:
    std::string fixture() const override { return kContainersNetwork; }
    static TreeItem container(const char* full_name) {
        // Only the class and the full name are filled in; the other members stay zero.
        TreeItem item{};
        item.object_class = TREE_CLASS_OU;
        std::snprintf(item.full_name, sizeof item.full_name, "%s", full_name);
        return item;
    }
    std::string name_context() {
        char name[MAX_DN_BYTES] = {};
        NWDSGetContext(nds_default_context, DCK_NAME_CONTEXT, name);
        return name;
    }
};

TEST_F(ConfigRecordNdsTest, WriteCreatesTheProfileAndReadGetsTheRecordBack) {
    TreeItem sales = container("SALES.ACME");
    // Taken before the first call and compared after both the write and the read, because each
    // must leave the shared context where it found it.
    std::string before = name_context();
    ConfigRecord r = zeroed();
    r.mhs_enabled = 1;
    std::snprintf(r.organization, sizeof r.organization, "%s", "Acme Ltd");
    ASSERT_EQ(cfgrec_write(&sales, &r), 1);
    EXPECT_EQ(name_context(), before);

    ConfigRecord back = zeroed();
    ASSERT_EQ(cfgrec_read(&sales, &back), 1);
    EXPECT_EQ(back.mhs_enabled, 1);
    EXPECT_STREQ(back.organization, "Acme Ltd");
    EXPECT_EQ(name_context(), before);

    char description[256] = {};
    // Looked up by full name from the root, so the check does not depend on the context the write
    // used.
    EXPECT_EQ(NDS_get_attribute(nds_root_context, "Tandril Mail.SALES.ACME", "Description", description,
                                 sizeof description), 1);
    EXPECT_STREQ(description, "Tandril Mail configuration record");
}

TEST_F(ConfigRecordNdsTest, SecondWriteReplacesTheText) {
    TreeItem sales = container("SALES.ACME");
    ConfigRecord r = zeroed();
    std::snprintf(r.domain, sizeof r.domain, "%s", "first.example");
    ASSERT_EQ(cfgrec_write(&sales, &r), 1);
    std::snprintf(r.domain, sizeof r.domain, "%s", "second.example");
    // The Profile exists by now, so this write has to reuse it instead of failing on creation.
    ASSERT_EQ(cfgrec_write(&sales, &r), 1);
    ConfigRecord back = zeroed();
    ASSERT_EQ(cfgrec_read(&sales, &back), 1);
    EXPECT_STREQ(back.domain, "second.example");
}

TEST_F(ConfigRecordNdsTest, ContainerWithoutRecordReadsNothing) {
    TreeItem empty = container("EMPTY.ACME");
    ConfigRecord r = zeroed();
    // A container that exists without a record and one that does not exist give the same answer,
    // 0.
    EXPECT_EQ(cfgrec_read(&empty, &r), 0);
    TreeItem missing = container("NOWHERE.ACME");
    EXPECT_EQ(cfgrec_read(&missing, &r), 0);
}

TEST_F(ConfigRecordNdsTest, MissingContainerWritesNothingAnywhere) {
    std::string before = name_context();
    TreeItem missing = container("NOWHERE.ACME");
    ConfigRecord r = zeroed();
    // The failing write must also put the name context back, which the next check confirms.
    EXPECT_EQ(cfgrec_write(&missing, &r), 0);
    EXPECT_EQ(name_context(), before);
    // Nothing landed in the workstation's own context either.
    TreeItem acme = container("ACME");
    EXPECT_EQ(cfgrec_read(&acme, &r), 0);
}

TEST_F(ConfigRecordNdsTest, LongStreamIsReadUpToItsLimit) {
    // A stream whose key line starts past the limit is not seen.
    std::string text = "[General]\r\n" + std::string(CFGREC_READ_MAX, ';') + "\r\nMHS enabled = Y\r\n";
    // The Profile is part of the network here, which lets the test write the stream itself without
    // going through cfgrec_write.
    use(std::string(kContainersNetwork) + "object \"Tandril Mail.SALES.ACME\" Profile \"Login Script=\"\n");
    TreeItem sales = container("SALES.ACME");
    NWFILE_HANDLE stream = 0;
    NWDSContextHandle ctx = context_at("SALES.ACME");
    ASSERT_EQ(NWDSOpenStream(ctx, "Tandril Mail", "Login Script", DS_WRITE_STREAM, &stream), 0);
    ASSERT_EQ(_lwrite(stream, text.data(), static_cast<nuint>(text.size())), text.size());
    // Closed before the record is read, so that the written bytes are complete in the store.
    ASSERT_EQ(_lclose(stream), 0u);
    NWDSFreeContext(ctx);
    ConfigRecord r = zeroed();
    // Cutting a long stream is not an error: the read still reports 1, and the flag behind the
    // limit keeps its earlier value.
    EXPECT_EQ(cfgrec_read(&sales, &r), 1);
    EXPECT_EQ(r.mhs_enabled, 0);
}

TEST_F(ConfigRecordNdsTest, ProfileGetsTheReadAclForEveryone) {
    NWDSContextHandle ctx = context_at("SALES.ACME");
    EXPECT_EQ(cfgrec_create_profile(ctx), 0);
    EXPECT_NE(cfgrec_create_profile(ctx), 0);   // exists already
    NWDSFreeContext(ctx);
    NdsValueIterator* it = nullptr;
    char value[512] = {};
    bool found = false;
    // Each step overwrites the same buffer, so a value has to be examined before the next one is
    // fetched. The object may carry other ACL values, hence the search through the list instead of
    // a check of the first.
    for (int r = nds_values_begin(nds_root_context, "Tandril Mail.SALES.ACME", "ACL", value, sizeof value, &it); r == 1;
         r = nds_values_next(&it, value, sizeof value)) {
        const Object_ACL_T* acl = reinterpret_cast<const Object_ACL_T*>(value);
        // All three parts must match in one value. The privileges are compared for equality, so an
        // entry granting further rights would not count.
        if (std::string(acl->protectedAttrName) == "Login script" && std::string(acl->subjectName) == "[Root]" &&
            acl->privileges == 2)
            found = true;
    }
    nds_values_end(&it);
    EXPECT_TRUE(found);
}

}  // namespace
