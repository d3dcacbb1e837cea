// NWDSDefineAttr and the class definition calls.
#include <cstring>

#include "platform/netware/internal.h"
#include "platform/netware/schema.h"

using namespace nwsim;

// Carries out the calls that add attributes and classes to the schema. Each first lets fault_hit
// force a result, then checks the context and its arguments. An attribute goes from its info
// struct straight to schema_define_attr. A class is built up in a buffer set up for
// DSV_DEFINE_CLASS: NWDSBeginClassItem opens a list, NWDSPutClassItem adds names to it, and
// NWDSDefineClass reads the lists back by position, checks them and stores the class.
NWDSCCODE NWDSDefineAttr(NWDSContextHandle context, const char* attrName, pAttr_Info_T attrDef) {
    int64_t forced = 0;
    if (fault_hit("NWDSDefineAttr", forced, {attrName ? attrName : ""})) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!attrName || !attrDef || !*attrName || std::strlen(attrName) > MAX_SCHEMA_NAME_CHARS)
        return ERR_INVALID_OBJECT_NAME;
    AttrDef def;
    def.name = attrName;
    def.syntax = attrDef->attrSyntaxID;
    def.single_valued = (attrDef->attrFlags & DS_SINGLE_VALUED_ATTR) != 0;
    def.sized = (attrDef->attrFlags & DS_SIZED_ATTR) != 0;
    // Bounds are copied only for a sized attribute; otherwise they stay 0, whatever the caller's
    // struct holds.
    if (def.sized) {
        def.lower = attrDef->attrLower;
        def.upper = attrDef->attrUpper;
    }
    if (def.syntax == 0 || def.syntax > 27) return ERR_BAD_SYNTAX;
    if (def.sized && def.lower > def.upper) return ERR_SYNTAX_VIOLATION;
    return schema_define_attr(def);
}

NWDSCCODE NWDSBeginClassItem(NWDSContextHandle context, pBuf_T buf) {
    int64_t forced = 0;
    if (fault_hit("NWDSBeginClassItem", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf) return ERR_BUFFER_EMPTY;
    if (buf->is_reply || buf->operation != DSV_DEFINE_CLASS) return ERR_BAD_VERB;
    // The tag alone opens a list, so an empty list still needs its own call to keep later ones in
    // position: mandatory attributes belong after the fourth.
    return buf_put_u8(buf, 'B') ? 0 : ERR_BUFFER_FULL;
}

NWDSCCODE NWDSPutClassItem(NWDSContextHandle context, pBuf_T buf, const char* itemName) {
    int64_t forced = 0;
    if (fault_hit("NWDSPutClassItem", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf || !itemName) return ERR_BUFFER_EMPTY;
    if (buf->is_reply || buf->operation != DSV_DEFINE_CLASS) return ERR_BAD_VERB;
    size_t start = buf->used;
    if (!buf_put_u8(buf, 'I') || !buf_put_text(buf, itemName)) {
        // Takes back a tag whose text did not fit; left behind, it would make NWDSDefineClass read
        // an item that is not there.
        buf->used = start;
        return ERR_BUFFER_FULL;
    }
    return 0;
}

NWDSCCODE NWDSDefineClass(NWDSContextHandle context, const char* className, pClass_Info_T classInfo, pBuf_T classItems) {
    int64_t forced = 0;
    if (fault_hit("NWDSDefineClass", forced, {className ? className : ""})) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!className || !*className || std::strlen(className) > MAX_SCHEMA_NAME_CHARS) return ERR_INVALID_OBJECT_NAME;
    if (!classItems || classItems->is_reply || classItems->operation != DSV_DEFINE_CLASS) return ERR_BAD_VERB;
    // Item lists in order: super classes, containment, naming, mandatory, optional.
    std::vector<std::vector<std::string>> lists;
    size_t pos = 0;
    uint8_t tag = 0;
    while (buf_get_u8(classItems, pos, tag)) {
        if (tag == 'B') {
            lists.emplace_back();
        } else if (tag == 'I') {
            std::string item;
            // An item ahead of the first 'B' has no list to go into.
            if (lists.empty() || !buf_get_text(classItems, pos, item)) return ERR_BAD_VERB;
            lists.back().push_back(item);
        } else {
            return ERR_BAD_VERB;
        }
    }
    ClassDef def;
    def.name = className;
    // Lists left off the end count as empty.
    auto list_at = [&lists](size_t index) {
        return index < lists.size() ? lists[index] : std::vector<std::string>{};
    };
    // Only the first name in the first list is used as super class.
    def.super_class = !lists.empty() && !lists[0].empty() ? lists[0][0] : "Top";
    def.containment = list_at(1);
    def.naming = list_at(2);
    def.mandatory = list_at(3);
    def.optional = list_at(4);
    // Without classInfo the class is neither container nor effective.
    def.container = classInfo && (classInfo->classFlags & DS_CONTAINER_CLASS);
    def.effective = classInfo && (classInfo->classFlags & DS_EFFECTIVE_CLASS);
    ClassDef super;
    if (!schema_find_class(def.super_class, super)) return ERR_NO_SUCH_CLASS;
    for (const auto& container : def.containment) {
        ClassDef known;
        if (!schema_find_class(container, known)) return ERR_NO_SUCH_CLASS;
    }
    // Lists 0 and 1 hold class names, so attribute lookups begin at 2.
    for (size_t list = 2; list < lists.size(); ++list)
        for (const auto& attr : lists[list]) {
            AttrDef known;
            if (!schema_find_attr(attr, known)) return ERR_NO_SUCH_ATTRIBUTE;
        }
    // A name is typed with one of the attributes the class allows.
    ClassRules rules = schema_class_rules(def);
    // The rules include inherited attributes, so a class under Person may be named by CN without
    // listing it.
    for (const auto& attr : def.naming)
        if (!schema_rules_list_has(rules.mandatory, attr) && !schema_rules_list_has(rules.optional, attr))
            return ERR_BAD_NAMING_ATTRIBUTES;
    return schema_define_class(def);
}
