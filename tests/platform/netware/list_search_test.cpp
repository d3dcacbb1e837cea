// Listing subordinates and searching with filters: names, classes, scopes,
// filter evaluation and replies spread over several calls.
#include <functional>

#include "network_fixture.h"
#include "nds_helpers.h"

namespace {

// A filter as the callers build it: tokens with heap values freed by a callback.
struct Token {
    nuint16 tok;
    // Null for tokens without a value, such as operators, parentheses and FTOK_END; search() then
    // passes on a null pointer.
    const char* text;
    nuint32 syntax;
};

// Counts the calls of free_value, so a test can compare it with the number of values it handed
// out. It is shared by all tests here and has to be set to 0 before a count.
int freed_values = 0;

// Has to mirror the allocations in search(): an e-mail value is a struct with its own heap
// address, so two deletes are needed, and every other value is one char array.
NWDSCCODE free_value(nuint32 syntax, nptr value) {
    if (syntax == SYN_EMAIL_ADDRESS) {
        auto* email = static_cast<EMail_Address_T*>(value);
        delete[] email->address;
        delete email;
    } else {
        delete[] static_cast<char*>(value);
    }
    ++freed_values;
    return 0;
}

// Allocates with new[] because free_value releases the text with delete[].
char* copy_text(const char* text) {
    char* out = new char[std::strlen(text) + 1];
    std::strcpy(out, text);
    return out;
}

// Collects what all replies of one search brought. rc holds the result that ended it: from
// NWDSPutFilter if the filter was refused, otherwise from the last NWDSSearch.
struct SearchResult {
    NWDSCCODE rc = 0;
    std::vector<std::string> names;
    std::vector<std::string> values;  // "name: attr=value" for DS_ATTRIBUTE_VALUES
    // Counts calls of NWDSSearch, a failed one included; it stays 0 when the filter is refused.
    int replies = 0;
};

// Builds the filter from tokens, then repeats NWDSSearch until the iteration is finished or a call
// fails, unpacking each reply before the next call reuses the buffer. Without attrs only the names
// of attributes are asked for; with attrs their values come too and fill result.values.
SearchResult search(NWDSContextHandle ctx, const char* base, nint scope, const std::vector<Token>& tokens,
                    const std::vector<const char*>& attrs = {}) {
    SearchResult result;
    pBuf_T filter = nullptr, names = nullptr, reply = nullptr;
    NWDSAllocBuf(NDS_BUFFER_SIZE, &filter);
    NWDSAllocBuf(NDS_BUFFER_SIZE, &names);
    NWDSAllocBuf(NDS_BUFFER_SIZE, &reply);
    NWDSInitBuf(ctx, DSV_SEARCH_FILTER, filter);
    NWDSInitBuf(ctx, DSV_SEARCH, names);
    for (const char* attr : attrs) NWDSPutAttrName(ctx, names, attr);
    pFilter_Cursor_T cur = nullptr;
    NWDSAllocFilter(&cur);
    for (const auto& t : tokens) {
        void* value = nullptr;
        if (t.text && t.syntax == SYN_EMAIL_ADDRESS) value = new EMail_Address_T{0, copy_text(t.text)};
        else if (t.text) value = copy_text(t.text);
        NWDSAddFilterToken(cur, t.tok, value, t.syntax);
    }
    result.rc = NWDSPutFilter(ctx, filter, cur, free_value);
    // After a refusal the cursor and its values still belong to the caller and are released here.
    // After success they must not be freed again, as NWDSPutFilter has taken them over along with
    // free_value.
    if (result.rc != 0) NWDSFreeFilter(cur, free_value);
    // -1 begins a new search. The call replaces it with a handle while more replies are to come
    // and sets it back to -1 with the last one.
    nint32 iteration = -1;
    while (result.rc == 0) {
        result.rc = NWDSSearch(ctx, base, scope, FALSE, filter, attrs.empty() ? DS_ATTRIBUTE_NAMES : DS_ATTRIBUTE_VALUES,
                               FALSE, attrs.empty() ? nullptr : names, &iteration, 0, nullptr, reply);
        ++result.replies;
        if (result.rc != 0) break;
        nuint32 count = 0;
        NWDSGetObjectCount(ctx, reply, &count);
        for (nuint32 i = 0; i < count; ++i) {
            char name[MAX_DN_BYTES];
            nuint32 attr_count = 0;
            // A reply is read strictly in sequence: object name, then each attribute name, then
            // each of its values. Skipping one would make the following calls read the wrong item.
            NWDSGetObjectName(ctx, reply, name, &attr_count, nullptr);
            result.names.push_back(name);
            for (nuint32 a = 0; a < attr_count; ++a) {
                char attr[MAX_SCHEMA_NAME_BYTES];
                nuint32 values = 0, syntax = 0;
                NWDSGetAttrName(ctx, reply, attr, &values, &syntax);
                for (nuint32 v = 0; v < values; ++v) {
                    char value[512];
                    NWDSGetAttrVal(ctx, reply, syntax, value);
                    // For an e-mail address the buffer holds a struct that points to the text,
                    // while the other syntaxes asked for here put the text itself at its start.
                    std::string text = syntax == SYN_EMAIL_ADDRESS ? reinterpret_cast<EMail_Address_T*>(value)->address : value;
                    result.values.push_back(std::string(name) + ": " + attr + "=" + text);
                }
            }
        }
        if (iteration == -1) break;
    }
    NWDSFreeBuf(filter);
    NWDSFreeBuf(names);
    NWDSFreeBuf(reply);
    return result;
}

// Yields the three tokens of one comparison: compare("UID", FTOK_GE, "40") becomes the name UID,
// the operator and the value 40. The value has SYN_CLASS_NAME, so it travels as plain text; an
// e-mail value needs its tokens written out by hand.
std::vector<Token> compare(const char* attr, nuint16 op, const char* value) {
    return {{FTOK_ANAME, attr, SYN_CLASS_NAME}, {op, nullptr, 0}, {FTOK_AVAL, value, SYN_CLASS_NAME}};
}

// Puts the parts in one row and closes them with FTOK_END, so join({}) is the empty filter with
// the end token alone. A list made without join() has no end, which the test of bad filters uses.
std::vector<Token> join(std::initializer_list<std::vector<Token>> parts) {
    std::vector<Token> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    out.push_back({FTOK_END, nullptr, 0});
    return out;
}

// Wraps a lone operator or parenthesis as a list, so that it can stand between compare() parts in
// join().
std::vector<Token> op(nuint16 tok) { return {{tok, nullptr, 0}}; }

}  // namespace

using ListTest = NetworkTest;
using SearchTest = NetworkTest;

TEST_F(ListTest, ListsSubordinatesByTheirOwnNameWithBaseClass) {
    NWDSContextHandle root = context_at("[Root]");
    ListResult r = list_names(root, "SALES.ACME");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.names, (std::vector<std::string>{"ANN", "JOE", "NORTH"}));
    EXPECT_EQ(r.classes, (std::vector<std::string>{"User", "User", "Organizational Unit"}));
    EXPECT_EQ(list_names(root, "[Root]").names, std::vector<std::string>{"ACME"});
    // A context made directly keeps the name types, hence "CN=ADMIN" below, while the names read
    // through context_at() come without them.
    NWDSContextHandle typed = NWDSCreateContext();
    NWDSSetContext(typed, DCK_NAME_CONTEXT, "ACME");
    EXPECT_EQ(list_names(typed, "").names.front(), "CN=ADMIN");  // the name context's subordinates
    // A leaf object gives an empty list, unlike a missing one, which gives an error.
    EXPECT_TRUE(list_names(root, "JOE.SALES.ACME").names.empty());
    EXPECT_EQ(list_names(root, "GHOST.ACME").rc, ERR_NO_SUCH_ENTRY);
}

TEST_F(ListTest, ContainerFlagsAndSubordinateCounts) {
    NWDSContextHandle root = context_at("[Root]");
    pBuf_T reply = nullptr;
    NWDSAllocBuf(NDS_BUFFER_SIZE, &reply);
    nint32 iteration = -1;
    ASSERT_EQ(NWDSList(root, "SALES.ACME", &iteration, reply), 0);
    nuint32 count = 0;
    NWDSGetObjectCount(root, reply, &count);
    ASSERT_EQ(count, 3u);
    char name[MAX_DN_BYTES];
    Object_Info_T info{};
    // Each call overwrites name and info, so after three rounds they describe the last entry,
    // NORTH.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(NWDSGetObjectName(root, reply, name, nullptr, &info), 0);
    EXPECT_STREQ(name, "NORTH");
    EXPECT_EQ(info.objectFlags & DS_CONTAINER_ENTRY, DS_CONTAINER_ENTRY);
    // The one subordinate is BOB.NORTH.SALES.ACME.
    EXPECT_EQ(info.subordinateCount, 1u);
    // The reply held three objects, so a fourth read finds it used up.
    EXPECT_EQ(NWDSGetObjectName(root, reply, name, nullptr, &info), ERR_BUFFER_EMPTY);
    NWDSFreeBuf(reply);
}

TEST_F(ListTest, LargeContainerTakesSeveralRepliesAndClosingEndsTheIteration) {
    std::string fixture = kSmallNetwork;
    fixture += "ou BIG.ACME\n";
    // Starting at 1000 gives all names four digits, so the order by name is also the order by
    // number: PERSON1000 comes first and PERSON1399 last.
    for (int i = 0; i < 400; ++i) fixture += "user PERSON" + std::to_string(1000 + i) + ".BIG.ACME\n";
    use_network(fixture);
    NWDSContextHandle root = context_at("[Root]");
    ListResult r = list_names(root, "BIG.ACME");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.names.size(), 400u);
    EXPECT_GE(r.replies, 2);
    EXPECT_EQ(r.names.front(), "PERSON1000");
    EXPECT_EQ(r.names.back(), "PERSON1399");

    pBuf_T reply = nullptr;
    NWDSAllocBuf(NDS_BUFFER_SIZE, &reply);
    nint32 iteration = -1;
    ASSERT_EQ(NWDSList(root, "BIG.ACME", &iteration, reply), 0);
    // The first reply must leave entries over, otherwise there would be no open iteration to
    // close.
    ASSERT_NE(iteration, -1);
    EXPECT_EQ(NWDSCloseIteration(root, iteration, DSV_LIST), 0);
    // The variable still holds the closed handle, and going on with it must be refused rather than
    // start the list afresh.
    EXPECT_EQ(NWDSList(root, "BIG.ACME", &iteration, reply), ERR_INVALID_HANDLE);
    NWDSFreeBuf(reply);
}

// Each row is one filter and the names it must find. The precedence row reads as Joe or (Ann and
// Group) and finds JOE; if "or" bound tighter, (Joe or Ann) and Group would find nobody. The two
// UID rows belong together: any number is at least 40 or at most 41, yet only BOB turns up, so
// users without a UID match neither comparison.
TEST_F(SearchTest, FilterExpressionsAgainstASmallTree) {
    NWDSContextHandle root = context_at("[Root]");
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<Token> filter;
        V found;
        // Rows look below SALES unless they say otherwise; the Member row starts at ACME because
        // STAFF lies outside SALES.
        const char* base = "SALES.ACME";
    } cases[] = {
        {"class, any case", join({compare("object class", FTOK_EQ, "USER")}),
         V{"ANN.SALES.ACME", "BOB.NORTH.SALES.ACME", "JOE.SALES.ACME"}},
        {"superclass matches", join({compare("Object Class", FTOK_EQ, "Person")}),
         V{"ANN.SALES.ACME", "BOB.NORTH.SALES.ACME", "JOE.SALES.ACME"}},
        {"text value", join({compare("Full Name", FTOK_EQ, "joe smith")}), V{"JOE.SALES.ACME"}},
        {"wildcard", join({compare("Full Name", FTOK_EQ, "A*")}), V{"ANN.SALES.ACME"}},
        {"'?' is no wildcard in a value", join({compare("Full Name", FTOK_EQ, "J?e*")}), V{}},
        {"stars anywhere", join({compare("Full Name", FTOK_EQ, "*o*s*i*")}), V{"JOE.SALES.ACME"}},
        {"approximate ignores blanks", join({compare("Full Name", FTOK_APPROX, "bobbrown")}), V{"BOB.NORTH.SALES.ACME"}},
        {"and", join({compare("Object Class", FTOK_EQ, "User"), op(FTOK_AND), compare("Full Name", FTOK_EQ, "Ann Lee")}),
         V{"ANN.SALES.ACME"}},
        {"or", join({compare("Full Name", FTOK_EQ, "Ann Lee"), op(FTOK_OR), compare("Full Name", FTOK_EQ, "Bob Brown")}),
         V{"ANN.SALES.ACME", "BOB.NORTH.SALES.ACME"}},
        {"not", join({compare("Object Class", FTOK_EQ, "User"), op(FTOK_AND), op(FTOK_NOT), compare("Full Name", FTOK_EQ, "Joe*")}),
         V{"ANN.SALES.ACME", "BOB.NORTH.SALES.ACME"}},
        {"and binds tighter than or",
         join({compare("Full Name", FTOK_EQ, "Joe Smith"), op(FTOK_OR), compare("Full Name", FTOK_EQ, "Ann Lee"), op(FTOK_AND),
               compare("Object Class", FTOK_EQ, "Group")}),
         V{"JOE.SALES.ACME"}},
        {"parentheses",
         join({op(FTOK_LPAREN), compare("Full Name", FTOK_EQ, "Joe Smith"), op(FTOK_OR), compare("Full Name", FTOK_EQ, "Ann Lee"),
               op(FTOK_RPAREN), op(FTOK_AND), compare("Object Class", FTOK_EQ, "User")}),
         V{"ANN.SALES.ACME", "JOE.SALES.ACME"}},
        {"greater or equal on numbers", join({compare("UID", FTOK_GE, "40")}), V{"BOB.NORTH.SALES.ACME"}},
        {"less or equal on numbers", join({compare("UID", FTOK_LE, "41")}), V{}},
        {"name values", join({compare("Member", FTOK_EQ, "joe.sales.acme")}), V{"STAFF.ACME"}, "ACME"},
        {"presence", join({{{FTOK_ANAME, "Email address", SYN_CLASS_NAME}}}), V{"JOE.SALES.ACME"}},
        {"e-mail value", join({{{FTOK_ANAME, "Email address", SYN_CLASS_NAME}, {FTOK_EQ, nullptr, 0},
                                {FTOK_AVAL, "smtp:JOE@acme.com", SYN_EMAIL_ADDRESS}}}),
         V{"JOE.SALES.ACME"}},
        {"empty filter matches all", join({}), V{}},
    };
    for (auto& c : cases) {
        SearchResult r = search(root, c.base, DS_SEARCH_SUBTREE, c.filter);
        ASSERT_EQ(r.rc, 0) << c.what;
        // The search gives a container's own objects before those further down, so BOB.NORTH comes
        // after JOE, while the table lists names alphabetically.
        std::sort(r.names.begin(), r.names.end());
        // This row leaves its list of names empty and is checked by count alone; comparing with
        // c.found would fail. The base object itself is one of the five.
        if (std::string(c.what) == "empty filter matches all") {
            EXPECT_EQ(r.names.size(), 5u) << c.what;  // SALES, NORTH and three users
        } else {
            EXPECT_EQ(r.names, c.found) << c.what;
        }
    }
}

// A name value in a filter matches by the code page 437 case table: either
// spelling finds it.
TEST_F(SearchTest, NamesInAFilterMatchByTheCodePageCaseTable) {
    // In code page 437 \x82 is the small e with acute accent and \x90 the capital one. The user is
    // stored with the small letter and looked up with both. A hex escape swallows every hex digit
    // after it, so the V that follows is what ends it; a letter from A to F there would change the
    // byte.
    use_network(std::string(kSmallNetwork) + "user \x82VA.SALES.ACME\ngroup CREW.ACME member=\x82VA.SALES.ACME\n");
    NWDSContextHandle root = context_at("[Root]");
    using V = std::vector<std::string>;
    const struct {
        const char* attr;
        const char* value;
        V found;
    } cases[] = {
        {"Member", "\x90VA.SALES.ACME", V{"CREW.ACME"}},
        {"Member", "\x82va.sales.acme", V{"CREW.ACME"}},
        {"Member", "\x90*", V{"CREW.ACME"}},
        {"Member", "EVA.SALES.ACME", V{}},
        {"Surname", "\x90VA", V{}},  // a text that is no name keeps ASCII folding
    };
    for (const auto& c : cases) {
        SearchResult r = search(root, "ACME", DS_SEARCH_SUBTREE, join({compare(c.attr, FTOK_EQ, c.value)}));
        ASSERT_EQ(r.rc, 0) << c.attr << " " << c.value;
        // No sorting is needed, as a row expects one name at most.
        EXPECT_EQ(r.names, c.found) << c.attr << " " << c.value;
    }
}

TEST_F(SearchTest, ScopesAndRelativeNames) {
    NWDSContextHandle root = context_at("[Root]");
    auto users = join({compare("Object Class", FTOK_EQ, "User")});
    // Only the level directly below the base counts, so BOB, who is one container deeper, is left
    // out.
    EXPECT_EQ(search(root, "SALES.ACME", DS_SEARCH_SUBORDINATES, users).names,
              (std::vector<std::string>{"ANN.SALES.ACME", "JOE.SALES.ACME"}));
    EXPECT_EQ(search(root, "SALES.ACME", DS_SEARCH_SUBTREE, users).names.size(), 3u);
    // This scope tests the base object alone, so a leaf can serve as the base.
    EXPECT_EQ(search(root, "JOE.SALES.ACME", DS_SEARCH_ENTRY, users).names, std::vector<std::string>{"JOE.SALES.ACME"});
    NWDSContextHandle sales = context_at("SALES.ACME");
    // The empty base means the context itself, and found names are shortened by it:
    // BOB.NORTH.SALES.ACME becomes BOB.NORTH.
    EXPECT_EQ(search(sales, "", DS_SEARCH_SUBTREE, users).names,
              (std::vector<std::string>{"ANN", "JOE", "BOB.NORTH"}));
    EXPECT_EQ(search(root, "GHOST.ACME", DS_SEARCH_SUBTREE, users).rc, ERR_NO_SUCH_ENTRY);
}

TEST_F(SearchTest, AttributeValuesComeWithEachObject) {
    NWDSContextHandle root = context_at("[Root]");
    // Passing attributes makes search() ask for values, which it stores as "name: attr=value"; the
    // checks below look for single entries and leave the order and the other values open.
    SearchResult r = search(root, "ACME", DS_SEARCH_SUBTREE, join({compare("Object Class", FTOK_EQ, "User")}),
                            {"Email address", "Full Name"});
    ASSERT_EQ(r.rc, 0);
    EXPECT_NE(std::find(r.values.begin(), r.values.end(), "JOE.SALES.ACME: Email address=SMTP:joe@acme.com"), r.values.end());
    EXPECT_NE(std::find(r.values.begin(), r.values.end(), "ANN.SALES.ACME: Full Name=Ann Lee"), r.values.end());
}

TEST_F(SearchTest, FiltersThatDoNotParseAreRefusedAndTheCursorStaysTheCallers) {
    NWDSContextHandle root = context_at("[Root]");
    // In turn: a parenthesis left open, an "and" without a right side, a value without an
    // attribute, and a list without its end token.
    std::vector<std::vector<Token>> bad = {
        join({op(FTOK_LPAREN), compare("CN", FTOK_EQ, "x")}),
        join({compare("CN", FTOK_EQ, "x"), op(FTOK_AND)}),
        join({{{FTOK_AVAL, "x", SYN_CLASS_NAME}}}),
        {{FTOK_ANAME, "CN", SYN_CLASS_NAME}},  // no FTOK_END
    };
    for (const auto& filter : bad) {
        // The counter runs on across searches, so it is cleared for each filter.
        freed_values = 0;
        SearchResult r = search(root, "ACME", DS_SEARCH_SUBTREE, filter);
        EXPECT_EQ(r.rc, ERR_BAD_SYNTAX);
        int values = 0;
        // Each token with text had one heap value. The first filter has two, "CN" and "x", and the
        // third has one; a higher count would mean a double free, a lower one a leak.
        for (const auto& t : filter) values += t.text ? 1 : 0;
        EXPECT_EQ(freed_values, values);  // freed once, by NWDSFreeFilter
    }
}

TEST_F(SearchTest, ManyMatchesTakeSeveralReplies) {
    std::string fixture = kSmallNetwork;
    fixture += "ou BIG.ACME\n";
    // Each of the 300 users has one Surname, so names and values must both come to 300. With at
    // least two replies, this shows that no object is dropped or repeated where one reply ends and
    // the next begins.
    for (int i = 0; i < 300; ++i) fixture += "user PERSON" + std::to_string(1000 + i) + ".BIG.ACME\n";
    use_network(fixture);
    NWDSContextHandle root = context_at("[Root]");
    SearchResult r = search(root, "BIG.ACME", DS_SEARCH_SUBORDINATES, join({compare("Object Class", FTOK_EQ, "User")}),
                            {"Surname"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.names.size(), 300u);
    EXPECT_EQ(r.values.size(), 300u);
    EXPECT_GE(r.replies, 2);
}
