// NWDSModifyObject and NWDSAddObject: changes applied to one object record
// under the store lock, all of them or none.
#include <cstdio>
#include <filesystem>

#include "platform/netware/internal.h"
#include "platform/netware/schema.h"
#include "platform/netware/schema_rules.h"

using namespace nwsim;

namespace {

// Applies a caller's request buffer to one stored object, either an existing one or one being
// created. The buffer is first read into a list of changes, each with its values, and the list is
// then applied to a JSON copy of the attributes under the rules of the object's class. The record
// is saved only after each change and the mandatory attributes have passed, so a refused request
// leaves the stored object as it was. Both entry points hold the store lock from the first load to
// the save.
struct PutValue {
    uint32_t syntax = 0;
    std::string payload;
};

// One change as the request gives it: the verb, the attribute name in the caller's spelling, and
// the values in the order they were packed.
struct Change {
    uint32_t type = 0;
    std::string attr;
    std::vector<PutValue> values;
};

// Reads a DSV_MODIFY_ENTRY ('C' then 'V'...) or DSV_ADD_ENTRY ('N' then 'V'...) request.
bool parse_changes(const Buf_T* buf, std::vector<Change>& out) {
    size_t pos = 0;
    uint8_t tag = 0;
    // Running out of bytes where a tag would start is the normal end; running out inside an entry
    // is an error.
    while (buf_get_u8(buf, pos, tag)) {
        if (tag == 'C' || tag == 'N') {
            Change change;
            if (tag == 'C' && !buf_get_u32(buf, pos, change.type)) return false;
            // An 'N' entry carries no verb of its own, so it is given the one that lets
            // apply_changes treat both kinds of request alike.
            if (tag == 'N') change.type = DS_ADD_ATTRIBUTE;
            if (!buf_get_text(buf, pos, change.attr)) return false;
            out.push_back(change);
        } else if (tag == 'V') {
            PutValue value;
            // A value belongs to the change read last, so one that comes before any change is
            // refused.
            if (out.empty() || !buf_get_u32(buf, pos, value.syntax) || !buf_get_text(buf, pos, value.payload))
                return false;
            out.back().values.push_back(value);
        } else {
            return false;
        }
    }
    return true;
}

bool contains_value(uint32_t syntax, const Json& list, const Json& value) {
    for (const auto& v : list)
        if (value_equal(syntax, v, value)) return true;
    return false;
}

// Applies the changes to the attributes of an object of a class named by
// leaf; streams_removed collects stream attributes removed.
int32_t apply_changes(const Context* context, const ClassRules& rules, const DnPart& leaf, Json& attributes,
                      const std::vector<Change>& changes, std::vector<std::string>& streams_removed) {
    for (const Change& change : changes) {
        AttrDef def;
        if (!schema_find_attr(change.attr, def)) return ERR_NO_SUCH_ATTRIBUTE;
        // The class of an object is fixed when it is made. NWDSAddObject takes this attribute out
        // of its list before calling here.
        if (iequals(def.name, "Object Class")) return ERR_ILLEGAL_ATTRIBUTE;
        bool adding = change.type == DS_ADD_ATTRIBUTE || change.type == DS_ADD_VALUE;
        // Only additions are held to what the class allows, so an attribute the class does not
        // allow can still be removed.
        if (adding) {
            int32_t rc = rules_check_allowed(rules, def);
            if (rc != 0) return rc;
        }
        if (change.type == DS_REMOVE_ATTRIBUTE && iequals(def.name, leaf.type)) return ERR_CANT_REMOVE_NAMING_VALUE;
        // The record may hold the attribute in another case than the schema does. Using the key
        // already there keeps one attribute from being stored twice.
        std::string key = def.name;
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            if (iequals(it.key(), def.name)) key = it.key();
        bool present = attributes.contains(key) && attributes[key].is_array() && !attributes[key].empty();
        switch (change.type) {
        case DS_ADD_ATTRIBUTE:
        case DS_ADD_VALUE:
            if (!attributes.contains(key) || !attributes[key].is_array()) attributes[key] = Json::array();
            // Each value is stored before the next is checked, so a value repeated within one
            // request is caught as well. On a single-valued attribute, repeating the value it
            // holds reports a duplicate, and a different value reports the single-value error.
            for (const PutValue& put : change.values) {
                Json stored;
                int32_t rc = value_to_json(context, put.syntax, def.syntax, put.payload, stored);
                if (rc != 0) return rc;
                rc = rules_check_value(def, stored);
                if (rc != 0) return rc;
                if (contains_value(def.syntax, attributes[key], stored)) return ERR_DUPLICATE_VALUE;
                if (def.single_valued && !attributes[key].empty()) return ERR_SINGLE_VALUED_ATTRIBUTE;
                attributes[key].push_back(stored);
            }
            // A stream attribute added without a value gets an empty string as its entry;
            // otherwise the sweep at the end would erase it as having no values.
            if (def.syntax == SYN_STREAM && attributes[key].empty()) attributes[key].push_back("");
            break;
        case DS_REMOVE_ATTRIBUTE:
            if (!present) return ERR_NO_SUCH_ATTRIBUTE;
            attributes.erase(key);
            // Only the name is noted here, because a later change in the list may still fail and
            // the stream's file must then remain.
            if (def.syntax == SYN_STREAM) streams_removed.push_back(def.name);
            break;
        case DS_REMOVE_VALUE:
            if (!present) return ERR_NO_SUCH_ATTRIBUTE;
            for (const PutValue& put : change.values) {
                Json stored;
                int32_t rc = value_to_json(context, put.syntax, def.syntax, put.payload, stored);
                if (rc != 0) return rc;
                bool found = false;
                Json& list = attributes[key];
                for (size_t i = 0; i < list.size(); ++i)
                    if (value_equal(def.syntax, list[i], stored)) {
                        list.erase(i);
                        found = true;
                        break;
                    }
                if (!found) return ERR_NO_SUCH_VALUE;
            }
            break;
        default:
            return ERR_BAD_VERB;
        }
    }
    // Removing the last value leaves an empty array. Dropping it makes the attribute absent, which
    // is what the mandatory check and later reads go by. The erase returns the next position, so
    // the iterator advances only in the other branch.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it.value().is_array() && it.value().empty())
            it = attributes.erase(it);
        else
            ++it;
    }
    return 0;
}

std::string stream_file(const Dn& dn, const std::string& attr) {
    return store_path(object_streams_dir(dn) + "/" + store_attr_key(attr));
}

}  // namespace

NWDSCCODE NWDSModifyObject(NWDSContextHandle handle, const char* objectName, pnint32 iterationHandle,
                           nbool8 moreIterations, pBuf_T changes) {
    (void)moreIterations;
    int64_t forced = 0;
    Context* context = context_get(handle);
    Dn dn;
    int32_t resolved = context_resolve(context, objectName, dn);
    // The name is resolved before this so that a forced fault can be matched by the name as given
    // or as resolved. A failure to resolve is reported only after the argument checks.
    if (fault_hit("NWDSModifyObject", forced, {objectName ? objectName : "", resolved == 0 ? dn_format(dn, true) : ""}))
        return static_cast<NWDSCCODE>(forced);
    if (!context) return ERR_BAD_CONTEXT;
    if (!changes) return ERR_BUFFER_EMPTY;
    if (changes->is_reply || changes->operation != DSV_MODIFY_ENTRY) return ERR_BAD_VERB;
    if (iterationHandle) *iterationHandle = -1;
    if (resolved != 0) return resolved;
    std::vector<Change> list;
    if (!parse_changes(changes, list)) return ERR_BAD_VERB;
    // Taken before the load, so that no other holder of the lock can change the record between
    // reading and saving it.
    StoreLockGuard lock;
    if (!lock.held()) return ERR_STORE_FAILURE;
    ObjectRecord record;
    int32_t rc = object_load(dn, record);
    if (rc != 0) return rc;
    ClassDef class_def;
    if (!schema_find_class(record.json.value("class", "Top"), class_def)) return ERR_NO_SUCH_CLASS;
    ClassRules rules = schema_class_rules(class_def);
    DnPart leaf = record.dn.empty() ? DnPart{} : record.dn.front();
    // A copy is changed, and the original stays in the record for the comparison of mandatory
    // attributes below.
    Json attributes = record.json["attributes"];
    std::vector<std::string> streams_removed;
    rc = apply_changes(context, rules, leaf, attributes, list, streams_removed);
    if (rc != 0) return rc;
    // A mandatory attribute the object has may not go (objects made before
    // a rule was kept are not refused other changes for lacking one).
    if (rules_check_mandatory(rules, leaf, attributes) != 0 &&
        rules_check_mandatory(rules, leaf, record.json["attributes"]) == 0)
        return ERR_MISSING_MANDATORY;
    record.json["attributes"] = attributes;
    if (!object_save(record)) return ERR_STORE_FAILURE;
    // The files go only after the save has succeeded; a failed save leaves the record and its
    // streams together.
    for (const auto& attr : streams_removed) std::remove(stream_file(record.dn, attr).c_str());
    return 0;
}

NWDSCCODE NWDSAddObject(NWDSContextHandle handle, const char* objectName, pnint32 iterationHandle,
                        nbool8 moreIterations, pBuf_T objectInfo) {
    (void)moreIterations;
    int64_t forced = 0;
    Context* context = context_get(handle);
    Dn dn;
    int32_t resolved = context_resolve(context, objectName, dn);
    if (fault_hit("NWDSAddObject", forced, {objectName ? objectName : "", resolved == 0 ? dn_format(dn, true) : ""}))
        return static_cast<NWDSCCODE>(forced);
    if (!context) return ERR_BAD_CONTEXT;
    if (!objectInfo) return ERR_BUFFER_EMPTY;
    if (objectInfo->is_reply || objectInfo->operation != DSV_ADD_ENTRY) return ERR_BAD_VERB;
    if (iterationHandle) *iterationHandle = -1;
    if (resolved != 0) return resolved;
    // An empty name is the root, which has no parent to be added under; this check also makes the
    // leaf and parent split below valid.
    if (dn.empty()) return ERR_ENTRY_ALREADY_EXISTS;
    std::vector<Change> list;
    if (!parse_changes(objectInfo, list)) return ERR_BAD_VERB;

    // The class comes from "Object Class"; the other attributes are its values.
    std::string class_name;
    std::vector<Change> values;
    for (const Change& change : list) {
        if (iequals(change.attr, "Object Class")) {
            // The first value found names the class; further values are ignored.
            if (!change.values.empty() && class_name.empty()) class_name = change.values.front().payload;
        } else {
            values.push_back(change);
        }
    }
    if (class_name.empty()) return ERR_MISSING_MANDATORY;
    ClassDef class_def;
    if (!schema_find_class(class_name, class_def)) return ERR_NO_SUCH_CLASS;
    ClassRules rules = schema_class_rules(class_def);

    StoreLockGuard lock;
    if (!lock.held()) return ERR_STORE_FAILURE;
    Dn parent_name(dn.begin() + 1, dn.end());
    ObjectRecord parent;
    int32_t rc = object_load(parent_name, parent);
    if (rc != 0) return rc;
    rc = rules_check_placement(class_def, rules, parent.json.value("class", "Top"));
    if (rc != 0) return rc;
    if (nwhost::record_exists(store_path(object_record_path(dn)))) return ERR_ENTRY_ALREADY_EXISTS;

    ObjectRecord record;
    DnPart leaf = dn[0];
    rc = rules_name_leaf(rules, leaf);
    if (rc != 0) return rc;
    record.dn.push_back(leaf);
    // The parent's part of the name comes from its loaded record, not from the caller's text, so
    // the new object takes on the spelling and types held there.
    record.dn.insert(record.dn.end(), parent.dn.begin(), parent.dn.end());
    if (dn_format(record.dn, false).size() + 1 > MAX_DN_CHARS) return ERR_INVALID_OBJECT_NAME;
    record.json = Json::object();
    record.json["class"] = class_def.name;
    Json attributes = Json::object();
    // An object being created has no stream files to delete, so this list is not looked at
    // afterwards.
    std::vector<std::string> unused;
    rc = apply_changes(context, rules, leaf, attributes, values, unused);
    if (rc != 0) return rc;
    rc = rules_check_mandatory(rules, leaf, attributes);
    if (rc != 0) return rc;
    record.json["attributes"] = attributes;
    // Allocated after the checks on the request, so that a refused one does not use up an ID. Zero
    // means that none could be had.
    uint32_t id = store_allocate_id();
    if (id == 0) return ERR_STORE_FAILURE;
    char hex[16];
    // Stored as eight hex digits with leading zeros: 0x1A2B becomes "00001A2B".
    std::snprintf(hex, sizeof hex, "%08X", id);
    record.json["id"] = hex;
    // The index first: an index entry without its object reads as a missing object.
    if (!id_index_set(id, record.dn) || !object_save(record)) return ERR_STORE_FAILURE;
    return 0;
}
