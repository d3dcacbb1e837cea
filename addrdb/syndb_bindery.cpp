// MAIL_OPTIONS read through the NetWare bindery calls, then walked.
#include "addrdb/syndb_bindery.h"

#include <cstdlib>
#include <cstring>

NWCONN_HANDLE syndb_connection = 0;
char syndb_server_name[NW_MAX_SERVER_NAME_LEN] = {};

namespace {

const char kProperty[] = "MAIL_OPTIONS";  // the transport's property name

}  // namespace

uint8_t* syndb_read_mail_options(MailOptionsInfo* info, const char* user) {
    nuint32 iteration = 0xFFFFFFFF;
    char property[NW_MAX_PROPERTY_NAME_LEN] = {};
    nuint8 flags = 0, security = 0, value_available = 0, more = 0;
    if (NWScanProperty(syndb_connection, user, OT_USER, kProperty, &iteration, property, &flags, &security,
                       &value_available, &more) != 0 ||
        !value_available)
        return nullptr;
    info->security = security;
    auto* block = static_cast<uint8_t*>(std::calloc(1, MAIL_OPTIONS_BLOCK_SIZE));
    if (!block) return nullptr;
    nuint8 more_segments = value_available;
    for (int segment = 1; more_segments && segment <= MAIL_OPTIONS_MAX_SEGMENTS; ++segment) {
        nuint8 segment_flags = 0;
        uint8_t* at = block + static_cast<std::size_t>(segment - 1) * MAIL_OPTIONS_SEGMENT_SIZE;
        if (NWReadPropertyValue(syndb_connection, user, OT_USER, kProperty, static_cast<nuint8>(segment), at,
                                &more_segments, &segment_flags) != 0)
            break;  // what was read so far is all there is
    }
    return block;
}

void syndb_parse_mail_options(const char* user, MailOptionsInfo* info) {
    std::memset(info, 0, sizeof *info);
    uint8_t* block = syndb_read_mail_options(info, user);
    if (!block) return;
    // The items are walked over the whole block: an item running past the
    // value's last segment reads the zero bytes after it, so its text ends
    // there; only one running past the block is outside the format.
    syndb_walk_mail_options(block, MAIL_OPTIONS_BLOCK_SIZE, info);
    std::free(block);
}
