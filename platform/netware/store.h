// The network store: the directory named by NWNET, one small JSON file per
// NDS object, bindery object, server and trustee list (layout in README.md,
// "Architecture"). Every change re-reads and writes under the store lock.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/netware/host.h"
#include "platform/netware/names.h"

namespace nwsim {

using Json = nlohmann::json;

// The network directory ("" when NWNET is unset) and whether a network is there.
std::string store_root();
bool store_present();
// A network being made is this process's own until it is whole: its record
// (network.json) is written only by store_finish_making, as the making's
// last step, so that a making cut short leaves remains that every command
// names as damage, never a network that looks whole. Meanwhile this process
// takes the network as present. store_finish_making is true when nothing
// was being made or the record is written.
void store_begin_making(const Json& network);
bool store_finish_making();
// Whether this process is making the network; a making whose beginning was
// undone (journal_roll_back) is cancelled, and the network is then absent.
bool store_making();
void store_cancel_making();
// Full host path of a path relative to the network directory.
std::string store_path(const std::string& relative);
// Reads a record. A record that is not JSON, or whose fields do not have
// their types, or that is no regular file of a record's size, is reported
// on stderr (once per file) and not read: false, with errno EINVAL.
bool store_read_json(const std::string& relative, Json& out);
// Whether a record of the kind its path names has its shape; problem says
// what is wrong when not.
bool store_shape_ok(const std::string& relative, const Json& record, std::string& problem);
// Says once per file, on stderr, that a record is damaged and what is wrong.
void store_report_damaged(const std::string& relative, const std::string& problem);
// Says once per entry, on stderr, that an ID index entry leads to a sound
// record of another ID: index damage, which the caller mends by making the
// index again from the records (the records are the truth). It is not
// counted as damage of the network: once mended, nothing is lost.
void store_report_index_mended(const std::string& relative, const std::string& problem);
// Whether this process has named any store file as damaged.
bool store_damage_named();
// Names as damaged a store file that is there but could not be read, by
// the errno its read gave (host.h, read_record); nothing for ENOENT.
void store_report_unreadable(const std::string& relative, int error);
// What keeps the client from using the network in NWNET ("" when it can):
// unset, or not a network made by nwnet.
std::string store_network_problem();
bool store_write_json(const std::string& relative, const Json& value);
// store_read_json for records read over and over and seldom changed (server
// records): the parsed record is kept and used again while the file's stamp
// is unchanged, so a change by any program is still seen.
bool store_read_json_cached(const std::string& relative, Json& out);
// Drops the records kept by store_read_json_cached.
void store_forget_cached();
// Drops all this process keeps in memory about the store (once changes to
// it were undone), so that what follows sees the store as it is: the block
// of IDs held, which ID indexes were found whole or made again, the records
// kept by store_read_json_cached, the volumes' directory listings and the
// connections (the default server's is taken again from the workstation).
void store_forget_memory();

// The store lock, held from re-reading a record to writing it back.
class StoreLockGuard {
public:
    StoreLockGuard();
    bool held() const { return lock_.held(); }

private:
    nwhost::StoreLock lock_;
};

// File-name form of a name (a name part, a bindery object's or a server's
// name): upper-cased by the network's case table (namecase.h), with every
// character outside ASCII letters, digits and a few safe marks written %XX,
// so that two spellings of one name give one key.
std::string store_key(const std::string& value);
// File-name form of an attribute's name (a stream's value): as store_key,
// but attribute names fold ASCII letters only.
std::string store_attr_key(const std::string& attr);

// NDS objects. The root's record is "nds.json"; an object's record is
// "nds/<ancestors' keys>/<key>.json" and its subordinates live in the
// directory of the same name without ".json".
std::string object_record_path(const Dn& dn);
std::string object_children_dir(const Dn& dn);
std::string object_streams_dir(const Dn& dn);

struct ObjectRecord {
    Dn dn;      // full typed name as stored
    Json json;  // {"dn", "class", "id", "modified", "attributes": {name: [values]}}
};

// Loads the object a resolved name names; types given in the name must
// match the stored ones. 0, ERR_NO_SUCH_ENTRY or ERR_STORE_FAILURE.
int32_t object_load(const Dn& name, ObjectRecord& out);
bool object_save(ObjectRecord& record);
// Loads a record by its path relative to the store (from object_child_paths).
int32_t object_load_path(const std::string& relative, ObjectRecord& out);
// The record paths of the objects directly below, sorted by key.
std::vector<std::string> object_child_paths(const Dn& dn);
// The full keys (upper case) of the objects directly below, sorted: each
// record's, and each folder's of objects below one (whose record, when it
// is missing, object_load_path names as damage).
std::vector<std::string> object_child_keys(const Dn& dn);
// Number of objects directly below.
uint32_t object_child_count(const Dn& dn);

// Object IDs: one counter for NDS and bindery objects, and the index
// "ids/<8 hex digits>" from an ID to the NDS object that carries it
// (object_ids.cpp). 0 and FFFFFFFF are no object's ID (0 is "none";
// FFFFFFFF starts a bindery scan): they are never handed out nor accepted.
bool store_id_usable(uint32_t id);
// An ID as records keep it: 1 to 8 hex digits of a usable ID.
bool store_parse_id(const std::string& text, uint32_t& id);
// A new ID, held by no object; 0 when none can be handed out (counter
// damaged or spent). A counter behind an ID in use is moved past the
// highest ID in use.
uint32_t store_allocate_id();
// Whether the counter reads (or is rightly absent); its damage is named.
bool store_counter_sound();
// Keeps the counter past an ID given from outside (fixtures).
bool store_reserve_id(uint32_t id);
// Drops the block of IDs this process holds (when the network changes).
void store_forget_ids();
// Forgets which ID indexes were found to hold every record: each index is
// checked against the records once per process, and made again from them
// when it does not hold each one (or, while a record cannot be read, the
// call fails).
void store_forget_indexes();
// An object ID as the store writes it: eight upper-case hex digits.
std::string store_id_text(uint32_t id);
// The ID indexes (host paths) found to hold every record in this process.
std::set<std::string>& store_whole_indexes();
// The ID indexes (host paths) made again in this process because an entry
// led to a record of another ID: each is made again so at most once.
std::set<std::string>& store_remade_indexes();
// Puts an index directory built beside it in the place of index, whole:
// what stands there (a link is moved aside, never followed) goes first.
bool store_put_index(const std::string& building, const std::string& index);
bool id_index_set(uint32_t id, const Dn& dn);
// Which record carries each ID (its path), to find two records that carry
// one: which of them the ID is cannot be told, and an index with either
// would hide the other. A record that claims an ID claimed already is
// named as damaged and false is returned.
using IdClaims = std::map<uint32_t, std::string>;
bool store_claim_id(IdClaims& claims, uint32_t id, const std::string& relative);
// Names a record as damaged for carrying an ID another object carries.
void store_report_shared_id(const std::string& relative);
// The NDS object an ID's index entry names, when its record carries that
// ID. An entry whose object was never written (its writer died) is no
// object; one that is no typed full name, or names a record that carries
// another ID, is damaged: named on stderr and followed nowhere.
// 0, ERR_NO_SUCH_ENTRY or ERR_STORE_FAILURE.
int32_t id_index_find(uint32_t id, ObjectRecord& out);
// The ID an object's record carries, when the index leads that ID back to
// the object; a record whose ID the index gives another object is damaged.
// 0, ERR_NO_SUCH_ENTRY (no ID) or ERR_STORE_FAILURE.
int32_t object_id_checked(const ObjectRecord& record, uint32_t& id);

// The workstation record ("workstation.json").
bool workstation_load(Json& out);
bool workstation_save(const Json& value);

}  // namespace nwsim
