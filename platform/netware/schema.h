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
};

struct ClassDef {
    std::string name;                 // "User"
    std::string super_class;          // "" for Top
    bool container = false;           // may hold other objects
    std::string naming_type;          // type of its names: "CN", "OU", "O", "C"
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
// Every attribute and class (built in, then defined), for the dump.
std::vector<AttrDef> schema_defined_attrs();
std::vector<ClassDef> schema_defined_classes();

}  // namespace nwsim
