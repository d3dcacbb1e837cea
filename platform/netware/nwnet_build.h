// Building networks for the nwnet tool: the empty network, servers and
// volumes, NDS objects and values, bindery objects, files and trustees.
// Each call returns "" on success or a message saying what failed.
#pragma once

#include <string>
#include <vector>

#include "platform/netware/nwclient.h"
#include "platform/netware/store.h"

namespace nwnet {

// Creates the network directory's base (network.json, [Root], workstation)
// unless a network is there already.
std::string build_base(const std::string& tree);
// A context at [Root] with typeless names, for the other calls.
NWDSContextHandle build_context();

// A server with its volumes (SYS always); container: where its NDS objects
// go (NCP Server NAME, Volume NAME_VOLUME), "" for a bindery-only server.
std::string build_server(NWDSContextHandle ctx, const std::string& name, const std::string& container,
                         const std::vector<std::string>& volumes);
// An NDS object of a class with attribute values given as texts. key: the
// key the line wrote the value with ("full=", "Title="), named when the
// value does not fit its attribute; "" for a value the line derived, whose
// refusal the directory's own message tells.
struct AttrText {
    std::string attr;
    std::string value;
    std::string key = "";
};
std::string build_object(NWDSContextHandle ctx, const std::string& name, const std::string& cls,
                         const std::vector<AttrText>& values);
// Adds values to an existing object.
std::string build_values(NWDSContextHandle ctx, const std::string& name, const std::vector<AttrText>& values);
// The value text for a "Home Directory" of SERVER/VOLUME:PATH ("VOLUME_OBJECT:PATH").
std::string build_home_value(const std::string& netware_path, std::string& error);
std::string build_acl(NWDSContextHandle ctx, const std::string& object, const std::string& attr,
                      const std::string& subject, uint32_t privileges);
std::string build_stream(NWDSContextHandle ctx, const std::string& object, const std::string& attr,
                         const std::string& text);
// Directories and files on volumes (SERVER/VOLUME:PATH).
std::string build_dir(const std::string& netware_path);
std::string build_file(const std::string& netware_path, const std::string& content);
// A trustee (NDS name, or a bindery object name on the path's server) with a rights mask.
std::string build_trustee(NWDSContextHandle ctx, const std::string& netware_path, const std::string& trustee,
                          uint16_t rights);
// Bindery objects and properties; type is the host-order type (1 user, 3 queue).
std::string build_bindery_object(NWDSContextHandle ctx, const std::string& server, const std::string& name,
                                 uint16_t type, uint32_t id, const std::string& nds_name, uint32_t* id_out);
// Gives an NDS object the ID to in place of from, carrying the trustees
// kept by from; refused while another object holds to, or while a bindery
// object is the NDS object under from (nwnet_ids.cpp).
std::string build_move_nds_id(nwsim::ObjectRecord& record, const std::string& name, uint32_t from, uint32_t to);
std::string build_bindery_item(const std::string& server, uint16_t type, const std::string& name,
                               const std::string& property, const std::string& bytes, uint8_t security);
std::string build_bindery_set(const std::string& server, uint16_t type, const std::string& name,
                              const std::string& property, uint8_t security);
std::string build_bindery_member(const std::string& server, uint16_t type, const std::string& name,
                                 const std::string& property, uint16_t member_type, const std::string& member);
// The MAIL_OPTIONS value of a user with a synonym: items 1 (name), 3 and 4 (the synonym).
std::string build_mail_options(const std::string& user, const std::string& synonym);
// The longest synonym a MAIL_OPTIONS item holds: its one-byte length
// counts the item's two head bytes. (The database builders take the first
// 59 characters of a longer one, as they do of any item.)
constexpr size_t kSynonymMax = 253;
// The most bytes a bindery property value holds: 255 segments of 128.
constexpr size_t kPropertyValueMax = 255 * NW_SEGMENT_SIZE;
// The most members a set property holds: 255 segments of 32 IDs.
constexpr size_t kSetMembersMax = 255 * NW_SEGMENT_SIZE / 4;
// The refusal of a value longer than its place holds: "KEY: at most N UNITS".
std::string too_long(const std::string& key, size_t limit, const char* units = "characters");
// Workstation settings; empty arguments leave a setting as it is.
std::string build_workstation(const std::string& context, const std::string& user, const std::string& server);
std::string build_drive(char letter, const std::string& target);
std::string build_access(const std::string& server, uint8_t level);
std::string build_schema_attr(NWDSContextHandle ctx, const std::string& name, uint32_t syntax, bool single);

}  // namespace nwnet
