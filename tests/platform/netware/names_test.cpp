// Name resolution against name contexts, names as contexts hand them out,
// and removing types.
#include "network_fixture.h"
#include "nds_helpers.h"
#include "platform/netware/names.h"
#include "platform/netware/store.h"

using nwsim::Dn;

TEST(NameResolution, NamesResolveAgainstTheNameContext) {
    struct Case {
        const char* name;
        const char* context;
        const char* full;  // typeless full name, or nullptr when the name is refused
    } cases[] = {
        {"JOE", "SALES.ACME", "JOE.SALES.ACME"},
        {"JOE.SALES.ACME", "[Root]", "JOE.SALES.ACME"},
        {"CN=JOE.OU=SALES.O=ACME", "[Root]", "JOE.SALES.ACME"},
        {"CN=JOE", "OU=SALES.O=ACME", "JOE.SALES.ACME"},
        {"JOE.SALES", "ACME", "JOE.SALES.ACME"},
        {".JOE.SALES.ACME", "NORTH.SALES.ACME", "JOE.SALES.ACME"},
        {"JOE.", "NORTH.SALES.ACME", "JOE.SALES.ACME"},
        {"JOE..", "NORTH.SALES.ACME", "JOE.ACME"},
        {"JOE...", "NORTH.SALES.ACME", "JOE"},
        {"JOE....", "NORTH.SALES.ACME", nullptr}, // climbs above [Root]
        {"[Root]", "SALES.ACME", "[Root]"},
        {"ACME.[Root]", "SALES.ACME", "ACME"},
        {"", "SALES.ACME", "SALES.ACME"},
        {"A\\.B", "ACME", "A\\.B.ACME"},
        {"A..B", "ACME", nullptr},
        {"CN=", "ACME", nullptr},
        {"=JOE", "ACME", nullptr},
        {"JOE\\", "ACME", nullptr},
    };
    for (const auto& c : cases) {
        Dn context, out;
        ASSERT_TRUE(nwsim::dn_parse_full(c.context, context)) << c.context;
        bool ok = nwsim::dn_resolve(c.name, context, out);
        if (!c.full) {
            EXPECT_FALSE(ok) << c.name;
            continue;
        }
        ASSERT_TRUE(ok) << c.name;
        EXPECT_EQ(nwsim::dn_format(out, true), c.full) << c.name << " in " << c.context;
    }
}

TEST(NameResolution, NamesHandedOutFollowTheContext) {
    struct Case {
        const char* name;
        const char* context;
        bool typeless;
        const char* shown;
    } cases[] = {
        {"CN=JOE.OU=SALES.O=ACME", "[Root]", true, "JOE.SALES.ACME"},
        {"CN=JOE.OU=SALES.O=ACME", "[Root]", false, "CN=JOE.OU=SALES.O=ACME"},
        {"CN=JOE.OU=SALES.O=ACME", "SALES.ACME", true, "JOE"},
        {"CN=JOE.OU=SALES.O=ACME", "ACME", false, "CN=JOE.OU=SALES"},
        {"CN=SRV1.O=ACME", "SALES.ACME", true, ".SRV1.ACME"},
        {"O=ACME", "ACME", true, ".ACME"},
        {"[Root]", "ACME", true, "[Root]"},
    };
    for (const auto& c : cases) {
        Dn name, context;
        ASSERT_TRUE(nwsim::dn_parse_full(c.name, name));
        ASSERT_TRUE(nwsim::dn_parse_full(c.context, context));
        EXPECT_EQ(nwsim::dn_for_context(name, context, c.typeless), c.shown) << c.name << " in " << c.context;
    }
}

using NamesInCallsTest = NetworkTest;

TEST_F(NamesInCallsTest, ContextsResolveBareAndRelativeNames) {
    NWDSContextHandle sales = context_at("SALES.ACME");
    EXPECT_EQ(read_texts(sales, "JOE", "Full Name").values, std::vector<std::string>{"Joe Smith"});
    EXPECT_EQ(read_texts(sales, "BOB.NORTH", "Full Name").values, std::vector<std::string>{"Bob Brown"});
    // A full name in a context below [Root] is joined to it, and so not found.
    EXPECT_EQ(read_texts(sales, "JOE.SALES.ACME", "Full Name").rc, ERR_NO_SUCH_ENTRY);
    // Names in values come back in a form the same context resolves.
    ReadResult home = read_texts(sales, "JOE", "Home Directory");
    ASSERT_EQ(home.values, std::vector<std::string>{".SRV1_SYS.ACME:USERS\\JOE"});
    EXPECT_EQ(read_texts(sales, ".SRV1_SYS.ACME", "Host Resource Name").values, std::vector<std::string>{"SYS"});
}

TEST_F(NamesInCallsTest, ANewContextStartsAtTheWorkstationsNameContextWithTypedNames) {
    NWDSContextHandle ctx = NWDSCreateContext();
    ASSERT_GT(ctx, 0);
    char name[MAX_DN_BYTES];
    nuint32 flags = 0;
    ASSERT_EQ(NWDSGetContext(ctx, DCK_NAME_CONTEXT, name), 0);
    EXPECT_STREQ(name, "OU=SALES.O=ACME");
    ASSERT_EQ(NWDSGetContext(ctx, DCK_FLAGS, &flags), 0);
    EXPECT_EQ(flags & DCV_TYPELESS_NAMES, 0u);
    EXPECT_EQ(NWDSSetContext(ctx, DCK_NAME_CONTEXT, "[Root]"), 0);
    ASSERT_EQ(NWDSGetContext(ctx, DCK_NAME_CONTEXT, name), 0);
    EXPECT_STREQ(name, "[Root]");
    EXPECT_EQ(NWDSSetContext(ctx, 99, &flags), ERR_BAD_KEY);
    EXPECT_EQ(NWDSFreeContext(ctx), 0);
    EXPECT_EQ(NWDSGetContext(ctx, DCK_FLAGS, &flags), ERR_BAD_CONTEXT);
}

TEST_F(NamesInCallsTest, RemoveAllTypesKeepsDotsAndRoot) {
    NWDSContextHandle ctx = context_at("[Root]");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"CN=JOE", "JOE"},
        {"CN=JOE.OU=SALES.O=ACME", "JOE.SALES.ACME"},
        {"JOE.SALES", "JOE.SALES"},
        {"O=ACME.[Root]", "ACME.[Root]"},
        {"CN=A\\=B.O=X", "A\\=B.X"},
        {".CN=JOE.", ".JOE."},
    };
    for (const auto& c : cases) {
        char out[MAX_DN_BYTES];
        ASSERT_EQ(NWDSRemoveAllTypes(ctx, c.in, out), 0);
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

// Names compare by the code page 437 case table: two spellings that differ
// only in the case of a letter, accented or not, give one file key and name
// one object; other letters stay apart.
TEST(NameKeys, SpellingsOfOneNameGiveOneKey) {
    struct Case {
        const char* a;
        const char* b;
        const char* key;  // the store key of both
    } same[] = {
        {"joe", "JOE", "JOE"},
        {"\x82VA", "\x90VA", "%90VA"},            // e acute, E acute
        {"\x87" "ARL", "\x80" "ARL", "%80ARL"},   // c cedilla, C cedilla
        {"\x84L", "\x8EL", "%8EL"},               // a umlaut, A umlaut
        {"\x81", "\x9A", "%9A"},                  // u umlaut, U umlaut
        {"\xA4", "\xA5", "%A5"},                  // n tilde, N tilde
        {"\x85" "B", "AB", "AB"},                 // a grave has no capital of its own: A
        {"\x91", "\x92", "%92"},                  // ae, AE
        {"a b", "A B", "A B"},
    };
    for (const auto& c : same) {
        EXPECT_EQ(nwsim::store_key(c.a), c.key) << c.a;
        EXPECT_EQ(nwsim::store_key(c.b), c.key) << c.b;
        EXPECT_TRUE(nwsim::names_equal(c.a, c.b)) << c.a << " " << c.b;
        EXPECT_EQ(nwsim::name_key(c.a), nwsim::name_key(c.b)) << c.a;
        EXPECT_TRUE(nwsim::dn_part_matches({"", c.a}, {"CN", c.b})) << c.a;
    }
    const char* const apart[][2] = {
        {"\x82VA", "EVA"},                        // an accented capital is no plain letter
        {"\x90VA", "EVA"},
        {"\x80" "ARL", "CARL"},
        {"\xE1", "SS"},                           // sharp s is no pair
        {"\x82", "\x8A"},                         // e acute and e grave
        {"EV", "EVA"},
    };
    for (const auto& pair : apart) {
        EXPECT_NE(nwsim::store_key(pair[0]), nwsim::store_key(pair[1])) << pair[0] << " " << pair[1];
        EXPECT_FALSE(nwsim::names_equal(pair[0], pair[1])) << pair[0] << " " << pair[1];
    }
    // Attribute names fold ASCII letters only: their stream files stay where they were.
    EXPECT_EQ(nwsim::store_attr_key("login script"), "LOGIN SCRIPT");
    EXPECT_EQ(nwsim::store_attr_key("\x82"), "%82");
}
