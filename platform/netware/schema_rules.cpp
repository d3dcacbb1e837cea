// Schema rules applied when objects are made and changed.
#include "platform/netware/schema_rules.h"

#include <cctype>

#include "platform/netware/nwclient.h"

namespace nwsim {

namespace {

bool chain_has(const std::string& class_name, const char* wanted) {
    for (const auto& c : schema_class_chain(class_name))
        if (iequals(c, wanted)) return true;
    return false;
}

// The class a stored name's object belongs to; "" when it does not exist.
std::string class_of(const std::string& stored_name) {
    Dn dn;
    ObjectRecord record;
    if (!dn_parse_full(stored_name, dn) || dn.empty() || object_load(dn, record) != 0) return "";
    return record.json.value("class", "");
}

bool within(uint64_t value, const AttrDef& attr) { return value >= attr.lower && value <= attr.upper; }

}  // namespace

int32_t rules_check_allowed(const ClassRules& rules, const AttrDef& attr) {
    if (schema_rules_list_has(rules.mandatory, attr.name) || schema_rules_list_has(rules.optional, attr.name)) return 0;
    // A naming attribute is allowed where the class names its objects by it.
    if (schema_rules_list_has(rules.naming, attr.name)) return 0;
    return ERR_ILLEGAL_ATTRIBUTE;
}

int32_t rules_check_value(const AttrDef& attr, const Json& stored) {
    if (attr.sized) {
        if (syntax_is_text(attr.syntax) && stored.is_string() && !within(stored.get_ref<const std::string&>().size(), attr))
            return ERR_SYNTAX_VIOLATION;
        if (attr.syntax == SYN_INTEGER && stored.is_number_unsigned() && !within(stored.get<uint64_t>(), attr))
            return ERR_SYNTAX_VIOLATION;
        // A path's bound limits its text; an empty path (the volume's root) is a path.
        if (attr.syntax == SYN_PATH && stored.is_object() && stored.value("path", "").size() > attr.upper)
            return ERR_SYNTAX_VIOLATION;
    }
    // A path lies on a volume; a host server is a server.
    if (attr.syntax == SYN_PATH && stored.is_object() && !chain_has(class_of(stored.value("volume", "")), "Volume"))
        return ERR_SYNTAX_VIOLATION;
    if (iequals(attr.name, "Host Server") && stored.is_string() &&
        !chain_has(class_of(stored.get<std::string>()), "Server"))
        return ERR_SYNTAX_VIOLATION;
    return 0;
}

int32_t rules_check_placement(const ClassDef& cls, const ClassRules& rules, const std::string& parent_class) {
    if (!cls.effective) return ERR_NOT_EFFECTIVE_CLASS;
    // The parent's class, or one it builds on, must be named in the containment.
    for (const auto& c : schema_class_chain(parent_class))
        if (schema_rules_list_has(rules.containment, c)) return 0;
    return ERR_ILLEGAL_CONTAINMENT;
}

int32_t rules_name_leaf(const ClassRules& rules, DnPart& leaf) {
    if (rules.naming.empty()) return ERR_ILLEGAL_DS_NAME;
    std::string attr_name;
    if (leaf.type.empty()) {
        attr_name = schema_rules_list_has(rules.naming, "CN") ? "CN" : rules.naming.front();
    } else {
        for (const auto& n : rules.naming)
            if (iequals(n, leaf.type)) attr_name = n;
        if (attr_name.empty()) return ERR_ILLEGAL_DS_NAME;
    }
    AttrDef attr;
    if (schema_find_attr(attr_name, attr) && attr.sized && syntax_is_text(attr.syntax) &&
        (leaf.value.size() < attr.lower || leaf.value.size() > attr.upper))
        return ERR_ILLEGAL_DS_NAME;
    // Names carry types of letters and digits only.
    for (char c : attr_name)
        if (!std::isalnum(static_cast<unsigned char>(c))) return ERR_ILLEGAL_DS_NAME;
    leaf.type = upper(attr_name);
    return 0;
}

int32_t rules_check_mandatory(const ClassRules& rules, const DnPart& leaf, const Json& attributes) {
    for (const auto& name : rules.mandatory) {
        if (iequals(name, "Object Class") || iequals(name, leaf.type)) continue;
        bool present = false;
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            if (iequals(it.key(), name) && it.value().is_array() && !it.value().empty()) present = true;
        if (!present) return ERR_MISSING_MANDATORY;
    }
    return 0;
}

}  // namespace nwsim
