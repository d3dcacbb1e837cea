// The bindery of each server: objects with IDs and types, item properties
// in 128-byte segments and set properties of object IDs. Records live in
// "bindery/<server>/<type, 4 hex digits>/<name>.json"; IDs are kept in host
// order and handed out high byte first by the calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/netware/store.h"

namespace nwsim {

struct BinderyObject {
    std::string name;        // upper case
    uint16_t type = 0;       // host order: 1 user, 2 group, 3 print queue, 4 file server
    uint32_t id = 0;         // host order
    std::string path;        // record path in the store
};

// Creates an object (id 0: a new ID); nds: the NDS object it is, or empty.
// 0, NWE_OBJECT_ALREADY_EXISTS or NWE_FAILURE.
uint16_t bindery_create(const std::string& server, const std::string& name, uint16_t type, uint32_t id,
                        const Dn* nds, uint32_t* id_out);
// The checks of bindery_create, without writing anything: whether the
// object could be made (id 0: the ID is not checked). The same codes.
uint16_t bindery_check_create(const std::string& server, const std::string& name, uint16_t type, uint32_t id,
                              const Dn* nds);
// Sets an item property (created when missing) to bytes.
uint16_t bindery_set_item(const std::string& server, const std::string& name, uint16_t type,
                          const std::string& property, const std::string& bytes, uint8_t security);
// Creates an empty set property.
uint16_t bindery_create_set(const std::string& server, const std::string& name, uint16_t type,
                            const std::string& property, uint8_t security);
// Adds a member to a set property (no access check).
uint16_t bindery_add_member(const std::string& server, const std::string& name, uint16_t type,
                            const std::string& property, const std::string& member, uint16_t member_type);
// How many members a set property holds; 0 when the object, the property
// or its record cannot be read, or it is no set.
size_t bindery_set_size(const std::string& server, const std::string& name, uint16_t type,
                        const std::string& property);
// Every object of a server, by ID.
std::vector<BinderyObject> bindery_objects(const std::string& server);
// The same for the bindery in a server's directory ("bindery/<key>");
// complete is false when a record or directory there could not be read
// (damaged, named on stderr).
std::vector<BinderyObject> bindery_objects_in(const std::string& server_dir, bool& complete);
// How many object records that bindery holds, from their names alone;
// listed is false when a directory of it could not be listed.
size_t bindery_record_count_in(const std::string& server_dir, bool& listed);
bool bindery_find_id(const std::string& server, uint32_t id, BinderyObject& out);
// ID of the logged-in user in a server's bindery (or of the NDS user).
uint32_t bindery_login_id(const std::string& server);
// Host-order type of a call's type argument, and back.
uint16_t bindery_type_from_call(uint16_t call_type);

}  // namespace nwsim
