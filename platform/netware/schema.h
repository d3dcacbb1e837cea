// The NDS schema of the simulated tree: the attributes and classes built in,
// and those defined with NWDSDefineAttr / NWDSDefineClass (kept in the
// store's "schema.json").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nwsim {

struct AttrDef {
    std::string name;       // as defined ("Home Directory")
    uint32_t syntax = 0;    // SYN_*
    bool single_valued = false;
    bool sized = false;     // values keep lower..upper (text length, or number)
    uint32_t lower = 0;
    uint32_t upper = 0;
};

struct ClassDef {
    std::string name;                     // "User"
    std::string super_class;              // "" for Top
    bool container = false;               // may hold other objects
    bool effective = true;                // objects of it may be made
    std::vector<std::string> containment; // classes it may live under ([Root] is "Tree Root")
    std::vector<std::string> naming;      // attributes its names may be typed with
    std::vector<std::string> mandatory;
    std::vector<std::string> optional;
};

// Looks an attribute up without regard to case; false when unknown.
bool schema_find_attr(const std::string& name, AttrDef& out);
bool schema_find_class(const std::string& name, ClassDef& out);
// The class and its super classes, the class first, "Top" last.
std::vector<std::string> schema_class_chain(const std::string& name);
// Adds a definition to the store's schema; returns 0 or an NDS error.
int32_t schema_define_attr(const AttrDef& def);
int32_t schema_define_class(const ClassDef& def);
// True for the syntaxes whose values are texts.
bool syntax_is_text(uint32_t syntax);
// Every attribute and class defined in the store, for the dump (none when
// schema.json is damaged).
std::vector<AttrDef> schema_defined_attrs();
std::vector<ClassDef> schema_defined_classes();

// What a class allows, with everything it inherits.
struct ClassRules {
    std::vector<std::string> containment;  // the nearest class's list that has one
    std::vector<std::string> naming;       // likewise
    std::vector<std::string> mandatory;    // of every class of the chain
    std::vector<std::string> optional;
};
ClassRules schema_class_rules(const ClassDef& def);
bool schema_rules_list_has(const std::vector<std::string>& list, const std::string& name);

}  // namespace nwsim
