// Built-in schema and the store's own definitions.
#include "platform/netware/schema.h"

#include "platform/netware/names.h"
#include "platform/netware/nwclient.h"
#include "platform/netware/store.h"

namespace nwsim {

namespace {

const AttrDef kBuiltinAttrs[] = {
    {"Object Class", SYN_CLASS_NAME, false},
    {"ACL", SYN_OBJECT_ACL, false},
    {"CN", SYN_CI_STRING, false},
    {"O", SYN_CI_STRING, false},
    {"OU", SYN_CI_STRING, false},
    {"Surname", SYN_CI_STRING, false},
    {"Given Name", SYN_CI_STRING, false},
    {"Full Name", SYN_CI_STRING, false},
    {"Title", SYN_CI_STRING, false},
    {"Description", SYN_CI_STRING, false},
    {"Telephone Number", SYN_CI_STRING, false},
    {"Login Script", SYN_STREAM, true},
    {"Home Directory", SYN_PATH, true},
    {"Host Server", SYN_DIST_NAME, true},
    {"Host Resource Name", SYN_CI_STRING, true},
    {"Member", SYN_DIST_NAME, false},
    {"Group Membership", SYN_DIST_NAME, false},
    {"Equivalent To Me", SYN_DIST_NAME, false},
    {"Security Equals", SYN_DIST_NAME, false},
    {"Email address", SYN_EMAIL_ADDRESS, false},
    {"Internet EMail Address", SYN_CI_STRING, false},
    {"Mailbox ID", SYN_CI_STRING, true},
    {"Mailbox Location", SYN_DIST_NAME, true},
    {"Messaging Database Location", SYN_PATH, true},
    {"Messaging Server", SYN_DIST_NAME, false},
    {"Profile", SYN_DIST_NAME, true},
    {"Queue Directory", SYN_CI_STRING, true},
    {"Host Device", SYN_DIST_NAME, true},
    {"UID", SYN_INTEGER, true},
    {"GID", SYN_INTEGER, true},
};

const ClassDef kBuiltinClasses[] = {
    {"Top", "", false, "CN"},
    {"Tree Root", "Top", true, ""},
    {"Country", "Top", true, "C"},
    {"Organization", "Top", true, "O"},
    {"Organizational Unit", "Top", true, "OU"},
    {"Person", "Top", false, "CN"},
    {"Organizational Person", "Person", false, "CN"},
    {"User", "Organizational Person", false, "CN"},
    {"Group", "Top", false, "CN"},
    {"Server", "Top", false, "CN"},
    {"NCP Server", "Server", false, "CN"},
    {"Messaging Server", "Server", false, "CN"},
    {"Resource", "Top", false, "CN"},
    {"Volume", "Resource", false, "CN"},
    {"Queue", "Resource", false, "CN"},
    {"Directory Map", "Resource", false, "CN"},
    {"Profile", "Top", false, "CN"},
    {"Alias", "Top", false, "CN"},
};

const char* kSchemaFile = "schema.json";

}  // namespace

bool syntax_is_text(uint32_t syntax) {
    return syntax == SYN_DIST_NAME || syntax == SYN_CE_STRING || syntax == SYN_CI_STRING ||
           syntax == SYN_CLASS_NAME || syntax == 4 || syntax == 5 || syntax == 10;
}

std::vector<AttrDef> schema_defined_attrs() {
    std::vector<AttrDef> out;
    Json schema;
    if (!store_read_json(kSchemaFile, schema) || !schema.contains("attributes")) return out;
    for (const auto& a : schema["attributes"]) {
        AttrDef def;
        def.name = a.value("name", "");
        def.syntax = a.value("syntax", 0u);
        def.single_valued = a.value("single_valued", false);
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
        def.super_class = c.value("super_class", "Top");
        def.container = c.value("container", false);
        def.naming_type = "CN";
        out.push_back(def);
    }
    return out;
}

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
    while (!current.empty() && chain.size() < 16) {
        ClassDef def;
        if (!schema_find_class(current, def)) {
            chain.push_back(current);
            if (!iequals(current, "Top")) chain.push_back("Top");
            break;
        }
        chain.push_back(def.name);
        current = def.super_class;
    }
    return chain;
}

int32_t schema_define_attr(const AttrDef& def) {
    StoreLockGuard lock;
    if (!lock.held()) return ERR_STORE_FAILURE;
    AttrDef existing;
    if (schema_find_attr(def.name, existing)) return ERR_ATTRIBUTE_ALREADY_EXISTS;
    Json schema;
    if (!store_read_json(kSchemaFile, schema)) schema = Json::object();
    schema["attributes"].push_back({{"name", def.name}, {"syntax", def.syntax}, {"single_valued", def.single_valued}});
    return store_write_json(kSchemaFile, schema) ? 0 : ERR_STORE_FAILURE;
}

int32_t schema_define_class(const ClassDef& def) {
    StoreLockGuard lock;
    if (!lock.held()) return ERR_STORE_FAILURE;
    ClassDef existing;
    if (schema_find_class(def.name, existing)) return ERR_CLASS_ALREADY_EXISTS;
    Json schema;
    if (!store_read_json(kSchemaFile, schema)) schema = Json::object();
    schema["classes"].push_back(
        {{"name", def.name}, {"super_class", def.super_class.empty() ? "Top" : def.super_class}, {"container", def.container}});
    return store_write_json(kSchemaFile, schema) ? 0 : ERR_STORE_FAILURE;
}

}  // namespace nwsim
