// The shapes of the store's records. A record is read only when every field
// the layer uses has its type, so that a damaged or hand-edited file makes a
// call fail instead of the program.
#include "platform/netware/store.h"

#include "platform/netware/names.h"
#include "platform/netware/nwclient.h"
#include "platform/netware/schema.h"

namespace nwsim {

namespace {

// The length is tested first because the subtraction is unsigned: with a text shorter than the
// ending it would wrap to a huge position, and compare would throw.
bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// No length test is needed here: compare cuts the range at the end of the text, so a text shorter
// than the start simply compares unequal.
bool starts_with(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Checks of one record; the first problem found is kept.
class Checker {
public:
    // The checker keeps a reference to the caller's string, so that string must outlive it.
    explicit Checker(std::string& problem) : problem_(problem) {}

    // The false result lets a check be written as "condition || fail(...)", which gives the
    // verdict and records the reason in one expression.
    bool fail(const std::string& what) {
        if (problem_.empty()) problem_ = what;
        return false;
    }
    bool object(const Json& value, const std::string& what) {
        return value.is_object() || fail(what + " is not an object");
    }
    // Optional fields: absent is fine, present must have the type.
    bool text(const Json& record, const char* key, const std::string& where) {
        // contains must stand in front, since the const operator[] may be used only on a key that
        // exists. The where text is joined directly to the quoted key, so callers end it with a
        // space or pass an empty text.
        return !record.contains(key) || record[key].is_string() || fail(where + "\"" + key + "\" is not a text");
    }
    bool flag(const Json& record, const char* key, const std::string& where) {
        return !record.contains(key) || record[key].is_boolean() || fail(where + "\"" + key + "\" is not true or false");
    }
    // The limit itself is allowed: with 0xFF, 255 passes and 256 fails. A fraction such as 5.0
    // fails as well, because it is not held as an integer.
    bool number(const Json& record, const char* key, uint64_t limit, const std::string& where) {
        if (!record.contains(key)) return true;
        const Json& v = record[key];
        if (v.is_number_unsigned() && v.get<uint64_t>() <= limit) return true;
        // A non-negative integer can also be held in signed form, for instance when code built the
        // value from an int. The sign is tested before the cast, since -1 would turn into a huge
        // unsigned number.
        if (v.is_number_integer() && v.get<int64_t>() >= 0 && static_cast<uint64_t>(v.get<int64_t>()) <= limit)
            return true;
        return fail(where + "\"" + key + "\" is not a number up to " + std::to_string(limit));
    }
    // An object ID: 1 to 8 hex digits, neither 0 nor FFFFFFFF (a bindery
    // scan would start again at FFFFFFFF and never end).
    bool object_id(const Json& record, const std::string& where) {
        // The parsed number is thrown away; store_parse_id is called for its verdict alone. A
        // record without an "id" passes.
        uint32_t id = 0;
        if (!record.contains("id")) return true;
        return (record["id"].is_string() && store_parse_id(record["id"].get<std::string>(), id)) ||
               fail(where + "\"id\" is not an object ID (1 to 8 hex digits, neither 0 nor FFFFFFFF)");
    }
    // Any integer will do, negative ones included, so there is no range to check.
    bool signed_number(const Json& record, const char* key, const std::string& where) {
        return !record.contains(key) || record[key].is_number_integer() || fail(where + "\"" + key + "\" is not a number");
    }
    // An object used as a map: its keys are free, its values must be texts. An empty object
    // passes, and the message names the first entry that does not fit.
    bool texts_of(const Json& record, const char* key, const std::string& where) {
        if (!record.contains(key)) return true;
        if (!record[key].is_object()) return fail(where + "\"" + key + "\" is not an object");
        for (auto it = record[key].begin(); it != record[key].end(); ++it)
            if (!it.value().is_string()) return fail(where + "\"" + key + "\" entry \"" + it.key() + "\" is not a text");
        return true;
    }
    bool text_list(const Json& record, const char* key, const std::string& where) {
        if (!record.contains(key)) return true;
        if (!record[key].is_array()) return fail(where + "\"" + key + "\" is not a list");
        for (const auto& item : record[key])
            if (!item.is_string()) return fail(where + "\"" + key + "\" holds a value that is not a text");
        return true;
    }

private:
    std::string& problem_;
};

// Checks one attribute value against the JSON form that value_to_json writes for its syntax. The
// text syntaxes are settled by a predicate before the switch, which then handles the number and
// the structured forms. The where text comes without a trailing space here, so the calls on inner
// fields add one.
bool value_shape_ok(Checker& c, uint32_t syntax, const Json& v, const std::string& where) {
    if (syntax == SYN_STREAM || syntax_is_text(syntax)) return v.is_string() || c.fail(where + " is not a text");
    switch (syntax) {
    case SYN_INTEGER:
        return (v.is_number_unsigned() && v.get<uint64_t>() <= 0xFFFFFFFFull) || c.fail(where + " is not a number");
    case SYN_EMAIL_ADDRESS:
        // The object test has to come first: the field checks look up keys, which makes sense on
        // an object only. The && chain stops at the first failure, so they are not reached for a
        // list or a text.
        return c.object(v, where) && c.number(v, "type", 0xFFFFFFFFull, where + " ") && c.text(v, "address", where + " ");
    case SYN_PATH:
        return c.object(v, where) && c.number(v, "namespace", 0xFFFFFFFFull, where + " ") &&
               c.text(v, "volume", where + " ") && c.text(v, "path", where + " ");
    case SYN_OBJECT_ACL:
        return c.object(v, where) && c.text(v, "attribute", where + " ") && c.text(v, "subject", where + " ") &&
               c.number(v, "privileges", 0xFFFFFFFFull, where + " ");
    // A syntax without a known structure accepts any JSON; value_from_json turns such values into
    // text, with dump if they are not strings.
    default:
        return true;
    }
}

bool object_shape_ok(Checker& c, const Json& r) {
    // "dn" is proved to be a text here, before its content is parsed below; get<std::string> on
    // another type would throw.
    if (!c.object(r, "the record") || !c.text(r, "dn", "") || !c.text(r, "class", "") || !c.object_id(r, "") ||
        !c.signed_number(r, "modified", ""))
        return false;
    Dn dn;
    // The type alone is not enough for a name: a text that does not parse as a full name is
    // refused too. A record without "dn" passes.
    if (r.contains("dn") && !dn_parse_full(r["dn"].get<std::string>(), dn)) return c.fail("\"dn\" is not a full name");
    if (!r.contains("attributes")) return true;
    if (!r["attributes"].is_object()) return c.fail("\"attributes\" is not an object");
    for (auto it = r["attributes"].begin(); it != r["attributes"].end(); ++it) {
        std::string where = "attribute \"" + it.key() + "\"";
        if (!it.value().is_array()) return c.fail(where + " is not a list of values");
        AttrDef def;
        // An attribute the schema does not know is checked as a case-ignoring string, so its
        // values must be texts. The schema decides the shape, not the value itself.
        uint32_t syntax = schema_find_attr(it.key(), def) ? def.syntax : SYN_CI_STRING;
        for (const auto& v : it.value())
            if (!value_shape_ok(c, syntax, v, "a value of " + where)) return false;
    }
    return true;
}

bool workstation_shape_ok(Checker& c, const Json& r) {
    if (!c.object(r, "the record") || !c.text(r, "name_context", "") || !c.text(r, "user", "") ||
        !c.text(r, "default_server", "") || !c.texts_of(r, "drives", ""))
        return false;
    if (!r.contains("access")) return true;
    if (!r["access"].is_object()) return c.fail("\"access\" is not an object");
    for (auto it = r["access"].begin(); it != r["access"].end(); ++it) {
        // number() looks up a field by key, so the bare level is wrapped in a small object under
        // "level". A level of 255 passes and 256 fails, with the entry's own key named in the
        // message.
        Json entry = {{"level", it.value()}};
        if (!c.number(entry, "level", 0xFF, "access of \"" + it.key() + "\" ")) return false;
    }
    return true;
}

bool server_shape_ok(Checker& c, const Json& r) {
    return c.object(r, "the record") && c.text(r, "name", "") && c.text(r, "nds", "") && c.texts_of(r, "volumes", "");
}

bool bindery_shape_ok(Checker& c, const Json& r) {
    if (!c.object(r, "the record") || !c.text(r, "name", "") || !c.number(r, "type", 0xFFFF, "") ||
        (!r.contains("id") && c.fail("\"id\" is missing")) || !c.object_id(r, "") || !c.number(r, "security", 0xFF, "") || !c.text(r, "nds", ""))
        return false;
    if (!r.contains("properties")) return true;
    if (!r["properties"].is_object()) return c.fail("\"properties\" is not an object");
    for (auto it = r["properties"].begin(); it != r["properties"].end(); ++it) {
        std::string where = "property \"" + it.key() + "\" ";
        // Each property must be an object. Its fields are all optional: a flag, a mask of at most
        // 0xFF, one text value and a list of member texts.
        const Json& p = it.value();
        if (!c.object(p, where) || !c.flag(p, "set", where) || !c.number(p, "security", 0xFF, where) ||
            !c.text(p, "value", where) || !c.text_list(p, "members", where))
            return false;
    }
    return true;
}

bool trustees_shape_ok(Checker& c, const Json& r) {
    if (!c.object(r, "the record")) return false;
    // The record has no fixed fields: each key is a name in the directory, or "." for the
    // directory itself, and holds a list of trustees.
    for (auto it = r.begin(); it != r.end(); ++it) {
        std::string where = "trustees of \"" + it.key() + "\"";
        if (!it.value().is_array()) return c.fail(where + " are not a list");
        for (const auto& t : it.value())
            if (!c.object(t, where + " entry") || !c.text(t, "name", where + " ") || !c.text(t, "id", where + " ") ||
                !c.number(t, "rights", 0xFFFF, where + " "))
                return false;
    }
    return true;
}

bool schema_shape_ok(Checker& c, const Json& r) {
    if (!c.object(r, "the record")) return false;
    // Both lists are optional and go through one loop, because their entries share the "name"
    // field and the object test.
    for (const char* kind : {"attributes", "classes"}) {
        if (!r.contains(kind)) continue;
        if (!r[kind].is_array()) return c.fail(std::string("\"") + kind + "\" is not a list");
        for (const auto& d : r[kind]) {
            std::string where = std::string("an entry of \"") + kind + "\" ";
            if (!c.object(d, where) || !c.text(d, "name", where)) return false;
            // The first letter is enough to tell the two kinds apart, as the loop runs over just
            // "attributes" and "classes". Another kind that starts with "a" would be checked as an
            // attribute, so this test must change with the list.
            bool ok = kind[0] == 'a'
                          ? c.number(d, "syntax", 0xFFFFFFFFull, where) && c.flag(d, "single_valued", where) &&
                                c.flag(d, "sized", where) && c.number(d, "lower", 0xFFFFFFFFull, where) &&
                                c.number(d, "upper", 0xFFFFFFFFull, where)
                          : c.text(d, "super_class", where) && c.flag(d, "container", where) &&
                                c.flag(d, "effective", where) && c.text_list(d, "containment", where) &&
                                c.text_list(d, "naming", where) && c.text_list(d, "mandatory", where) &&
                                c.text_list(d, "optional", where);
            if (!ok) return false;
        }
    }
    return true;
}

bool network_shape_ok(Checker& c, const Json& r) {
    return c.object(r, "the record") && c.text(r, "tree", "") && c.signed_number(r, "created", "");
}

}  // namespace

// Picks the check from the record's path inside the store, written with "/" separators. Exact
// names are compared first, then directory prefixes. A new kind of record needs a line here, since
// a path that matches nothing is accepted unchecked.
bool store_shape_ok(const std::string& relative, const Json& record, std::string& problem) {
    // fail() keeps a text that is already there, so a message left from an earlier call would hide
    // the new one.
    problem.clear();
    Checker c(problem);
    if (relative == "network.json") return network_shape_ok(c, record);
    if (relative == "workstation.json") return workstation_shape_ok(c, record);
    if (relative == "schema.json") return schema_shape_ok(c, record);
    if (relative == "nds.json" || starts_with(relative, "nds/")) return object_shape_ok(c, record);
    if (starts_with(relative, "servers/")) return server_shape_ok(c, record);
    if (starts_with(relative, "bindery/")) return bindery_shape_ok(c, record);
    // The ending is required as well as the prefix, so another file below "trustees/" is not held
    // to the shape of a list.
    if (starts_with(relative, "trustees/") && ends_with(relative, "#trustees.json")) return trustees_shape_ok(c, record);
    return true;
}

}  // namespace nwsim
