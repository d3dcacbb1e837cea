// NDS distinguished names: parsing typed and typeless forms, resolving a
// name against a name context, and formatting names for a context.
#pragma once

#include <string>
#include <vector>

#include "platform/netware/namecase.h"

namespace nwsim {

// One part of a name: CN=JOE has type "CN" and value "JOE"; a typeless
// part has an empty type.
struct DnPart {
    std::string type;
    std::string value;
};

// A full name, leaf first (JOE, SALES, ACME). Empty is [Root].
using Dn = std::vector<DnPart>;

// Parses a full name (a name context or a stored name): "[Root]" or parts
// separated by '.'. False when it does not parse.
bool dn_parse_full(const std::string& text, Dn& out);

// Resolves a name given to a call against the name context (see nwsim.h
// for the rules). False when the name does not parse or climbs above [Root].
bool dn_resolve(const std::string& name, const Dn& name_context, Dn& out);

// "CN=JOE.OU=SALES.O=ACME", or "JOE.SALES.ACME" when typeless; "[Root]" for the root.
std::string dn_format(const Dn& dn, bool typeless);

// The name as handed out in a context: full when the name context is the
// root, relative when below the name context, else full with a leading '.'.
std::string dn_for_context(const Dn& dn, const Dn& name_context, bool typeless);

// True when a ends with b (each part compared as dn_part_matches does).
bool dn_is_below_or_same(const Dn& a, const Dn& b);

// Whether two parts name one object: their values compared as names in the
// network compare (namecase.h), their types without regard to case where
// both are given.
bool dn_part_matches(const DnPart& given, const DnPart& stored);

// ASCII upper-case copy and comparison: for the schema's words (attribute
// and class names, attribute types) and keywords, not for names of objects
// (namecase.h).
std::string upper(const std::string& text);
bool iequals(const std::string& a, const std::string& b);

}  // namespace nwsim
