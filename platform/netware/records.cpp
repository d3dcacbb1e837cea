// Reading the attributes of an object record as replies carry them.
#include "platform/netware/internal.h"
#include "platform/netware/schema.h"

namespace nwsim {

// Turns a stored object's JSON into the forms replies need: a list of attributes with syntaxes and
// values, and a short summary of class, child count and modification time. Stored keys are matched
// without regard to case, and the schema supplies the spelling and syntax of the attributes it
// knows.
std::string record_attr_key(const ObjectRecord& record, const std::string& name) {
    for (auto it = record.json["attributes"].begin(); it != record.json["attributes"].end(); ++it)
        if (iequals(it.key(), name)) return it.key();
    return "";
}

namespace {

bool wanted(const std::vector<std::string>* only, const std::string& name) {
    if (!only) return true;
    for (const auto& w : *only)
        if (iequals(w, name)) return true;
    return false;
}

}  // namespace

std::vector<AttrValues> record_attributes(const Context* context, const ObjectRecord& record,
                                          const std::vector<std::string>* only) {
    std::vector<AttrValues> out;
    std::string base_class = record.json.value("class", "Top");
    // Worked out from the class chain, not read from the stored attributes: a User gives User,
    // Organizational Person, Person, Top.
    if (wanted(only, "Object Class")) {
        AttrValues attr;
        attr.name = "Object Class";
        attr.syntax = SYN_CLASS_NAME;
        for (const auto& c : schema_class_chain(base_class)) attr.values.push_back(c);
        out.push_back(attr);
    }
    for (auto it = record.json["attributes"].begin(); it != record.json["attributes"].end(); ++it) {
        if (!wanted(only, it.key()) || !it.value().is_array() || it.value().empty()) continue;
        AttrDef def;
        // An attribute unknown to the schema still goes out, under its stored key and as
        // SYN_CI_STRING.
        if (!schema_find_attr(it.key(), def)) def = AttrDef{it.key(), SYN_CI_STRING, false};
        AttrValues attr;
        attr.name = def.name;
        attr.syntax = def.syntax;
        for (const auto& v : it.value()) attr.values.push_back(value_from_json(context, def.syntax, v));
        out.push_back(attr);
    }
    return out;
}

Object_Info_T record_info(const ObjectRecord& record) {
    Object_Info_T info{};
    std::string base_class = record.json.value("class", "Top");
    ClassDef def;
    // For a class that is unknown or no container, the flag and the count keep the zeros info
    // starts with.
    if (schema_find_class(base_class, def) && def.container) {
        info.objectFlags |= DS_CONTAINER_ENTRY;
        info.subordinateCount = object_child_count(record.dn);
    }
    info.modificationTime = static_cast<nuint32>(record.json.value("modified", int64_t{0}));
    std::snprintf(info.baseClass, sizeof info.baseClass, "%s", base_class.c_str());
    return info;
}

}  // namespace nwsim
