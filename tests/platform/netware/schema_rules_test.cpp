// The schema's rules as a real directory applies them: allowed and
// mandatory attributes, containment, naming, effective classes, value
// bounds and the classes of named objects, for built-in and defined classes.
#include <string>
#include <vector>

#include "nds_helpers.h"
#include "network_fixture.h"

namespace {

// One attribute with one value, as a row in a test table: put_value turns the text into the form
// the syntax needs, so the tables can hold integers, paths and names alike as plain strings.
struct Put {
    const char* attr;
    nuint32 syntax;
    std::string text;  // texts; a stream's is ignored
};

// The request helpers here follow one pattern: fill a buffer, send it, free it whatever the
// outcome, and return the code of the sending call alone. Tests compare that code with the
// expected one, so a refusal is an ordinary result and not a test failure in itself.
class SchemaRulesTest : public NetworkTest {
protected:
    // The base setup runs first, so that the context is made with the test's network already in
    // place.
    void SetUp() override {
        NetworkTest::SetUp();
        root_ = context_at("[Root]");
    }

    // Object Class goes in first, then the attributes in the order given. Nothing is filled in for
    // the caller: a User without kSurname in puts is sent without a surname, which is how the
    // tests reach ERR_MISSING_MANDATORY.
    NWDSCCODE add_object(const std::string& name, const char* cls, const std::vector<Put>& puts) {
        pBuf_T buf = nullptr;
        NWDSAllocBuf(NDS_BUFFER_SIZE, &buf);
        NWDSInitBuf(root_, DSV_ADD_ENTRY, buf);
        NWDSPutAttrName(root_, buf, "Object Class");
        NWDSPutAttrVal(root_, buf, SYN_CLASS_NAME, cls);
        for (const Put& put : puts) {
            NWDSPutAttrName(root_, buf, put.attr);
            // A value belongs to the attribute name put last, so this call must directly follow
            // its NWDSPutAttrName.
            put_value(buf, put);
        }
        // An iteration handle of -1 together with FALSE for "more" says that this one buffer is
        // the whole request.
        nint32 iteration = -1;
        NWDSCCODE rc = NWDSAddObject(root_, name.c_str(), &iteration, FALSE, buf);
        NWDSFreeBuf(buf);
        return rc;
    }

    // Applies the same kind of change to every entry of puts, all in one request. A request that
    // mixes kinds, such as a removal followed by an addition, has to build its own buffer.
    NWDSCCODE change(const char* object, nuint32 type, const std::vector<Put>& puts) {
        pBuf_T buf = nullptr;
        NWDSAllocBuf(NDS_BUFFER_SIZE, &buf);
        NWDSInitBuf(root_, DSV_MODIFY_ENTRY, buf);
        for (const Put& put : puts) {
            NWDSPutChange(root_, buf, type, put.attr);
            // Removing an attribute names it and carries no value, so the text and syntax of such
            // an entry are never read; the tables leave the text empty or reuse kSurname.
            if (type != DS_REMOVE_ATTRIBUTE) put_value(buf, put);
        }
        nint32 iteration = -1;
        NWDSCCODE rc = NWDSModifyObject(root_, object, &iteration, FALSE, buf);
        NWDSFreeBuf(buf);
        return rc;
    }

    // Integers and paths need a binary structure; the other syntaxes are handed over as a C
    // string. The buffer must already hold the attribute name or change the value belongs to.
    void put_value(pBuf_T buf, const Put& put) {
        if (put.syntax == SYN_INTEGER) {
            // The text must begin with a number, as std::stoul throws on an empty or non-numeric
            // string.
            nuint32 number = static_cast<nuint32>(std::stoul(put.text));
            NWDSPutAttrVal(root_, buf, SYN_INTEGER, &number);
        } else if (put.syntax == SYN_PATH) {
            // The text splits at its first colon: "SRV1_SYS.ACME:X" gives the volume object
            // "SRV1_SYS.ACME" and the path "X". Without a colon both parts would be the whole
            // text, since npos + 1 wraps to 0.
            std::string volume = put.text.substr(0, put.text.find(':'));
            std::string path = put.text.substr(put.text.find(':') + 1);
            // Path_T only points at the two strings, so they are named locals that live until the
            // value has been put.
            Path_T value{0, volume.data(), path.data()};
            NWDSPutAttrVal(root_, buf, SYN_PATH, &value);
        } else {
            NWDSPutAttrVal(root_, buf, put.syntax, put.text.c_str());
        }
    }

    // Defines a class named by "BoxName" (1..8 characters), with the
    // mandatory "BoxSize" (1..10) and the optional "Description".
    NWDSCCODE define_mail_box(const char* name, nuint32 flags, const std::vector<const char*>& containment,
                              const std::vector<const char*>& naming = {"BoxName"}) {
        // The last two numbers are the lower and upper bound, which DS_SIZED_ATTR puts into force:
        // a length for the string, the value itself for the integer below.
        Attr_Info_T text{DS_SINGLE_VALUED_ATTR | DS_SIZED_ATTR, SYN_CI_STRING, 1, 8, {}};
        Attr_Info_T size{DS_SINGLE_VALUED_ATTR | DS_SIZED_ATTR, SYN_INTEGER, 1, 10, {}};
        // Results are not looked at here: a test may call this helper several times, and after the
        // first call both attributes are already defined.
        NWDSDefineAttr(root_, "BoxName", &text);
        NWDSDefineAttr(root_, "BoxSize", &size);
        pBuf_T buf = nullptr;
        NWDSAllocBuf(NDS_BUFFER_SIZE, &buf);
        NWDSInitBuf(root_, DSV_DEFINE_CLASS, buf);
        // The order is fixed by NWDSDefineClass: super classes, containment, naming, mandatory,
        // optional. The lists carry no labels in the buffer, so swapping two of them would change
        // their meaning.
        const std::vector<std::vector<const char*>> lists = {{"Top"}, containment, naming, {"BoxName", "BoxSize"}, {"Description"}};
        for (const auto& list : lists) {
            // Starts the next of the five lists; it is needed even for an empty one, or the later
            // lists would move up a place.
            NWDSBeginClassItem(root_, buf);
            for (const char* item : list) NWDSPutClassItem(root_, buf, item);
        }
        Class_Info_T info{flags, {}};
        NWDSCCODE rc = NWDSDefineClass(root_, name, &info, buf);
        NWDSFreeBuf(buf);
        return rc;
    }

    NWDSContextHandle root_ = 0;
};

// Satisfies the mandatory surname in cases about some other rule, so that only the rule under test
// is broken. The first test reads "Doe" back.
const Put kSurname{"Surname", SYN_CI_STRING, "Doe"};

}  // namespace

TEST_F(SchemaRulesTest, ObjectsAreMadeOnlyWhereAndAsTheirClassSays) {
    struct Case {
        const char* what;
        std::string name;
        const char* cls;
        std::vector<Put> puts;
        NWDSCCODE expected;
    };
    // All rows run in order on one network and accepted objects stay, so each row uses a name of
    // its own. Names are given in full from [Root]: "LONELY" has no container part and therefore
    // lies directly under the root. Where a class has mandatory attributes, rows about other rules
    // supply them. An empty surname counts as present but too short, hence a syntax violation and
    // not a missing attribute.
    const std::vector<Case> cases = {
        // What a real tree accepts.
        {"user in a unit", "NEWBIE.SALES.ACME", "User", {kSurname}, 0},
        {"typed user name", "CN=TYPED.OU=SALES.O=ACME", "User", {kSurname}, 0},
        {"profile with its script", "PROF.SALES.ACME", "Profile", {{"Login Script", SYN_STREAM, ""}}, 0},
        {"volume of a server", "VOLY.ACME", "Volume", {{"Host Server", SYN_DIST_NAME, "SRV1.ACME"}}, 0},
        {"organization under the root", "BETA", "Organization", {}, 0},
        {"unit under a unit", "DEEP.NORTH.SALES.ACME", "Organizational Unit", {}, 0},
        {"name part of 64 characters", std::string(64, 'L') + ".SALES.ACME", "User", {kSurname}, 0},
        // Containment.
        {"user under [Root]", "LONELY", "User", {kSurname}, ERR_ILLEGAL_CONTAINMENT},
        {"organization under a unit", "SUBORG.SALES.ACME", "Organization", {}, ERR_ILLEGAL_CONTAINMENT},
        {"unit under [Root]", "TOPOU", "Organizational Unit", {}, ERR_ILLEGAL_CONTAINMENT},
        {"object under a user", "X.JOE.SALES.ACME", "Group", {}, ERR_ILLEGAL_CONTAINMENT},
        // Classes no object can be of.
        {"Top", "T1.SALES.ACME", "Top", {}, ERR_NOT_EFFECTIVE_CLASS},
        {"Server", "S1.SALES.ACME", "Server", {}, ERR_NOT_EFFECTIVE_CLASS},
        {"Person", "P1.SALES.ACME", "Person", {kSurname}, ERR_NOT_EFFECTIVE_CLASS},
        {"Tree Root", "R1.SALES.ACME", "Tree Root", {}, ERR_NOT_EFFECTIVE_CLASS},
        // Mandatory attributes.
        {"user without a surname", "NOSUR.SALES.ACME", "User", {}, ERR_MISSING_MANDATORY},
        {"volume without a host server", "VOLZ.ACME", "Volume", {}, ERR_MISSING_MANDATORY},
        {"profile without its script", "PROF2.SALES.ACME", "Profile", {{"Description", SYN_CI_STRING, "x"}},
         ERR_MISSING_MANDATORY},
        {"queue without its directory", "Q1.SALES.ACME", "Queue", {}, ERR_MISSING_MANDATORY},
        // Attributes the class does not allow.
        {"member of a user", "U2.SALES.ACME", "User", {kSurname, {"Member", SYN_DIST_NAME, "JOE.SALES.ACME"}},
         ERR_ILLEGAL_ATTRIBUTE},
        {"surname of a group", "G2.SALES.ACME", "Group", {kSurname}, ERR_ILLEGAL_ATTRIBUTE},
        {"home directory of a unit", "OU2.ACME", "Organizational Unit",
         {{"Home Directory", SYN_PATH, "SRV1_SYS.ACME:X"}}, ERR_ILLEGAL_ATTRIBUTE},
        // Naming.
        {"user typed as an organization", "O=WRONG.OU=SALES.O=ACME", "User", {kSurname}, ERR_ILLEGAL_DS_NAME},
        {"unit typed as a common name", "CN=WRONG.O=ACME", "Organizational Unit", {}, ERR_ILLEGAL_DS_NAME},
        {"name part of 65 characters", std::string(65, 'L') + ".SALES.ACME", "User", {kSurname}, ERR_ILLEGAL_DS_NAME},
        // Sized attributes and the classes of named objects.
        {"full name of 128 characters", "U3.SALES.ACME", "User",
         {kSurname, {"Full Name", SYN_CI_STRING, std::string(128, 'F')}}, ERR_SYNTAX_VIOLATION},
        {"empty surname", "U4.SALES.ACME", "User", {{"Surname", SYN_CI_STRING, ""}}, ERR_SYNTAX_VIOLATION},
        {"mailbox ID of 9 characters", "U5.SALES.ACME", "User", {kSurname, {"Mailbox ID", SYN_CI_STRING, "ABCDEFGHI"}},
         ERR_SYNTAX_VIOLATION},
        {"home directory on a group", "U6.SALES.ACME", "User", {kSurname, {"Home Directory", SYN_PATH, "STAFF.ACME:X"}},
         ERR_SYNTAX_VIOLATION},
        {"volume hosted by a user", "VOLW.ACME", "Volume", {{"Host Server", SYN_DIST_NAME, "JOE.SALES.ACME"}},
         ERR_SYNTAX_VIOLATION},
    };
    for (const Case& c : cases) EXPECT_EQ(add_object(c.name, c.cls, c.puts), c.expected) << c.what;
    // Refused objects were not made.
    EXPECT_EQ(read_texts(root_, "LONELY", "Surname").rc, ERR_NO_SUCH_ENTRY);
    // This object was sent without a surname, so Object Class is asked for instead: the code then
    // speaks of the missing object and not of a missing attribute.
    EXPECT_EQ(read_texts(root_, "NOSUR.SALES.ACME", "Object Class").rc, ERR_NO_SUCH_ENTRY);
    EXPECT_EQ(read_texts(root_, "NEWBIE.SALES.ACME", "Surname").values, std::vector<std::string>{"Doe"});
}

TEST_F(SchemaRulesTest, ChangesKeepMandatoryNamingAndAllowedAttributes) {
    struct Case {
        const char* what;
        const char* object;
        nuint32 type;
        std::vector<Put> puts;
        NWDSCCODE expected;
    };
    // The objects come from the fixture's network. Removals send only the attribute's name. In the
    // home directory row the path is well formed, but its volume part names the user JOE, and that
    // alone makes it a syntax violation.
    const std::vector<Case> cases = {
        {"surname of a user removed", "JOE.SALES.ACME", DS_REMOVE_ATTRIBUTE, {kSurname}, ERR_MISSING_MANDATORY},
        {"host server of a volume removed", "SRV1_SYS.ACME", DS_REMOVE_ATTRIBUTE,
         {{"Host Server", SYN_DIST_NAME, ""}}, ERR_MISSING_MANDATORY},
        {"naming attribute removed", "JOE.SALES.ACME", DS_REMOVE_ATTRIBUTE, {{"CN", SYN_CI_STRING, ""}},
         ERR_CANT_REMOVE_NAMING_VALUE},
        {"member added to a user", "JOE.SALES.ACME", DS_ADD_VALUE, {{"Member", SYN_DIST_NAME, "ANN.SALES.ACME"}},
         ERR_ILLEGAL_ATTRIBUTE},
        {"queue directory added to an organization", "ACME", DS_ADD_VALUE,
         {{"Queue Directory", SYN_CI_STRING, "SYS:Q"}}, ERR_ILLEGAL_ATTRIBUTE},
        {"second UID", "BOB.NORTH.SALES.ACME", DS_ADD_VALUE, {{"UID", SYN_INTEGER, "7"}}, ERR_CANT_HAVE_MULTIPLE_VALUES},
        {"title over 64 characters", "JOE.SALES.ACME", DS_ADD_VALUE, {{"Title", SYN_CI_STRING, std::string(65, 'T')}},
         ERR_SYNTAX_VIOLATION},
        {"home directory on a user object", "ANN.SALES.ACME", DS_ADD_ATTRIBUTE,
         {{"Home Directory", SYN_PATH, "JOE.SALES.ACME:X"}}, ERR_SYNTAX_VIOLATION},
        {"allowed attribute", "STAFF.ACME", DS_ADD_VALUE, {{"Description", SYN_CI_STRING, "All staff"}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(change(c.object, c.type, c.puts), c.expected) << c.what;
    // A mandatory attribute may be replaced within one request.
    pBuf_T buf = nullptr;
    NWDSAllocBuf(NDS_BUFFER_SIZE, &buf);
    NWDSInitBuf(root_, DSV_MODIFY_ENTRY, buf);
    // The removal alone is refused, as the first row above shows. Here the addition follows in the
    // same buffer, so the rule has to be judged on the object as the whole request leaves it.
    NWDSPutChange(root_, buf, DS_REMOVE_ATTRIBUTE, "Surname");
    NWDSPutChange(root_, buf, DS_ADD_ATTRIBUTE, "Surname");
    NWDSPutAttrVal(root_, buf, SYN_CI_STRING, "Smith");
    nint32 iteration = -1;
    EXPECT_EQ(NWDSModifyObject(root_, "JOE.SALES.ACME", &iteration, FALSE, buf), 0);
    NWDSFreeBuf(buf);
    EXPECT_EQ(read_texts(root_, "JOE.SALES.ACME", "Surname").values, std::vector<std::string>{"Smith"});
    // A stream attribute is opened only where the class allows it.
    NWFILE_HANDLE file = -1;
    // STAFF is a group, whose class has no login script. As the open is expected to fail, there is
    // no handle to close.
    EXPECT_EQ(NWDSOpenStream(root_, "STAFF.ACME", "Login Script", DS_WRITE_STREAM, &file), ERR_ILLEGAL_ATTRIBUTE);
}

TEST_F(SchemaRulesTest, DefinedClassesKeepTheirListsAndBounds) {
    // "Title" is in neither the mandatory nor the optional list the helper sends, so it cannot
    // name objects of the class.
    EXPECT_EQ(define_mail_box("Bad Box", DS_EFFECTIVE_CLASS, {"Organizational Unit"}, {"Title"}),
              ERR_BAD_NAMING_ATTRIBUTES);
    EXPECT_EQ(define_mail_box("Lost Box", DS_EFFECTIVE_CLASS, {"Spaceship"}), ERR_NO_SUCH_CLASS);
    ASSERT_EQ(define_mail_box("Mail Box", DS_EFFECTIVE_CLASS, {"Organizational Unit"}), 0);
    // Without DS_EFFECTIVE_CLASS the definition itself is accepted; only making an object of the
    // class is refused, in the last row below.
    ASSERT_EQ(define_mail_box("Box Base", 0, {"Organizational Unit"}), 0);
    // 10 is the upper bound of BoxSize, so the accepted row also tests the limit, and 11 is the
    // first value refused.
    const Put size{"BoxSize", SYN_INTEGER, "10"};
    // No row puts BoxName although it is mandatory: the object's own name supplies it. That is why
    // the nine letters of "NINECHARS", one over the bound of 8, give a naming error while an
    // oversized BoxSize gives a syntax violation.
    struct Case {
        const char* what;
        const char* name;
        const char* cls;
        std::vector<Put> puts;
        NWDSCCODE expected;
    } cases[] = {
        {"in a unit", "BOX1.SALES.ACME", "Mail Box", {size, {"Description", SYN_CI_STRING, "mine"}}, 0},
        {"in an organization", "BOX2.ACME", "Mail Box", {size}, ERR_ILLEGAL_CONTAINMENT},
        {"without its mandatory attribute", "BOX3.SALES.ACME", "Mail Box", {}, ERR_MISSING_MANDATORY},
        {"with an attribute it does not list", "BOX4.SALES.ACME", "Mail Box", {size, {"Title", SYN_CI_STRING, "x"}},
         ERR_ILLEGAL_ATTRIBUTE},
        {"typed with another attribute", "CN=BOX5.OU=SALES.O=ACME", "Mail Box", {size}, ERR_ILLEGAL_DS_NAME},
        {"a size above its bound", "BOX6.SALES.ACME", "Mail Box", {{"BoxSize", SYN_INTEGER, "11"}},
         ERR_SYNTAX_VIOLATION},
        {"a name above its bound", "NINECHARS.SALES.ACME", "Mail Box", {size}, ERR_ILLEGAL_DS_NAME},
        {"of a class that is not effective", "BOX8.SALES.ACME", "Box Base", {size}, ERR_NOT_EFFECTIVE_CLASS},
    };
    for (const Case& c : cases) EXPECT_EQ(add_object(c.name, c.cls, c.puts), c.expected) << c.what;
    EXPECT_EQ(read_texts(root_, "BOX1.SALES.ACME", "BoxSize").values, std::vector<std::string>{"10"});
}
