// Changing objects: values, attributes, ACLs and new objects, with the
// failures callers rely on, and changes applied whole or not at all.
#include "network_fixture.h"
#include "nds_helpers.h"

// Sends changes to a fresh small network and reads the objects back to see what was really stored.
// Requests go through root_, a context at [Root] with typeless names, so names here are full ones
// such as JOE.SALES.ACME. The helper methods build one request each and return its result code,
// which lets a test expect a failure as easily as a success. Many tests depend on the order of
// their calls, because a later call meets what an earlier one stored.
class ModifyTest : public NetworkTest {
protected:
    void SetUp() override {
        // The base class must go first: it builds the network and resets the client's state, and
        // the context belongs to that state.
        NetworkTest::SetUp();
        root_ = context_at("[Root]");
    }

    // The default adds to an attribute; the same text can also travel with another change, such as
    // DS_ADD_ATTRIBUTE.
    NWDSCCODE add_text(const char* object, const char* attr, const char* value, nuint32 change = DS_ADD_VALUE) {
        return change_texts(root_, object, change, attr, SYN_CI_STRING, {value});
    }

    // Puts two changes in one request, the attribute and then its value, so it works whether or
    // not the object has an ACL yet.
    NWDSCCODE add_acl(const char* object, const char* attr, const char* subject, nuint32 privileges) {
        // The ACL structure takes pointers to writable characters, so the constant arguments are
        // copied; the copies must live until the value is put in the buffer.
        std::string a = attr, s = subject;
        Object_ACL_T acl{a.data(), s.data(), privileges};
        pBuf_T buf = nullptr;
        NWDSAllocBuf(NDS_BUFFER_SIZE, &buf);
        NWDSInitBuf(root_, DSV_MODIFY_ENTRY, buf);
        NWDSPutChange(root_, buf, DS_ADD_ATTRIBUTE, "ACL");
        NWDSPutChange(root_, buf, DS_ADD_VALUE, "ACL");
        NWDSPutAttrVal(root_, buf, SYN_OBJECT_ACL, &acl);
        nint32 iteration = -1;
        NWDSCCODE rc = NWDSModifyObject(root_, object, &iteration, FALSE, buf);
        // Holds after refused requests too, since tests call this helper expecting failures;
        // closing the finished handle must then succeed.
        EXPECT_EQ(iteration, -1);
        EXPECT_EQ(NWDSCloseIteration(root_, iteration, DSV_MODIFY_ENTRY), 0);
        NWDSFreeBuf(buf);
        return rc;
    }

    // A null cls leaves "Object Class" out of the request, which is how a test provokes
    // ERR_MISSING_MANDATORY.
    NWDSCCODE add_object(const char* name, const char* cls, const std::vector<std::pair<const char*, const char*>>& texts) {
        pBuf_T buf = nullptr;
        NWDSAllocBuf(NDS_BUFFER_SIZE, &buf);
        EXPECT_EQ(NWDSInitBuf(root_, DSV_ADD_ENTRY, buf), 0);
        if (cls) {
            NWDSPutAttrName(root_, buf, "Object Class");
            NWDSPutAttrVal(root_, buf, SYN_CI_STRING, cls);
        }
        for (const auto& [attr, value] : texts) {
            NWDSPutAttrName(root_, buf, attr);
            // The login script is a stream attribute and must be put with that syntax; the other
            // attributes used here take strings.
            NWDSPutAttrVal(root_, buf, std::string(attr) == "Login Script" ? SYN_STREAM : SYN_CI_STRING, value);
        }
        nint32 iteration = -1;
        NWDSCCODE rc = NWDSAddObject(root_, name, &iteration, FALSE, buf);
        NWDSFreeBuf(buf);
        return rc;
    }

    NWDSContextHandle root_ = 0;
};

TEST_F(ModifyTest, AddedValueIsReadBackAndAPresentValueIsRefused) {
    EXPECT_EQ(add_text("JOE.SALES.ACME", "Internet EMail Address", "joe@acme.com", DS_ADD_ATTRIBUTE), 0);
    EXPECT_EQ(read_texts(root_, "JOE.SALES.ACME", "Internet EMail Address").values, std::vector<std::string>{"joe@acme.com"});
    // Values compare without regard to case, as the syntax says.
    EXPECT_EQ(add_text("JOE.SALES.ACME", "Internet EMail Address", "JOE@ACME.COM"), ERR_DUPLICATE_VALUE);
    EXPECT_EQ(add_text("JOE.SALES.ACME", "Internet EMail Address", "joe2@acme.com"), 0);
    // Two and not three: the refused spelling in capitals left nothing behind.
    EXPECT_EQ(read_texts(root_, "JOE.SALES.ACME", "Internet EMail Address").values.size(), 2u);
}

TEST_F(ModifyTest, AclValueAddedOnceThenFailsAsDuplicate) {
    // Users carry ACLs already: adding the attribute again is no failure.
    EXPECT_EQ(add_acl("JOE.SALES.ACME", "Full Name", "[Root]", 3), 0);
    EXPECT_EQ(add_acl("JOE.SALES.ACME", "Home Directory", "[Root]", 2), 0);
    EXPECT_EQ(add_acl("JOE.SALES.ACME", "Home Directory", "[Root]", 2), ERR_DUPLICATE_VALUE);
    EXPECT_EQ(add_acl("JOE.SALES.ACME", "Home Directory", "NOBODY.ACME", 2), ERR_NO_SUCH_ENTRY);
    // The duplicate and the unknown subject both failed, so just the first two values remain, in
    // the order they were added.
    EXPECT_EQ(read_texts(root_, "JOE.SALES.ACME", "ACL").values,
              (std::vector<std::string>{"Full Name|[Root]|3", "Home Directory|[Root]|2"}));
}

TEST_F(ModifyTest, RemovingAttributesAndValues) {
    EXPECT_EQ(add_text("JOE.SALES.ACME", "Full Name", "", DS_REMOVE_ATTRIBUTE), 0);
    EXPECT_EQ(read_texts(root_, "JOE.SALES.ACME", "Full Name").rc, ERR_NO_SUCH_ATTRIBUTE);
    // With no values, the request holds nothing but the change itself; removing what is already
    // gone is a failure, not a silent success.
    EXPECT_EQ(change_texts(root_, "JOE.SALES.ACME", DS_REMOVE_ATTRIBUTE, "Full Name", 0, {}), ERR_NO_SUCH_ATTRIBUTE);
    EXPECT_EQ(change_texts(root_, "STAFF.ACME", DS_REMOVE_VALUE, "Member", SYN_DIST_NAME, {"JOE.SALES.ACME"}), 0);
    EXPECT_EQ(read_texts(root_, "STAFF.ACME", "Member").values, std::vector<std::string>{"ANN.SALES.ACME"});
    // ANN is still a member, so the attribute exists and the code speaks of the value, not of a
    // missing attribute.
    EXPECT_EQ(change_texts(root_, "STAFF.ACME", DS_REMOVE_VALUE, "Member", SYN_DIST_NAME, {"JOE.SALES.ACME"}),
              ERR_NO_SUCH_VALUE);
}

TEST_F(ModifyTest, FailuresOfAChange) {
    // Integers are passed by address. BOB already has UID 42 from the fixture, so 7 would be a
    // second value; JOE has none, so his case fails on syntax alone.
    nuint32 uid = 7;
    struct Case {
        const char* what;
        NWDSCCODE rc;
    } cases[] = {
        {"missing object", change_texts(root_, "NOBODY.ACME", DS_ADD_VALUE, "Full Name", SYN_CI_STRING, {"x"})},
        {"unknown attribute", change_texts(root_, "JOE.SALES.ACME", DS_ADD_VALUE, "Shoe Size", SYN_CI_STRING, {"9"})},
        {"second value of a single-valued attribute",
         change_texts(root_, "BOB.NORTH.SALES.ACME", DS_ADD_VALUE, "UID", SYN_INTEGER, {&uid})},
        {"value of the wrong syntax", change_texts(root_, "JOE.SALES.ACME", DS_ADD_VALUE, "UID", SYN_CI_STRING, {"7"})},
        {"member that does not exist",
         change_texts(root_, "STAFF.ACME", DS_ADD_VALUE, "Member", SYN_DIST_NAME, {"GHOST.ACME"})},
        {"bad name", change_texts(root_, "A..B", DS_ADD_VALUE, "Full Name", SYN_CI_STRING, {"x"})},
    };
    // Matched to the cases by position: a new case needs its code at the same index. The changes
    // themselves already ran, in order, while the array was being filled.
    NWDSCCODE expected[] = {ERR_NO_SUCH_ENTRY, ERR_NO_SUCH_ATTRIBUTE, ERR_SINGLE_VALUED_ATTRIBUTE,
                            ERR_SYNTAX_VIOLATION, ERR_NO_SUCH_ENTRY, ERR_INVALID_OBJECT_NAME};
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].rc, expected[i]) << cases[i].what;
}

TEST_F(ModifyTest, AFailingChangeLeavesEveryEarlierChangeOfTheRequestUndone) {
    pBuf_T buf = nullptr;
    NWDSAllocBuf(NDS_BUFFER_SIZE, &buf);
    NWDSInitBuf(root_, DSV_MODIFY_ENTRY, buf);
    // This change and the next would succeed on their own, so the reads at the end can tell a full
    // rollback from a request that stopped halfway.
    NWDSPutChange(root_, buf, DS_REMOVE_ATTRIBUTE, "Full Name");
    NWDSPutChange(root_, buf, DS_ADD_VALUE, "Title");
    NWDSPutAttrVal(root_, buf, SYN_CI_STRING, "Clerk");
    NWDSPutChange(root_, buf, DS_REMOVE_ATTRIBUTE, "Title Of Nobility");  // unknown: fails
    nint32 iteration = -1;
    EXPECT_EQ(NWDSModifyObject(root_, "JOE.SALES.ACME", &iteration, FALSE, buf), ERR_NO_SUCH_ATTRIBUTE);
    NWDSFreeBuf(buf);
    EXPECT_EQ(read_texts(root_, "JOE.SALES.ACME", "Full Name").values, std::vector<std::string>{"Joe Smith"});
    // JOE has no Title in the fixture, so this code means the added value was not kept.
    EXPECT_EQ(read_texts(root_, "JOE.SALES.ACME", "Title").rc, ERR_NO_SUCH_ATTRIBUTE);
}

TEST_F(ModifyTest, AddObjectCreatesOnceInAContainer) {
    EXPECT_EQ(add_object("Tandril Mail.SALES.ACME", "Profile",
                         {{"Description", "Tandril Mail configuration record"}, {"Login Script", ""}}),
              0);
    // Created by a typeless name and found by a typed one, so the new object received the type CN.
    EXPECT_EQ(read_texts(root_, "CN=Tandril Mail.OU=SALES.O=ACME", "Description").values,
              std::vector<std::string>{"Tandril Mail configuration record"});
    // The request named just the object's own class; the superclass Top was added to the stored
    // value.
    EXPECT_EQ(read_texts(root_, "Tandril Mail.SALES.ACME", "Object Class").values,
              (std::vector<std::string>{"Profile", "Top"}));
    // Differs from the first name in case alone, so it names the same object. The next two tell a
    // parent that does not exist from one that exists but is a user and can hold nothing.
    EXPECT_EQ(add_object("TANDRIL MAIL.SALES.ACME", "Profile", {}), ERR_ENTRY_ALREADY_EXISTS);
    EXPECT_EQ(add_object("X.NOWHERE.ACME", "Profile", {}), ERR_NO_SUCH_ENTRY);
    EXPECT_EQ(add_object("X.JOE.SALES.ACME", "Profile", {}), ERR_ILLEGAL_CONTAINMENT);
    EXPECT_EQ(add_object("Y.SALES.ACME", nullptr, {}), ERR_MISSING_MANDATORY);
    EXPECT_EQ(add_object("Y.SALES.ACME", "Spaceship", {}), ERR_NO_SUCH_CLASS);
}

TEST_F(ModifyTest, MappedIdsNameTheirObjects) {
    NWCONN_HANDLE conn = 0;
    ASSERT_EQ(NWGetDefaultConnectionID(&conn), 0);
    nuint32 id = 0;
    ASSERT_EQ(NWDSMapNameToID(root_, conn, "JOE.SALES.ACME", &id), 0);
    // IDs come back with their bytes in the opposite order, so they are swapped before comparing.
    // The fixture's id=1000025 is read as hex, hence 0x01000025.
    EXPECT_EQ(NWLongSwap(id), 0x01000025u);  // the bindery user JOE is this object
    char name[MAX_DN_BYTES];
    ASSERT_EQ(NWDSMapIDToName(root_, conn, id, name), 0);
    EXPECT_STREQ(name, "JOE.SALES.ACME");
    EXPECT_EQ(NWDSMapNameToID(root_, conn, "[Root]", &id), 0);
    ASSERT_EQ(NWDSMapIDToName(root_, conn, id, name), 0);
    EXPECT_STREQ(name, "[Root]");
    EXPECT_EQ(NWDSMapNameToID(root_, conn, "GHOST.ACME", &id), ERR_NO_SUCH_ENTRY);
    EXPECT_EQ(NWDSMapIDToName(root_, conn, NWLongSwap(0x0FFFFFFF), name), ERR_NO_SUCH_ENTRY);
    // The name exists, so the failure can come from nothing but the connection number.
    EXPECT_EQ(NWDSMapNameToID(root_, 77, "JOE.SALES.ACME", &id), ERR_NO_CONNECTION);
}

TEST_F(ModifyTest, SchemaDefinitionsAddAttributesAndClasses) {
    Attr_Info_T info{};
    info.attrFlags = DS_SINGLE_VALUED_ATTR | DS_SIZED_ATTR;
    info.attrSyntaxID = SYN_CI_STRING;
    info.attrLower = 1;
    info.attrUpper = 64;
    EXPECT_EQ(NWDSDefineAttr(root_, "Mail Color", &info), 0);
    // Attribute names are compared without regard to case, so this is the same attribute again.
    EXPECT_EQ(NWDSDefineAttr(root_, "mail color", &info), ERR_ATTRIBUTE_ALREADY_EXISTS);
    pBuf_T buf = nullptr;
    NWDSAllocBuf(NDS_BUFFER_SIZE, &buf);
    NWDSInitBuf(root_, DSV_DEFINE_CLASS, buf);
    // The order of the five lists carries their meaning: superclasses, containers, naming
    // attributes, mandatory attributes, optional attributes. "Mail Color" has to be defined before
    // a class can list it.
    const std::vector<std::vector<const char*>> lists = {
        {"Top"}, {"Organization", "Organizational Unit"}, {"CN"}, {"CN"}, {"Mail Color"}};
    for (const auto& list : lists) {
        EXPECT_EQ(NWDSBeginClassItem(root_, buf), 0);
        for (const char* item : list) EXPECT_EQ(NWDSPutClassItem(root_, buf, item), 0);
    }
    Class_Info_T cls{};
    // Without this flag no object could have the class as its own, and the add below would be
    // refused.
    cls.classFlags = DS_EFFECTIVE_CLASS;
    EXPECT_EQ(NWDSDefineClass(root_, "Mail Box", &cls, buf), 0);
    EXPECT_EQ(NWDSDefineClass(root_, "Mail Box", &cls, buf), ERR_CLASS_ALREADY_EXISTS);
    NWDSFreeBuf(buf);
    // CN is mandatory yet not given here: the object's name supplies it.
    EXPECT_EQ(add_object("BOX1.SALES.ACME", "Mail Box", {{"Mail Color", "blue"}}), 0);
    EXPECT_EQ(read_texts(root_, "BOX1.SALES.ACME", "Mail Color").values, std::vector<std::string>{"blue"});
}

TEST_F(ModifyTest, CodePageBytesInNamesAndValuesComeBackUnchanged) {
    // Code page 437 texts are not UTF-8: every byte must survive the store.
    const char name[] = "Fran\x87ois.SALES.ACME";
    // A hex escape runs on over every hex digit after it; these end properly because the letters
    // that follow, such as o and l, are not hex digits.
    const char full[] = "Fran\x87ois M\x81ller \xE1";
    EXPECT_EQ(add_object(name, "User", {{"Surname", "M\x81ller"}, {"Full Name", full}}), 0);
    EXPECT_EQ(read_texts(root_, name, "Full Name").values, std::vector<std::string>{full});
    ListResult listed = list_names(root_, "SALES.ACME");
    // Listing gives the name relative to its parent, without SALES.ACME, even though the context
    // is at [Root].
    EXPECT_NE(std::find(listed.names.begin(), listed.names.end(), "Fran\x87ois"), listed.names.end());
}
