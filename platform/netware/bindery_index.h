// The index of a server's bindery by object ID, so that a lookup by ID, a
// check that an ID is free and each step of a scan in ID order cost what one
// object costs, however large the bindery. Entries live in
// "bindery/<server>/ids/<ID's top 4 hex digits>/<next 2>/<8 hex digits>",
// each holding the object's record path below the server's directory
// ("0001/JOE.json"); no directory holds more than 256 entries. An entry
// whose record is missing is left over from a writer that died (it writes
// the entry first) and is passed over; one that is no such path, or whose
// record carries another ID, is damaged.
#pragma once

#include <cstdint>
#include <string>

namespace nwsim {

// Makes the index of a server's bindery again from its records when it does
// not hold each of them (missing, a file or a link in its place, entries
// missing), once per process and index; takes the store lock to make it.
// False when it cannot be made: a record that cannot be read (named on
// stderr) would be left out of it.
bool bindery_index_ready(const std::string& server);
// Makes the index of a server's bindery again from its records, under the
// store lock, once per process and index: an entry that leads to a sound
// record of another ID is index damage (entries swapped or copied). False
// when it was made again already in this process or cannot be made.
bool bindery_index_remake(const std::string& server);
// Adds an entry (under the store lock, before the record is written).
bool bindery_index_set(const std::string& server, uint32_t id, const std::string& record_path);
enum class IndexEntry { Found, Missing, Damaged };
// The record path (relative to the store) an entry names. An entry that
// cannot be read or is no record path of the server is named on stderr as
// damaged.
IndexEntry bindery_index_get(const std::string& server, uint32_t id, std::string& record_path);
// The entry's path relative to the store, to name it.
std::string bindery_index_entry(const std::string& server, uint32_t id);
// Whether the index of any server has an entry for an ID of [from, to)
// (all servers take their IDs from the one counter; to - from at most 256),
// and the highest ID there (0: none). A server's index is made first where
// it is missing; when one cannot be made (a damaged record), IDs are not
// known to be free and any_in says true.
bool bindery_index_any_in(uint32_t from, uint32_t to);
uint32_t bindery_index_highest();
// The lowest ID in the index from `lowest` on; false when there is none.
bool bindery_index_next(const std::string& server, uint64_t lowest, uint32_t& id);

}  // namespace nwsim
