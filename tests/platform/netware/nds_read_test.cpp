// Reading attribute values: main results, failures, and values spread over
// several 4096-byte replies.
#include <cstring>

#include "network_fixture.h"
#include "nds_helpers.h"

using ReadTest = NetworkTest;

// Each row shows how one syntax is turned into text. A directory given in the fixture as
// SRV1/SYS:USERS\JOE comes back with the volume object's name, and "Object Class" lists the
// object's own class first and then its superclasses up to Top. The last row finds object and
// attribute by lower-case spellings.
TEST_F(ReadTest, ReadsValuesOfEachSyntaxInTheirCallerForm) {
    NWDSContextHandle root = context_at("[Root]");
    struct Case {
        const char* object;
        const char* attr;
        std::vector<std::string> values;
    } cases[] = {
        {"JOE.SALES.ACME", "Full Name", {"Joe Smith"}},
        {"JOE.SALES.ACME", "Email address", {"0:SMTP:joe@acme.com"}},
        {"JOE.SALES.ACME", "Home Directory", {"SRV1_SYS.ACME:USERS\\JOE"}},
        {"SRV1_SYS.ACME", "Host Server", {"SRV1.ACME"}},
        {"SRV2_DATA.ACME", "Host Resource Name", {"DATA"}},
        {"BOB.NORTH.SALES.ACME", "UID", {"42"}},
        {"STAFF.ACME", "Member", {"JOE.SALES.ACME", "ANN.SALES.ACME"}},
        {"BOB.NORTH.SALES.ACME", "Object Class", {"User", "Organizational Person", "Person", "Top"}},
        {"cn=joe.ou=sales.o=acme", "full name", {"Joe Smith"}},
    };
    for (const auto& c : cases) {
        ReadResult r = read_texts(root, c.object, c.attr);
        EXPECT_EQ(r.rc, 0) << c.object << " " << c.attr;
        EXPECT_EQ(r.values, c.values) << c.object << " " << c.attr;
    }
}

TEST_F(ReadTest, MissingObjectAndMissingAttributeAreToldApart) {
    NWDSContextHandle root = context_at("[Root]");
    EXPECT_EQ(read_texts(root, "NOBODY.SALES.ACME", "Full Name").rc, ERR_NO_SUCH_ENTRY);
    EXPECT_EQ(read_texts(root, "BOB.NORTH.SALES.ACME", "Home Directory").rc, ERR_NO_SUCH_ATTRIBUTE);
    // An attribute the schema does not know gives the same code as a known one without values.
    EXPECT_EQ(read_texts(root, "BOB.NORTH.SALES.ACME", "No Such Attribute").rc, ERR_NO_SUCH_ATTRIBUTE);
    // A typed name whose types do not match names no object.
    EXPECT_EQ(read_texts(root, "OU=JOE.OU=SALES.O=ACME", "Full Name").rc, ERR_NO_SUCH_ENTRY);
}

TEST_F(ReadTest, ManyValuesTakeSeveralRepliesAndComeBackComplete) {
    NWDSContextHandle root = context_at("[Root]");
    std::vector<std::string> expected;
    // Each value has 58 to 60 characters, 7090 in total, which cannot fit one 4096-byte reply.
    for (int i = 0; i < 120; ++i) {
        std::string value = "description line " + std::to_string(i) + std::string(40, 'x');
        expected.push_back(value);
        ASSERT_EQ(change_texts(root, "JOE.SALES.ACME", DS_ADD_VALUE, "Description", SYN_CI_STRING, {value.c_str()}), 0);
    }
    ReadResult r = read_texts(root, "JOE.SALES.ACME", "Description");
    EXPECT_EQ(r.rc, 0);
    EXPECT_GE(r.replies, 2);
    // Comparing whole vectors catches a value lost, repeated or moved where one reply ends and the
    // next begins.
    EXPECT_EQ(r.values, expected);
}

TEST_F(ReadTest, ValueLargerThanAReplyFailsInsteadOfBeingCut) {
    NWDSContextHandle root = context_at("[Root]");
    // "Description" keeps at most 1024 characters; this attribute has no bound.
    std::string huge(5000, 'y');
    const char* attr = "Internet EMail Address";
    // 5000 characters do not fit the default request buffer. The larger buffer below succeeds with
    // the same text, so the failed try stored nothing.
    EXPECT_EQ(change_texts(root, "JOE.SALES.ACME", DS_ADD_VALUE, attr, SYN_CI_STRING, {huge.c_str()}), ERR_BUFFER_FULL);
    ASSERT_EQ(change_texts(root, "JOE.SALES.ACME", DS_ADD_VALUE, attr, SYN_CI_STRING, {huge.c_str()}, 8192), 0);
    // The value is stored whole, but read_texts offers a reply buffer of the default size.
    EXPECT_EQ(read_texts(root, "JOE.SALES.ACME", attr).rc, ERR_INSUFFICIENT_BUFFER);
}
