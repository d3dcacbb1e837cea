// Stream attributes: each value is a plain file under "streams/", so the
// handle NWDSOpenStream gives is a real file handle. A write goes to a
// temporary file that _lclose renames over the value, so readers see the
// old or the new text, never a half-written one.
#include <cerrno>
#include <cstdio>
#include <map>

#include "platform/netware/dead_temps.h"
#include "platform/netware/internal.h"
#include "platform/netware/schema.h"
#include "platform/netware/schema_rules.h"

using namespace nwsim;

namespace {

struct PendingWrite {
    std::string temp;
    std::string target;
};

std::map<int, PendingWrite>& pending() {
    static std::map<int, PendingWrite> table;
    return table;
}
int temp_counter = 0;

}  // namespace

NWDSCCODE NWDSOpenStream(NWDSContextHandle handle, const char* objectName, const char* attrName, nflag32 flags,
                         NWFILE_HANDLE* fileHandle) {
    int64_t forced = 0;
    Context* context = context_get(handle);
    Dn dn;
    int32_t resolved = context_resolve(context, objectName, dn);
    if (fault_hit("NWDSOpenStream", forced, {objectName ? objectName : "", resolved == 0 ? dn_format(dn, true) : ""}))
        return static_cast<NWDSCCODE>(forced);
    if (!context) return ERR_BAD_CONTEXT;
    if (!fileHandle || !attrName) return ERR_BUFFER_EMPTY;
    if (resolved != 0) return resolved;
    bool write = (flags & DS_WRITE_STREAM) != 0;
    if (!write && !(flags & DS_READ_STREAM)) return ERR_BAD_VERB;
    AttrDef def;
    if (!schema_find_attr(attrName, def)) return ERR_NO_SUCH_ATTRIBUTE;
    if (def.syntax != SYN_STREAM) return ERR_ILLEGAL_ATTRIBUTE;

    StoreLockGuard lock;
    if (!lock.held()) return ERR_STORE_FAILURE;
    ObjectRecord record;
    int32_t rc = object_load(dn, record);
    if (rc != 0) return rc;
    std::string key = record_attr_key(record, def.name);
    std::string value_file = object_streams_dir(record.dn) + "/" + store_attr_key(def.name);
    std::string target = store_path(value_file);
    if (key.empty()) {
        if (!write) return ERR_NO_SUCH_ATTRIBUTE;
        ClassDef class_def;
        if (!schema_find_class(record.json.value("class", "Top"), class_def)) return ERR_NO_SUCH_CLASS;
        rc = rules_check_allowed(schema_class_rules(class_def), def);
        if (rc != 0) return rc;
        record.json["attributes"][def.name] = Json::array({""});
        if (!object_save(record)) return ERR_STORE_FAILURE;
    }
    if (!write) {
        // A value never written is made empty; anything but a regular file
        // in its place (a FIFO would hold the reader for ever) is damaged
        // and left for a person to mend.
        int fd = nwhost::open_file(target, false);
        if (fd < 0 && errno == ENOENT) {
            if (!nwhost::write_file_atomic(target, "")) return ERR_STORE_FAILURE;
            fd = nwhost::open_file(target, false);
        }
        if (fd < 0) {
            store_report_unreadable(value_file, errno);
            return ERR_STORE_FAILURE;
        }
        *fileHandle = fd;
        return 0;
    }
    std::string dir = store_path(object_streams_dir(record.dn));
    if (!nwhost::make_dirs(dir)) return ERR_STORE_FAILURE;
    // Writers killed before closing their handle left their temporary files here.
    nwhost::clear_dead_temps(dir);
    std::string temp = target + ".tmp" + std::to_string(nwhost::process_id()) + "." + std::to_string(++temp_counter);
    int fd = nwhost::open_file(temp, true);
    if (fd < 0) return ERR_STORE_FAILURE;
    pending()[fd] = {temp, target};
    *fileHandle = fd;
    return 0;
}

nuint _lread(NWFILE_HANDLE file, nptr buffer, nuint count) {
    int64_t forced = 0;
    if (fault_hit("_lread", forced)) return NW_HFILE_ERROR;
    if (!buffer) return NW_HFILE_ERROR;
    int64_t got = nwhost::read_handle(file, buffer, count);
    return got < 0 ? NW_HFILE_ERROR : static_cast<nuint>(got);
}

nuint _lwrite(NWFILE_HANDLE file, const char* buffer, nuint count) {
    int64_t forced = 0;
    if (fault_hit("_lwrite", forced)) return NW_HFILE_ERROR;
    if (!buffer && count) return NW_HFILE_ERROR;
    int64_t put = nwhost::write_handle(file, buffer, count);
    return put < 0 ? NW_HFILE_ERROR : static_cast<nuint>(put);
}

NWFILE_HANDLE _lclose(NWFILE_HANDLE file) {
    int64_t forced = 0;
    // A forced failure still closes the handle; a pending write is dropped,
    // so the value keeps its old text.
    bool failed = fault_hit("_lclose", forced);
    bool ok = nwhost::close_handle(file) == 0 && !failed;
    auto it = pending().find(file);
    if (it != pending().end()) {
        PendingWrite write = it->second;
        pending().erase(it);
        if (ok) ok = nwhost::rename_file(write.temp, write.target);
        if (!ok) nwhost::remove_file(write.temp);
    }
    return ok ? 0 : static_cast<NWFILE_HANDLE>(NW_HFILE_ERROR);
}
