// Built-in schema and the store's own definitions.
#include "platform/netware/schema.h"

#include "platform/netware/names.h"
#include "platform/netware/nwclient.h"
#include "platform/netware/store.h"

namespace nwsim {

namespace {

// The base schema's attributes with their syntaxes, single-valued flags and
// size bounds (text lengths).
const AttrDef kBuiltinAttrs[] = {
    {"Object Class", SYN_CLASS_NAME, false, false, 0, 0},
    {"ACL", SYN_OBJECT_ACL, false, false, 0, 0},
    {"CN", SYN_CI_STRING, false, true, 1, 64},
    {"C", SYN_CI_STRING, true, true, 2, 2},
    {"O", SYN_CI_STRING, false, true, 1, 64},
    {"OU", SYN_CI_STRING, false, true, 1, 64},
    {"Surname", SYN_CI_STRING, false, true, 1, 64},
    {"Given Name", SYN_CI_STRING, false, true, 1, 32},
    {"Full Name", SYN_CI_STRING, false, true, 1, 127},
    {"Title", SYN_CI_STRING, false, true, 1, 64},
    {"Description", SYN_CI_STRING, false, true, 1, 1024},
    {"Telephone Number", SYN_CI_STRING, false, true, 1, 32},
    {"Login Script", SYN_STREAM, true, false, 0, 0},
    {"Home Directory", SYN_PATH, true, true, 1, 255},
    {"Host Server", SYN_DIST_NAME, true, false, 0, 0},
    {"Host Resource Name", SYN_CI_STRING, true, false, 0, 0},
    {"Member", SYN_DIST_NAME, false, false, 0, 0},
    {"Group Membership", SYN_DIST_NAME, false, false, 0, 0},
    {"Equivalent To Me", SYN_DIST_NAME, false, false, 0, 0},
    {"Security Equals", SYN_DIST_NAME, false, false, 0, 0},
    {"Email address", SYN_EMAIL_ADDRESS, false, false, 0, 0},
    {"Internet EMail Address", SYN_CI_STRING, false, false, 0, 0},
    {"Mailbox ID", SYN_CI_STRING, true, true, 1, 8},
    {"Mailbox Location", SYN_DIST_NAME, true, false, 0, 0},
    {"Messaging Database Location", SYN_PATH, true, false, 0, 0},
    {"Messaging Server", SYN_DIST_NAME, false, false, 0, 0},
    {"Profile", SYN_DIST_NAME, true, false, 0, 0},
    {"Queue Directory", SYN_CI_STRING, true, true, 1, 255},
    {"Host Device", SYN_DIST_NAME, true, false, 0, 0},
    {"Aliased Object Name", SYN_DIST_NAME, true, false, 0, 0},
    {"Path", SYN_PATH, true, false, 0, 0},
    {"UID", SYN_INTEGER, true, false, 0, 0},
    {"GID", SYN_INTEGER, true, false, 0, 0},
};

using List = std::vector<std::string>;
// kOrgs and kContainerAttrs are copied into kBuiltinClasses while that table is initialised.
// Objects in one source file are initialised in the order they are defined, so both lists must
// stay above the table.
const List kOrgs{"Organization", "Organizational Unit"};
const List kContainerAttrs{"Description",   "Telephone Number", "Email address", "Login Script",
                           "Mailbox ID",    "Mailbox Location"};

// The base schema's classes: super class, container and effective flags,
// containment, naming, mandatory and optional attributes of their own.
const ClassDef kBuiltinClasses[] = {
    {"Top", "", false, false, {}, {}, {"Object Class"}, {"ACL", "Equivalent To Me"}},
    {"Tree Root", "Top", true, false, {}, {}, {}, {}},
    {"Country", "Top", true, true, {"Tree Root"}, {"C"}, {"C"}, {"Description"}},
    {"Organization", "Top", true, true, {"Tree Root", "Country"}, {"O"}, {"O"}, kContainerAttrs},
    {"Organizational Unit", "Top", true, true, {"Organization", "Organizational Unit"}, {"OU"}, {"OU"},
     kContainerAttrs},
    {"Person", "Top", false, false, kOrgs, {"CN"}, {"CN", "Surname"},
     {"Description", "Full Name", "Given Name", "Telephone Number"}},
    {"Organizational Person", "Person", false, false, {}, {"CN", "OU"}, {},
     {"OU", "Title", "Email address", "Internet EMail Address", "Mailbox ID", "Mailbox Location"}},
    {"User", "Organizational Person", false, true, {}, {}, {},
     {"Login Script", "Home Directory", "Group Membership", "Security Equals", "Profile", "UID", "GID"}},
    {"Group", "Top", false, true, kOrgs, {"CN"}, {"CN"},
     {"Description", "Full Name", "Member", "Email address", "Mailbox ID", "Mailbox Location", "GID"}},
    {"Server", "Top", false, false, kOrgs, {"CN"}, {"CN"},
     {"Description", "Full Name", "Host Device", "Security Equals"}},
    {"NCP Server", "Server", false, true, {}, {}, {}, {"Messaging Server"}},
    {"Messaging Server", "Server", false, true, {}, {}, {}, {"Messaging Database Location"}},
    {"Resource", "Top", false, false, kOrgs, {"CN"}, {"CN"}, {"Description", "Host Resource Name"}},
    {"Volume", "Resource", false, true, {}, {}, {"Host Server"}, {}},
    {"Queue", "Resource", false, true, {}, {}, {"Queue Directory"}, {}},
    {"Directory Map", "Resource", false, true, {}, {}, {"Host Server"}, {"Path"}},
    {"Profile", "Top", false, true, kOrgs, {"CN"}, {"CN", "Login Script"}, {"Description", "Full Name"}},
    {"Alias", "Top", false, true, {"Tree Root", "Country", "Organization", "Organizational Unit"},
     {"CN", "C", "O", "OU"}, {"Aliased Object Name"}, {}},
};

const char* kSchemaFile = "schema.json";

// The fallback stands in only for a key that is missing or holds no array. An empty array comes
// back as an empty list, and items that are not strings are passed over.
List json_list(const Json& record, const char* key, const List& fallback) {
    if (!record.contains(key) || !record[key].is_array()) return fallback;
    List out;
    for (const auto& item : record[key])
        if (item.is_string()) out.push_back(item.get<std::string>());
    return out;
}

// Starting from an array makes an empty list save as [] and not as null. json_list would take null
// for a missing list and put the fallback in its place.
Json list_json(const List& list) {
    Json out = Json::array();
    for (const auto& item : list) out.push_back(item);
    return out;
}

}  // namespace

// For these syntaxes the rules code reads a sized attribute's bounds as a text length; SYN_INTEGER
// and SYN_PATH have bounds checks of their own in rules_check_value.
bool syntax_is_text(uint32_t syntax) {
    return syntax == SYN_DIST_NAME || syntax == SYN_CE_STRING || syntax == SYN_CI_STRING ||
           syntax == SYN_CLASS_NAME || syntax == 4 || syntax == 5 || syntax == 10;
}

// schema.json's shape is checked when it is read (store_shapes.cpp), so the
// fields read here have their types.
std::vector<AttrDef> schema_defined_attrs() {
    std::vector<AttrDef> out;
    Json schema;
    // A failed read gives an empty list, just as a schema without attributes does, so lookups go
    // on working with the built-in table. Callers that must tell the two apart check for the file
    // themselves.
    if (!store_read_json(kSchemaFile, schema) || !schema.contains("attributes")) return out;
    for (const auto& a : schema["attributes"]) {
        AttrDef def;
        def.name = a.value("name", "");
        def.syntax = a.value("syntax", 0u);
        def.single_valued = a.value("single_valued", false);
        def.sized = a.value("sized", false);
        def.lower = a.value("lower", 0u);
        def.upper = a.value("upper", 0u);
        out.push_back(def);
    }
    return out;
}

std::vector<ClassDef> schema_defined_classes() {
    std::vector<ClassDef> out;
    Json schema;
    if (!store_read_json(kSchemaFile, schema) || !schema.contains("classes")) return out;
    for (const auto& c : schema["classes"]) {
        ClassDef def;
        def.name = c.value("name", "");
        // A stored class that names no super class is placed under Top, so its chain still reaches
        // the base rules.
        def.super_class = c.value("super_class", "Top");
        def.container = c.value("container", false);
        def.effective = c.value("effective", true);
        // Without a "containment" key the class may live under organizations and units. A stored
        // empty list stays empty, and schema_class_rules then takes the list of the nearest super
        // class that has one.
        def.containment = json_list(c, "containment", kOrgs);
        def.naming = json_list(c, "naming", {});
        def.mandatory = json_list(c, "mandatory", {});
        def.optional = json_list(c, "optional", {});
        out.push_back(def);
    }
    return out;
}

// The built-in table is searched first, so a stored definition cannot replace a built-in one, and
// schema.json is read only for names the table lacks. On a miss, out is left as it was.
bool schema_find_attr(const std::string& name, AttrDef& out) {
    for (const auto& a : kBuiltinAttrs)
        if (iequals(a.name, name)) {
            out = a;
            return true;
        }
    for (const auto& a : schema_defined_attrs())
        if (iequals(a.name, name)) {
            out = a;
            return true;
        }
    return false;
}

// Searches in the same order as schema_find_attr. The name may be a field of out itself, as in
// schema_class_rules, so out must be assigned only after the last comparison, just before
// returning.
bool schema_find_class(const std::string& name, ClassDef& out) {
    for (const auto& c : kBuiltinClasses)
        if (iequals(c.name, name)) {
            out = c;
            return true;
        }
    for (const auto& c : schema_defined_classes())
        if (iequals(c.name, name)) {
            out = c;
            return true;
        }
    return false;
}

std::vector<std::string> schema_class_chain(const std::string& name) {
    std::vector<std::string> chain;
    std::string current = name;
    // Top's empty super class is the normal end. The limit of 16 stops the walk if stored classes
    // name each other as super classes in a circle.
    while (!current.empty() && chain.size() < 16) {
        ClassDef def;
        // An unknown class still gets a usable chain: "Foo" gives Foo, Top.
        if (!schema_find_class(current, def)) {
            chain.push_back(current);
            if (!iequals(current, "Top")) chain.push_back("Top");
            break;
        }
        // Takes the schema's spelling over the caller's, so "user" is listed as User.
        chain.push_back(def.name);
        current = def.super_class;
    }
    return chain;
}

bool schema_rules_list_has(const std::vector<std::string>& list, const std::string& name) {
    for (const auto& item : list)
        if (iequals(item, name)) return true;
    return false;
}

// Starts from the definition passed in and looks up only its super classes, so NWDSDefineClass can
// work out the rules of a class that is not stored yet.
ClassRules schema_class_rules(const ClassDef& def) {
    ClassRules rules;
    ClassDef current = def;
    for (int depth = 0; depth < 16; ++depth) {
        // Containment and naming are not merged: the nearest non-empty list wins, each on its own.
        // User has neither, so its naming, CN and OU, comes from Organizational Person, while its
        // containment comes from Person, one step further up.
        if (rules.containment.empty()) rules.containment = current.containment;
        if (rules.naming.empty()) rules.naming = current.naming;
        // Mandatory and optional attributes add up along the chain, and a name already present in
        // any case is not added again. User ends up with CN, Surname and Object Class as
        // mandatory.
        for (const auto& a : current.mandatory)
            if (!schema_rules_list_has(rules.mandatory, a)) rules.mandatory.push_back(a);
        for (const auto& a : current.optional)
            if (!schema_rules_list_has(rules.optional, a)) rules.optional.push_back(a);
        // Replaces current with its super class for the next round. If that class is not found,
        // the walk ends and the rules gathered so far stand.
        if (current.super_class.empty() || !schema_find_class(current.super_class, current)) break;
    }
    return rules;
}

// The lock is held from the lookup through the write. Otherwise two callers could both find the
// name free, or one could write back a schema read before the other's addition and lose it.
int32_t schema_define_attr(const AttrDef& def) {
    StoreLockGuard lock;
    if (!lock.held()) return ERR_STORE_FAILURE;
    AttrDef existing;
    // Covers built-in and stored names without regard to case, so "surname" is refused because of
    // Surname.
    if (schema_find_attr(def.name, existing)) return ERR_ATTRIBUTE_ALREADY_EXISTS;
    Json schema;
    if (!store_read_json(kSchemaFile, schema)) {
        if (nwhost::record_exists(store_path(kSchemaFile))) return ERR_STORE_FAILURE;  // damaged: left for a person
        schema = Json::object();
    }
    // Indexing a missing "attributes" key creates it as null, and push_back turns null into an
    // array, so the first definition needs no separate setup.
    schema["attributes"].push_back({{"name", def.name},
                                    {"syntax", def.syntax},
                                    {"single_valued", def.single_valued},
                                    {"sized", def.sized},
                                    {"lower", def.lower},
                                    {"upper", def.upper}});
    return store_write_json(kSchemaFile, schema) ? 0 : ERR_STORE_FAILURE;
}

// Only the new name is checked here. The super class, containment and attribute names must already
// have been checked, as NWDSDefineClass does before calling.
int32_t schema_define_class(const ClassDef& def) {
    StoreLockGuard lock;
    if (!lock.held()) return ERR_STORE_FAILURE;
    ClassDef existing;
    if (schema_find_class(def.name, existing)) return ERR_CLASS_ALREADY_EXISTS;
    Json schema;
    if (!store_read_json(kSchemaFile, schema)) {
        // A file that exists but cannot be read must not be taken for a missing one: starting
        // afresh would overwrite the definitions in it.
        if (nwhost::record_exists(store_path(kSchemaFile))) return ERR_STORE_FAILURE;
        schema = Json::object();
    }
    // An empty super class is saved as Top, since an empty one would end the chain at this class
    // and cut it off from what Top provides.
    schema["classes"].push_back({{"name", def.name},
                                 {"super_class", def.super_class.empty() ? "Top" : def.super_class},
                                 {"container", def.container},
                                 {"effective", def.effective},
                                 {"containment", list_json(def.containment)},
                                 {"naming", list_json(def.naming)},
                                 {"mandatory", list_json(def.mandatory)},
                                 {"optional", list_json(def.optional)}});
    return store_write_json(kSchemaFile, schema) ? 0 : ERR_STORE_FAILURE;
}

}  // namespace nwsim
