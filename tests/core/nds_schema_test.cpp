// The NDS module's odds and ends against the simulated network, in every
// program's build: schema definitions, qualified user names, group
// membership, paths in UNC form, the default connection, byte swapping and
// the command-line builds' UID replacement.
#include <gtest/gtest.h>

#include <string>

#include "core/nds_attr.h"
#include "core/nds_schema.h"
#include "tests/core/nds_test_support.h"

namespace {

#ifdef NDS_BUILD_TULVEN
const char* const kJoeInDefaultContext = "JOE.OU=SALES.O=ACME";  // Tulven's default context has typed names
#else
const char* const kJoeInDefaultContext = "JOE.SALES.ACME";
#endif

class NdsOddsAndEnds : public NdsTest {
protected:
    // LOCAL sits in the default context so that its bare name can be found, and EMPTYG has no
    // member line. The byte \x82 is e acute in code page 437. A hex escape takes in all hex digits
    // that follow, so it ends properly here only because V is not one.
    std::string fixture() const override {
        return std::string(kSmallNetwork) + "group EMPTYG.ACME\ngroup LOCAL.SALES.ACME member=ANN.SALES.ACME\n" +
               "drive F SRV1/SYS:USERS\nou CREWS.ACME\nuser \x82VA.CREWS.ACME\ngroup CREW.CREWS.ACME member=\x82VA.CREWS.ACME\n";
    }
};

// Both calls are identical, so the error comes from the name being taken, not from a differing
// definition.
TEST_F(NdsOddsAndEnds, DefinesAnAttributeOnce) {
    EXPECT_EQ(nds_define_attribute("Mail Quota", SYN_INTEGER, 100), 0);
    EXPECT_EQ(nds_define_attribute("Mail Quota", SYN_INTEGER, 100), ERR_ATTRIBUTE_ALREADY_EXISTS);
}

TEST_F(NdsOddsAndEnds, DefinesAClassWithItsNewAttributes) {
    // A first field of 0 asks for the attribute to be defined from its row, while 1 just names one
    // to use, which is why Description carries no limit or syntax. The end marker also sits in the
    // first field, and a table without it would be read past its end.
    const NdsAttributeDef naming[] = {{0, 64, SYN_CI_STRING, "Mail Box Name"}, {NDS_ATTRIBUTE_TABLE_END, 0, 0, ""}};
    const NdsAttributeDef optional[] = {{1, 0, 0, "Description"}, {0, 10, SYN_INTEGER, "Mail Box Size"},
                                        {NDS_ATTRIBUTE_TABLE_END, 0, 0, ""}};
    EXPECT_EQ(nds_define_class("Mail Box", nullptr, naming, optional), NDS_CLASS_DEFINED);
    // Its new attributes were defined first; the class exists now.
    EXPECT_EQ(nds_define_attribute("Mail Box Size", SYN_INTEGER, 10), ERR_ATTRIBUTE_ALREADY_EXISTS);
    // Null tables leave no attribute to fail on, so this result comes from the class name already
    // being taken.
    EXPECT_EQ(nds_define_class("Mail Box", nullptr, nullptr, nullptr), NDS_CLASS_DEFINE_FAILED);
    // Without tables: a class below "Top" with no naming attribute.
    EXPECT_EQ(nds_define_class("Plain Thing", nullptr, nullptr, nullptr), NDS_CLASS_DEFINED);
}

TEST_F(NdsOddsAndEnds, ClassDefinitionFailuresHaveTheirCodes) {
    // Surname is already in the schema, but the 0 asks for it to be defined again, so the
    // attribute step fails.
    const NdsAttributeDef existing[] = {{0, 64, SYN_CI_STRING, "Surname"}, {NDS_ATTRIBUTE_TABLE_END, 0, 0, ""}};
    EXPECT_EQ(nds_define_class("A", nullptr, existing, nullptr), NDS_CLASS_ATTRIBUTE_FAILED);
    struct Case {
        const char* fault;
        int result;
    };
    // The faults follow the order of the work: allocate the buffer, initialise it, define the
    // class. Each turn clears the previous rule first, and since no turn succeeds, the name B
    // stays free for the next.
    for (const Case& c : {Case{"NWDSAllocBuf=-301", NDS_CLASS_NO_BUFFER}, Case{"NWDSInitBuf=-308", NDS_CLASS_BUFFER_INIT},
                          Case{"NWDSDefineClass=-699", NDS_CLASS_DEFINE_FAILED}}) {
        nwsim_faults_clear();
        ASSERT_EQ(nwsim_faults_parse(c.fault), 1);
        EXPECT_EQ(nds_define_class("B", "Top", nullptr, nullptr), c.result) << c.fault;
    }
}

// A bare name is completed from the context it is given, while a full name read from the root
// comes back unchanged. JOE.SALES.ACME needs 15 bytes with its terminator, so an area of 10 gives
// 0 rather than a cut name.
TEST_F(NdsOddsAndEnds, QualifiesAUserNameWithItsContext) {
    char out[MAX_DN_BYTES];
    EXPECT_EQ(nds_qualify_user_name(nds_default_context, "JOE", out, sizeof out), 1);
    EXPECT_STREQ(out, kJoeInDefaultContext);
    EXPECT_EQ(nds_qualify_user_name(nds_root_context, "JOE.SALES.ACME", out, sizeof out), 1);
    EXPECT_STREQ(out, "JOE.SALES.ACME");
    EXPECT_EQ(nds_qualify_user_name(nds_root_context, "STAFF.ACME", out, sizeof out), 0);  // no Surname
    // A full name that does not fit whole is no answer.
    EXPECT_EQ(nds_qualify_user_name(nds_default_context, "JOE", out, 10), 0);

    // This call takes no context: the default one is tried first, then the root. Read below
    // SALES.ACME, BOB's full name would gain a second SALES.ACME and match nothing, so it takes
    // the second try.
    EXPECT_EQ(nds_find_user_name("JOE", out, sizeof out), 1);
    EXPECT_STREQ(out, kJoeInDefaultContext);
    EXPECT_EQ(nds_find_user_name("BOB.NORTH.SALES.ACME", out, sizeof out), 1);  // found from the root
    EXPECT_STREQ(out, "BOB.NORTH.SALES.ACME");
    EXPECT_EQ(nds_find_user_name("NOBODY", out, sizeof out), 0);
}

// The answer has three values: 1 for a member, 0 for a group that was read without finding the
// user, and -1 when the group cannot be read. A group without members therefore gives 0, not -1.
TEST_F(NdsOddsAndEnds, TellsGroupMembership) {
    EXPECT_EQ(nds_is_group_member(0, "STAFF.ACME", "joe.sales.acme"), 1);  // case does not matter
    EXPECT_EQ(nds_is_group_member(0, "STAFF.ACME", "BOB.NORTH.SALES.ACME"), 0);
    EXPECT_EQ(nds_is_group_member(0, "EMPTYG.ACME", "JOE.SALES.ACME"), 0);
    EXPECT_EQ(nds_is_group_member(0, "NOGROUP.ACME", "JOE.SALES.ACME"), -1);
    // A bare group name is taken in the default name context (SALES.ACME).
    EXPECT_EQ(nds_is_group_member(0, "LOCAL", "ANN.SALES.ACME"), 1);
    // STAFF is in ACME, not SALES.ACME, and a bare name that misses is not tried again from the
    // root.
    EXPECT_EQ(nds_is_group_member(0, "STAFF", "JOE.SALES.ACME"), -1);
    // Names compare by the code page 437 case table: e acute and E acute are one letter.
    EXPECT_EQ(nds_is_group_member(0, "CREW.CREWS.ACME", "\x90VA.CREWS.ACME"), 1);
    EXPECT_EQ(nds_is_group_member(0, "CREW.CREWS.ACME", "\x82va.crews.acme"), 1);
    // Only case is folded, not accents: plain E and e acute remain different letters.
    EXPECT_EQ(nds_is_group_member(0, "CREW.CREWS.ACME", "EVA.CREWS.ACME"), 0);
}

// Success is 0 here and failure 255, unlike the name functions above, where 1 is success.
TEST_F(NdsOddsAndEnds, TurnsPathsIntoUncForm) {
    struct Case {
        const char* path;
        int result;
        const char* out;
    };
    // A path without a server takes SRV1, the default connection's. A single letter before the
    // colon is a drive: it is put in upper case and stays in drive form, even though F is mapped
    // to SRV1/SYS:USERS, and a backslash is added only if absent.
    for (const Case& c : {Case{"SRV1/SYS:USERS\\JOE", 0, "\\\\SRV1\\SYS\\USERS\\JOE"},
                          Case{"SYS:PUBLIC", 0, "\\\\SRV1\\SYS\\PUBLIC"},
                          Case{"f:DATA", 0, "F:\\DATA"}, Case{"F:\\DATA", 0, "F:\\DATA"},
                          Case{"NOSUCH/SYS:X", 255, ""}, Case{"no colon", 255, ""}}) {
        char out[128] = "";
        EXPECT_EQ(nds_path_to_unc(c.path, out, sizeof out), c.result) << c.path;
        EXPECT_STREQ(out, c.out) << c.path;
    }
    // The UNC form \\SRV1\SYS\USERS is 16 characters, so 8 bytes cannot hold it.
    char small[8];
    EXPECT_EQ(nds_path_to_unc("SRV1/SYS:USERS", small, sizeof small), 255);
    // This path has 72 characters, which the 128-byte area could hold, so the refusal comes from
    // the length limit and not from the room.
    const std::string long_drive_path = "F:" + std::string(70, 'D');
    char out[128];
    EXPECT_EQ(nds_path_to_unc(long_drive_path.c_str(), out, sizeof out), 255);  // over 64 characters
}

// The return value carries either the connection handle or an error code, and on success
// nds_connection holds the same handle.
TEST_F(NdsOddsAndEnds, OpensTheDefaultConnection) {
    const int32_t connection = nds_open_default_connection();
    NWCONN_HANDLE srv1 = 0;
    ASSERT_EQ(NWGetConnectionHandle("SRV1", 0, &srv1, nullptr), 0);
    EXPECT_EQ(connection, srv1);
    EXPECT_EQ(nds_connection, srv1);
    // The variable has to go before the reset, so that the client starts again without a network.
    unsetenv("NWNET");
    nwsim_client_reset();
    EXPECT_EQ(nds_open_default_connection(), NWE_CLIENT_NOT_LOADED);
}

TEST(NdsSwap, ReversesTheBytes) {
    EXPECT_EQ(nds_swap16(0x1234), 0x3412);
    // A high byte of zero shows that the low byte moves up whole and nothing is carried into the
    // other half.
    EXPECT_EQ(nds_swap16(0x00FF), 0xFF00);
    EXPECT_EQ(nds_swap32(0x01000025u), 0x25000001u);
    // With the top bit set, a signed right shift would smear ones into the result; A1 B2 C3 D4
    // must come out as D4 C3 B2 A1.
    EXPECT_EQ(nds_swap32(0xA1B2C3D4u), 0xD4C3B2A1u);
}

#if NDS_DOS_BUILD
TEST_F(NdsOddsAndEnds, ReplacesTheUid) {
    nuint32 uid = 0;
    EXPECT_EQ(ornell_set_uid(nds_root_context, "BOB.NORTH.SALES.ACME", 7), 1);  // had 42
    ASSERT_EQ(NDS_get_attribute(nds_root_context, "BOB.NORTH.SALES.ACME", "UID", &uid, sizeof uid), 1);
    EXPECT_EQ(uid, 7u);
    // Having no old value to remove must not count as a failure.
    EXPECT_EQ(ornell_set_uid(nds_root_context, "JOE.SALES.ACME", 9), 1);  // had none
    ASSERT_EQ(NDS_get_attribute(nds_root_context, "JOE.SALES.ACME", "UID", &uid, sizeof uid), 1);
    EXPECT_EQ(uid, 9u);
    EXPECT_EQ(ornell_set_uid(nds_root_context, "NOBODY.ACME", 9), 0);

    // The three negative codes tell which buffer step failed: -1 for the allocation, -2 for the
    // first initialisation, -3 for the later one.
    ASSERT_EQ(nwsim_faults_parse("NWDSAllocBuf=-301@1"), 1);
    EXPECT_EQ(ornell_set_uid(nds_root_context, "JOE.SALES.ACME", 3), -1);
    nwsim_faults_clear();
    // The count after @ starts when the rule is set, so @1 strikes the first NWDSInitBuf of the
    // next call although earlier calls have used it too.
    ASSERT_EQ(nwsim_faults_parse("NWDSInitBuf=-308@1"), 1);
    EXPECT_EQ(ornell_set_uid(nds_root_context, "JOE.SALES.ACME", 3), -2);
    nwsim_faults_clear();
    ASSERT_EQ(nwsim_faults_parse("NWDSInitBuf=-308@3"), 1);  // the modify buffer, the read, then the second
    EXPECT_EQ(ornell_set_uid(nds_root_context, "JOE.SALES.ACME", 3), -3);
}
#endif

}  // namespace
