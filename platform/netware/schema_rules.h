// The schema's rules for objects: which attributes a class allows and needs,
// where it may live, how its names are typed, and the bounds of values.
#pragma once

#include <cstdint>
#include <string>

#include "platform/netware/schema.h"
#include "platform/netware/store.h"

namespace nwsim {

// Whether an object of the class may hold the attribute. 0 or ERR_ILLEGAL_ATTRIBUTE.
int32_t rules_check_allowed(const ClassRules& rules, const AttrDef& attr);
// A stored value against the attribute's size bounds and, for names of
// volumes and host servers, the class of the object named.
// 0 or ERR_SYNTAX_VIOLATION.
int32_t rules_check_value(const AttrDef& attr, const Json& stored);
// A new object of a class under a parent of parent_class: the class may be
// instantiated there. 0, ERR_NOT_EFFECTIVE_CLASS or ERR_ILLEGAL_CONTAINMENT.
int32_t rules_check_placement(const ClassDef& cls, const ClassRules& rules, const std::string& parent_class);
// The naming attribute of a new object's leaf: a typed leaf must be typed
// with one of the class's naming attributes; a typeless one gets CN where
// the class allows it, else the class's first naming attribute. The value
// keeps the naming attribute's size bound. 0 or ERR_ILLEGAL_DS_NAME.
int32_t rules_name_leaf(const ClassRules& rules, DnPart& leaf);
// Every mandatory attribute present (the leaf's naming attribute counts as present).
// 0 or ERR_MISSING_MANDATORY.
int32_t rules_check_mandatory(const ClassRules& rules, const DnPart& leaf, const Json& attributes);

}  // namespace nwsim
