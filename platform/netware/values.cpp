// Attribute values in their three forms: the caller's C structures, the
// payload bytes that buffers carry, and the JSON the store keeps.
#include <cstring>

#include "platform/netware/internal.h"
#include "platform/netware/schema.h"

namespace nwsim {

namespace {

// Writes the lowest byte first whatever the machine's own order: 0x01020304 becomes the bytes 04
// 03 02 01.
void put_u32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Bytes past the end count as zero, so a short payload gives a number instead of an invalid read.
// The cast through unsigned char stops a byte such as 0xFF from being sign-extended over the
// higher ones.
uint32_t get_u32(const std::string& in, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4 && at + i < in.size(); ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

// Splits "u32 length, first text, second text" payloads.
void split_two(const std::string& payload, size_t at, std::string& first, std::string& second) {
    // Example with at = 4: after four leading bytes come the length 3, then "SYS" and "A\B", 14
    // bytes in all. The texts start at 8, so first is "SYS" and second is the rest from 11.
    uint32_t length = get_u32(payload, at);
    at += 4;
    // Both clamps guard against a wrong length or a short payload: without them substr could throw
    // or the subtraction wrap. A length of 100 with 6 bytes left becomes 6, and second is then
    // empty.
    if (at > payload.size()) at = payload.size();
    if (length > payload.size() - at) length = static_cast<uint32_t>(payload.size() - at);
    first = payload.substr(at, length);
    second = payload.substr(at + length);
}

// Building a std::string from a null pointer is undefined, so null members of the caller's
// structures become empty texts.
const char* text_or_empty(const char* text) { return text ? text : ""; }

// Resolves a name value for storing: the typed full name of an existing object.
int32_t resolve_existing(const Context* context, const std::string& name, std::string& stored) {
    Dn dn;
    int32_t rc = context_resolve(context, name.c_str(), dn);
    if (rc != 0) return rc;
    ObjectRecord record;
    // The root has no record to load, so it is accepted without a lookup and stored under a fixed
    // name.
    if (dn.empty()) {
        stored = "[Root]";
        return 0;
    }
    rc = object_load(dn, record);
    if (rc != 0) return rc;
    // The name comes from the loaded record rather than from the caller's text, so the stored
    // spelling is the object's own.
    stored = dn_format(record.dn, false);
    return 0;
}

// The way back from resolve_existing: a stored full name is written as the caller's context wants
// it. A text that does not parse is returned as it stands.
std::string name_for_context(const Context* context, const std::string& stored) {
    Dn dn;
    if (!dn_parse_full(stored, dn)) return stored;
    return context_format(context, dn);
}

}  // namespace

// The syntax alone says what value points to, so the caller must pass the matching structure.
// False means a null value or a syntax with no C form here; a stream succeeds even with null.
bool value_from_c(uint32_t syntax, const void* value, std::string& payload) {
    payload.clear();
    if (syntax == SYN_STREAM) return true;  // a stream value has no content here
    if (!value) return false;
    if (syntax_is_text(syntax)) {
        payload = static_cast<const char*>(value);
        return true;
    }
    switch (syntax) {
    case SYN_INTEGER:
        put_u32(payload, *static_cast<const nuint32*>(value));
        return true;
    case SYN_EMAIL_ADDRESS: {
        auto* email = static_cast<const EMail_Address_T*>(value);
        // The type takes the first four bytes and the address runs to the end, so it needs no
        // length.
        put_u32(payload, email->type);
        payload += text_or_empty(email->address);
        return true;
    }
    case SYN_PATH: {
        auto* path = static_cast<const Path_T*>(value);
        std::string volume = text_or_empty(path->volumeName);
        // With two texts, the first needs a length to show where the second starts. The order is
        // name space, volume length, volume, path; split_two relies on it.
        put_u32(payload, path->nameSpaceType);
        put_u32(payload, static_cast<uint32_t>(volume.size()));
        payload += volume;
        payload += text_or_empty(path->path);
        return true;
    }
    case SYN_OBJECT_ACL: {
        auto* acl = static_cast<const Object_ACL_T*>(value);
        std::string attr = text_or_empty(acl->protectedAttrName);
        // Laid out like a path: a number, the length of the attribute name, that name, then the
        // subject.
        put_u32(payload, acl->privileges);
        put_u32(payload, static_cast<uint32_t>(attr.size()));
        payload += attr;
        payload += text_or_empty(acl->subjectName);
        return true;
    }
    default:
        return false;
    }
}

// Must agree with what value_to_c writes, since a smaller answer would let it run past the
// caller's buffer. The texts are counted along with the structure because they are placed right
// behind it.
uint32_t value_c_size(uint32_t syntax, const std::string& payload) {
    if (syntax_is_text(syntax)) return static_cast<uint32_t>(payload.size() + 1);
    switch (syntax) {
    case SYN_INTEGER:
        return sizeof(nuint32);
    case SYN_EMAIL_ADDRESS:
        // The four type bytes move into the structure and are taken off, and one is added for the
        // closing zero.
        return static_cast<uint32_t>(sizeof(EMail_Address_T) + payload.size() - 4 + 1);
    case SYN_PATH:
        // Eight header bytes go and two closing zeros come. With "SYS" and "A\B" the payload is 14
        // bytes, so 8 remain behind the structure: two texts of 3, each with its zero.
        return static_cast<uint32_t>(sizeof(Path_T) + payload.size() - 8 + 2);
    case SYN_OBJECT_ACL:
        return static_cast<uint32_t>(sizeof(Object_ACL_T) + payload.size() - 8 + 2);
    default:
        return static_cast<uint32_t>(payload.size() + 1);
    }
}

// out must have room for value_c_size bytes. The pointers in the structures lead into that same
// block, so the texts live as long as it does, and copying the block elsewhere leaves them
// pointing at the old place.
void value_to_c(uint32_t syntax, const std::string& payload, void* out) {
    char* bytes = static_cast<char*>(out);
    if (syntax_is_text(syntax) || syntax == SYN_STREAM) {
        std::memcpy(bytes, payload.data(), payload.size());
        bytes[payload.size()] = '\0';
        return;
    }
    switch (syntax) {
    case SYN_INTEGER: {
        nuint32 number = get_u32(payload, 0);
        // Copied as bytes, so out need not be aligned for a number.
        std::memcpy(out, &number, sizeof number);
        return;
    }
    case SYN_EMAIL_ADDRESS: {
        auto* email = static_cast<EMail_Address_T*>(out);
        char* text = bytes + sizeof(EMail_Address_T);
        // substr throws when its start lies past the end, so a payload of four bytes or fewer
        // gives an empty address.
        std::string address = payload.size() > 4 ? payload.substr(4) : std::string();
        std::memcpy(text, address.data(), address.size());
        text[address.size()] = '\0';
        email->type = get_u32(payload, 0);
        email->address = text;
        return;
    }
    case SYN_PATH: {
        auto* path = static_cast<Path_T*>(out);
        std::string volume, rest;
        split_two(payload, 4, volume, rest);
        char* text = bytes + sizeof(Path_T);
        std::memcpy(text, volume.data(), volume.size());
        text[volume.size()] = '\0';
        // The second text starts just behind the zero that closes the first.
        char* path_text = text + volume.size() + 1;
        std::memcpy(path_text, rest.data(), rest.size());
        path_text[rest.size()] = '\0';
        path->nameSpaceType = get_u32(payload, 0);
        path->volumeName = text;
        path->path = path_text;
        return;
    }
    case SYN_OBJECT_ACL: {
        auto* acl = static_cast<Object_ACL_T*>(out);
        std::string attr, subject;
        split_two(payload, 4, attr, subject);
        char* text = bytes + sizeof(Object_ACL_T);
        std::memcpy(text, attr.data(), attr.size());
        text[attr.size()] = '\0';
        char* subject_text = text + attr.size() + 1;
        std::memcpy(subject_text, subject.data(), subject.size());
        subject_text[subject.size()] = '\0';
        acl->privileges = get_u32(payload, 0);
        acl->protectedAttrName = text;
        acl->subjectName = subject_text;
        return;
    }
    default:
        std::memcpy(bytes, payload.data(), payload.size());
        bytes[payload.size()] = '\0';
    }
}

// Turns a payload into its stored form. The put syntax must equal the attribute's, except that
// text syntaxes may stand for one another. On an error out is left alone.
int32_t value_to_json(const Context* context, uint32_t put_syntax, uint32_t attr_syntax, const std::string& payload,
                      Json& out) {
    bool both_text = syntax_is_text(put_syntax) && syntax_is_text(attr_syntax);
    if (put_syntax != attr_syntax && !both_text) return ERR_SYNTAX_VIOLATION;
    // The content of a stream lives in a file of its own, so the record keeps just an empty
    // placeholder.
    if (attr_syntax == SYN_STREAM) {
        out = "";
        return 0;
    }
    // Stands before the general text branch so that the name is resolved: an object that does not
    // exist is an error, and the full name is stored instead of the caller's short one.
    if (attr_syntax == SYN_DIST_NAME) {
        std::string stored;
        int32_t rc = resolve_existing(context, payload, stored);
        if (rc != 0) return rc;
        out = stored;
        return 0;
    }
    if (syntax_is_text(attr_syntax)) {
        out = payload;
        return 0;
    }
    switch (attr_syntax) {
    case SYN_INTEGER:
        out = get_u32(payload, 0);
        return 0;
    case SYN_EMAIL_ADDRESS:
        out = Json{{"type", get_u32(payload, 0)}, {"address", payload.size() > 4 ? payload.substr(4) : ""}};
        return 0;
    case SYN_PATH: {
        std::string volume, path, stored;
        split_two(payload, 4, volume, path);
        // The volume must be an existing object; the path on it is stored without a check.
        int32_t rc = resolve_existing(context, volume, stored);
        if (rc != 0) return rc;
        out = Json{{"namespace", get_u32(payload, 0)}, {"volume", stored}, {"path", path}};
        return 0;
    }
    case SYN_OBJECT_ACL: {
        std::string attr, subject, stored;
        split_two(payload, 4, attr, subject);
        // The subject has to exist, while the attribute name is taken as given.
        int32_t rc = resolve_existing(context, subject, stored);
        if (rc != 0) return rc;
        out = Json{{"attribute", attr}, {"subject", stored}, {"privileges", get_u32(payload, 0)}};
        return 0;
    }
    default:
        return ERR_BAD_SYNTAX;
    }
}

// The reverse of value_to_json, with the same byte layouts as value_from_c. Names are rewritten
// for the caller's context, so a payload can differ in length from the one that was stored.
std::string value_from_json(const Context* context, uint32_t attr_syntax, const Json& value) {
    std::string payload;
    if (attr_syntax == SYN_STREAM) return payload;
    if (attr_syntax == SYN_DIST_NAME) return name_for_context(context, value.is_string() ? value.get<std::string>() : "");
    if (syntax_is_text(attr_syntax)) return value.is_string() ? value.get<std::string>() : value.dump();
    switch (attr_syntax) {
    case SYN_INTEGER:
        put_u32(payload, value.is_number() ? value.get<uint32_t>() : 0);
        return payload;
    case SYN_EMAIL_ADDRESS:
        // The default is written 0u so that the value is read as an unsigned number.
        put_u32(payload, value.value("type", 0u));
        payload += value.value("address", "");
        return payload;
    case SYN_PATH: {
        // Formatted before its length is written: the count must be that of the text that follows,
        // not of the stored full name.
        std::string volume = name_for_context(context, value.value("volume", ""));
        put_u32(payload, value.value("namespace", 0u));
        put_u32(payload, static_cast<uint32_t>(volume.size()));
        payload += volume;
        payload += value.value("path", "");
        return payload;
    }
    case SYN_OBJECT_ACL: {
        std::string attr = value.value("attribute", "");
        put_u32(payload, value.value("privileges", 0u));
        put_u32(payload, static_cast<uint32_t>(attr.size()));
        payload += attr;
        payload += name_for_context(context, value.value("subject", ""));
        return payload;
    }
    default:
        return value.is_string() ? value.get<std::string>() : value.dump();
    }
}

// The strictest syntax comes first and the general rule last. Exact strings differ by case, so
// "Abc" and "abc" are two values there but one in the other plain text syntaxes. Values whose JSON
// types do not fit the text rules fall to the plain comparison at the end.
bool value_equal(uint32_t syntax, const Json& a, const Json& b) {
    if (syntax == SYN_CE_STRING) return a == b;
    // Names of objects, and names on a volume, compare as names do.
    if (syntax == SYN_DIST_NAME && a.is_string() && b.is_string())
        return names_equal(a.get<std::string>(), b.get<std::string>());
    if (syntax_is_text(syntax) && a.is_string() && b.is_string())
        return iequals(a.get<std::string>(), b.get<std::string>());
    if (syntax == SYN_EMAIL_ADDRESS)
        return a.value("type", 0u) == b.value("type", 0u) && iequals(a.value("address", ""), b.value("address", ""));
    if (syntax == SYN_PATH)
        return a.value("namespace", 0u) == b.value("namespace", 0u) &&
               names_equal(a.value("volume", ""), b.value("volume", "")) &&
               names_equal(a.value("path", ""), b.value("path", ""));
    if (syntax == SYN_OBJECT_ACL)
        return iequals(a.value("attribute", ""), b.value("attribute", "")) &&
               names_equal(a.value("subject", ""), b.value("subject", "")) &&
               a.value("privileges", 0u) == b.value("privileges", 0u);
    return a == b;
}

// A short text for one value. The JSON type is tried before the syntax, so strings and numbers
// need no syntax at all. A path reads as volume, colon, path; an ACL is reduced to its subject,
// without attribute or privileges.
std::string value_text(uint32_t syntax, const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return std::to_string(value.get<int64_t>());
    if (syntax == SYN_EMAIL_ADDRESS) return value.value("address", "");
    if (syntax == SYN_PATH) return value.value("volume", "") + ":" + value.value("path", "");
    if (syntax == SYN_OBJECT_ACL) return value.value("subject", "");
    return value.dump();
}

}  // namespace nwsim
