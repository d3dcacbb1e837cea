// Network building for nwnet, through the client calls where they exist
// and through the store for what only an administrator's tools would make
// (servers, volumes, bindery objects, files).
#include "platform/netware/nwnet_build.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/codepage/cp437_unicode.h"
#include "platform/netware/bindery.h"
#include "platform/netware/connections.h"
#include "platform/netware/internal.h"
#include "platform/netware/nwnet_check.h"
#include "platform/netware/schema.h"
#include "platform/netware/trustees.h"

using namespace nwsim;

namespace nwnet {

namespace {

namespace fs = std::filesystem;

// The mask keeps the hexadecimal form to eight digits where long has 64 bits: -601 prints as "-601
// / 0xFFFFFDA7", not with a row of leading F digits.
std::string code_text(const char* call, long code) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (%ld / 0x%lX)", call, code, code & 0xFFFFFFFFL);
    return text;
}

// Splits SERVER/VOLUME:PATH.
bool split_netware_path(const std::string& path, std::string& server, std::string& volume, std::string& rest) {
    size_t slash = path.find('/');
    size_t colon = path.find(':');
    // The first colon must come after the first slash, so "SYS:HOME/JOE" is refused rather than
    // split with a server called "SYS:HOME". "SRV1/SYS:HOME\JOE" gives SRV1, SYS and HOME\JOE; the
    // part after the colon may be empty, which means the volume's root.
    if (slash == std::string::npos || colon == std::string::npos || colon < slash) return false;
    server = path.substr(0, slash);
    volume = path.substr(slash + 1, colon - slash - 1);
    rest = path.substr(colon + 1);
    return !server.empty() && !volume.empty();
}

// A value of an attribute's syntax in its C form, built from text.
struct CValue {
    // The strings and structures here own the memory that pointer, and the pointers inside email
    // and path, refer to. Once make_value has filled an object it must stay where it is and
    // outlive the use of pointer: a copy would still point into the first one.
    uint32_t syntax = 0;
    std::string text, second;
    nuint32 number = 0;
    EMail_Address_T email{};
    Path_T path{};
    const void* pointer = nullptr;
};

// A number of 32 bits from text (decimal, 0x hex or 0 octal); false when
// the text is no number or the number does not fit.
bool parse_u32(const std::string& text, int base, nuint32& out) {
    // strtoull would skip leading blanks and take a sign, turning "-1" into a huge value, so the
    // first character must be a digit before it runs.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // look like a failure of this call.
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, base);
    // Three refusals: characters left over, a number beyond unsigned long long, and one that fits
    // there but not in 32 bits. With base 0, "08" fails on the first, because the leading 0
    // selects octal and parsing stops at the 8.
    if (*end || errno == ERANGE || value > 0xFFFFFFFFull) return false;
    out = static_cast<nuint32>(value);
    return true;
}

// Whether a value the line wrote fits its attribute's bounds: "" or the
// refusal naming its key. Values the line derived are left to the directory.
std::string bounds_refusal(const AttrDef& def, const AttrText& value, const std::string& text) {
    // An empty key marks a value the line derived, and an attribute that is not sized has no
    // bounds to check; both pass here.
    if (value.key.empty() || !def.sized) return "";
    if (syntax_is_text(def.syntax) && text.size() > def.upper) return too_long(value.key, def.upper);
    // With a lower bound of 1, this is what refuses an empty text.
    if (syntax_is_text(def.syntax) && text.size() < def.lower)
        return value.key + ": at least " + std::to_string(def.lower) + (def.lower == 1 ? " character" : " characters");
    return "";
}

// Looks the attribute up in the schema and lets its syntax decide how the text is read, so callers
// pass plain text for names, numbers, addresses and paths alike. Returns "" with out.syntax and
// out.pointer ready for NWDSPutAttrVal, or a refusal, after which out.pointer must not be used.
std::string make_value(const AttrText& value, CValue& out) {
    const std::string& attr = value.attr;
    const std::string& text = value.value;
    AttrDef def;
    if (!schema_find_attr(attr, def)) return "unknown attribute \"" + attr + "\"";
    out.syntax = def.syntax;
    out.text = text;
    // A stream is passed as its text too, but bounds_refusal tests text syntaxes, so whether its
    // length is checked depends on syntax_is_text.
    if (syntax_is_text(def.syntax) || def.syntax == SYN_STREAM) {
        out.pointer = out.text.c_str();
        return bounds_refusal(def, value, text);
    }
    switch (def.syntax) {
    case SYN_INTEGER: {
        // Base 0 accepts the three spellings: "16", "0x10" and "020" all give 16.
        if (!parse_u32(text, 0, out.number)) {
            // Sorts the two reasons for a failure. "abc" is no number, while "5000000000" starts
            // with a digit but exceeds 32 bits, so the line's key is answered with the permitted
            // range. A derived value has no key to name and gets the plain message.
            bool digits = !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
            if (!digits || value.key.empty()) return "\"" + text + "\" is not a number";
            return value.key + ": a number from 0 to 4294967295";
        }
        // For an integer the attribute's bounds limit the number itself, not the length of its
        // text, which is why bounds_refusal is not used here.
        if (def.sized && !value.key.empty() && (out.number < def.lower || out.number > def.upper))
            return value.key + ": a number from " + std::to_string(def.lower) + " to " + std::to_string(def.upper);
        out.pointer = &out.number;
        return "";
    }
    case SYN_EMAIL_ADDRESS: {
        size_t colon = text.find(':');
        // The part before the colon counts as a type when it is not empty and consists of digits.
        // "1:joe" becomes type 1 with address "joe"; "SMTP:joe" and ":joe" stay whole as the
        // address, with type 0.
        bool typed = colon != std::string::npos && colon > 0;
        for (size_t i = 0; typed && i < colon; ++i)
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) typed = false;
        out.email.type = 0;
        // Base 10 is given so that a leading zero does not mean octal: "010:joe" has type 10. What
        // can still fail here is a type above 32 bits.
        if (typed && !parse_u32(text.substr(0, colon), 10, out.email.type))
            return (value.key.empty() ? "\"" + attr + "\"" : value.key) + ": a type from 0 to 4294967295";
        out.text = typed ? text.substr(colon + 1) : text;
        // Taken after out.text has its final content, since assigning to the string may move its
        // storage. data() is used because the address is given to a structure of the C interface.
        out.email.address = out.text.data();
        out.pointer = &out.email;
        return "";
    }
    case SYN_PATH: {
        // The first colon divides the value, so further colons would belong to the path.
        // "SRV1_SYS.Org:HOME\JOE" gives the volume object SRV1_SYS.Org and the path HOME\JOE, the
        // form that build_home_value returns.
        size_t colon = text.find(':');
        if (colon == std::string::npos) return "a path value is VOLUME_OBJECT:PATH";
        out.text = text.substr(0, colon);
        out.second = text.substr(colon + 1);
        // The upper bound is applied to the path alone; the volume object's name does not count
        // towards it.
        if (def.sized && !value.key.empty() && out.second.size() > def.upper)
            return too_long(value.key, def.upper, "characters in the path");
        out.path.nameSpaceType = 0;
        out.path.volumeName = out.text.data();
        out.path.path = out.second.data();
        out.pointer = &out.path;
        return "";
    }
    default:
        return "values of \"" + attr + "\" are not set this way";
    }
}

// What a schema refusal means, in words.
std::string refusal_text(NWDSCCODE rc, const std::string& name, const std::string& cls) {
    // Returns "" for a code without wording of its own, 0 included. Callers test for that and go
    // on to their check for success or to code_text.
    switch (rc) {
    case ERR_NOT_EFFECTIVE_CLASS:
        return "no object can be of class \"" + cls + "\" itself";
    case ERR_ILLEGAL_CONTAINMENT:
        return "an object of class \"" + cls + "\" cannot be made where " + name + " names";
    case ERR_MISSING_MANDATORY:
        return name + " would lack an attribute its class requires";
    case ERR_ILLEGAL_ATTRIBUTE:
        return "the class of " + name + " does not allow an attribute given";
    case ERR_ILLEGAL_DS_NAME:
        return "the name " + name + " does not suit its class (naming attribute or length)";
    case ERR_SYNTAX_VIOLATION:
        return "a value given for " + name + " does not suit its attribute";
    case ERR_INVALID_OBJECT_NAME:
        return "the name does not parse, or is longer than a full name may be: at most " +
               std::to_string(MAX_DN_CHARS - 1) + " characters with its types (CN= and the like)";
    case ERR_CANT_HAVE_MULTIPLE_VALUES:
        return "a single-valued attribute of " + name + " was given a second value";
    default:
        return "";
    }
}

// The most characters the leaf of a new object's name may have: the bound
// of the naming attribute it is typed with (typeless: CN where the class
// allows it, else its first naming attribute); 0 when it has none.
uint32_t leaf_bound(const std::string& name, const std::string& cls, size_t& leaf_size) {
    // Without a dot the whole name is the leaf, because substr accepts npos as a length.
    // "CN=JOE.Sales" gives the leaf CN=JOE, a leaf_size of 3 and the naming attribute CN.
    std::string leaf = name.substr(0, name.find('.'));
    size_t eq = leaf.find('=');
    leaf_size = eq == std::string::npos ? leaf.size() : leaf.size() - eq - 1;
    std::string naming = eq == std::string::npos ? "" : leaf.substr(0, eq);
    ClassDef def;
    // A typeless leaf needs the class to tell which attribute will name it. If the class is
    // unknown or has no naming attribute, naming stays empty for the lookup below.
    if (naming.empty() && schema_find_class(cls, def)) {
        ClassRules rules = schema_class_rules(def);
        if (!rules.naming.empty()) naming = schema_rules_list_has(rules.naming, "CN") ? "CN" : rules.naming.front();
    }
    AttrDef attr;
    // Bounds are reported for sized text attributes; in the other cases 0 tells build_object that
    // there is no length to blame.
    return schema_find_attr(naming, attr) && attr.sized && syntax_is_text(attr.syntax) ? attr.upper : 0;
}

// Releases the request buffer on each of the early returns in the builders below. It must not be
// copied, because both copies would free the same buffer.
struct Buffer {
    pBuf_T buf = nullptr;
    ~Buffer() { NWDSFreeBuf(buf); }
};

}  // namespace

std::string build_base(const std::string& tree) {
    std::string root = store_root();
    if (root.empty()) return "NWNET is not set";
    // A network that is there already counts as success and is left as it is, so tree matters just
    // for a new one. This first look spares the lock in that case and is repeated once the lock is
    // held.
    if (store_present()) return "";
    if (!nwhost::make_dirs(root)) return "cannot create " + root;
    StoreLockGuard lock;
    if (!lock.held()) return "cannot lock " + root;
    // Under the lock: another nwnet may have just made the network; the
    // remains of one (network.json gone) are damage, not room for a new one.
    if (store_present()) return "";
    if (store_files_present()) return "the network in " + root + " is damaged: network.json is missing";
    uint32_t id = store_allocate_id();
    // An ID of 0 means that none could be allocated.
    if (id == 0) return "cannot take an object ID in " + root;
    char hex[16];
    // The record keeps the ID as eight hexadecimal digits with leading zeros: 26 is written as
    // 0000001A.
    std::snprintf(hex, sizeof hex, "%08X", id);
    Json root_record = {{"dn", "[Root]"}, {"class", "Tree Root"}, {"id", hex}, {"modified", nwhost::now_seconds()},
                        {"attributes", Json::object()}};
    Json workstation = {{"name_context", "[Root]"}, {"user", ""}, {"default_server", ""}, {"drives", Json::object()},
                        {"access", Json::object()}};
    // The steps run from left to right and stop at the first failure. The root's ID is indexed
    // under an empty Dn, which stands for [Root] elsewhere in this code too.
    if (!id_index_set(id, Dn{}) || !store_write_json("nds.json", root_record) || !workstation_save(workstation) ||
        !nwhost::make_dirs(store_path("nds")) || !nwhost::make_dirs(store_path("volumes")))
        return "cannot write the network in " + root;
    // network.json comes last, once the whole command has made the network:
    // its presence makes the network usable.
    store_begin_making(Json{{"tree", tree}, {"created", nwhost::now_seconds()}});
    return "";
}

// Makes the context the builders work in: names are read from [Root], whatever context the
// workstation has, and come back without types. The caller must test for ERR_CONTEXT_CREATION and
// free the handle with NWDSFreeContext.
NWDSContextHandle build_context() {
    NWDSContextHandle ctx = NWDSCreateContext();
    if (ctx == ERR_CONTEXT_CREATION) return ctx;
    nuint32 flags = 0;
    // The flags are read first so that adding typeless names leaves the context's other flags as
    // they were.
    NWDSGetContext(ctx, DCK_FLAGS, &flags);
    flags |= DCV_TYPELESS_NAMES;
    NWDSSetContext(ctx, DCK_FLAGS, &flags);
    NWDSSetContext(ctx, DCK_NAME_CONTEXT, "[Root]");
    return ctx;
}

// Packs the class and the values into one add request and turns the directory's answer into words.
// Nothing is sent until the values have all been converted, so a refusal from make_value leaves
// the directory untouched. Returns "" on success.
std::string build_object(NWDSContextHandle ctx, const std::string& name, const std::string& cls,
                         const std::vector<AttrText>& values) {
    Buffer b;
    NWDSCCODE rc = NWDSAllocBuf(0x10000, &b.buf);
    if (rc == 0) rc = NWDSInitBuf(ctx, DSV_ADD_ENTRY, b.buf);
    // An attribute's name goes into the buffer before its value, and the class comes first as an
    // attribute like the others; NWDSAddObject takes it from there.
    if (rc == 0) rc = NWDSPutAttrName(ctx, b.buf, "Object Class");
    if (rc == 0) rc = NWDSPutAttrVal(ctx, b.buf, SYN_CLASS_NAME, cls.c_str());
    if (rc != 0) return code_text("building the request", rc);
    for (const auto& value : values) {
        // c lives for one turn of the loop. That is enough because NWDSPutAttrVal packs the value
        // into the buffer instead of keeping the pointer.
        CValue c;
        std::string error = make_value(value, c);
        if (!error.empty()) return error;
        rc = NWDSPutAttrName(ctx, b.buf, value.attr.c_str());
        if (rc == 0) rc = NWDSPutAttrVal(ctx, b.buf, c.syntax, c.pointer);
        if (rc != 0) return code_text("NWDSPutAttrVal", rc);
    }
    // -1 is the iteration handle of a request that starts afresh, as opposed to one that continues
    // an earlier call.
    nint32 iteration = -1;
    rc = NWDSAddObject(ctx, name.c_str(), &iteration, FALSE, b.buf);
    if (rc == ERR_ENTRY_ALREADY_EXISTS) return "object " + name + " exists already";
    // This code comes both for a missing container and for a value that names a missing object, so
    // the message has to mention both.
    if (rc == ERR_NO_SUCH_ENTRY) return "a value or the container of " + name + " does not exist";
    if (rc == ERR_NO_SUCH_CLASS) return "unknown class \"" + cls + "\"";
    size_t leaf_size = 0;
    // ERR_ILLEGAL_DS_NAME covers a wrong naming attribute as well as a bad length. The bound is
    // looked up for this code alone, and if the leaf is longer the message gives the limit;
    // otherwise refusal_text below explains the code in general terms.
    uint32_t bound = rc == ERR_ILLEGAL_DS_NAME ? leaf_bound(name, cls, leaf_size) : 0;
    if (bound != 0 && leaf_size > bound) return too_long("the leaf of " + name, bound);
    if (!refusal_text(rc, name, cls).empty()) return refusal_text(rc, name, cls) + " (" + std::to_string(rc) + ")";
    if (rc != 0) return code_text("NWDSAddObject", rc);
    return "";
}

// Adds values to an object that exists, using make_value as build_object does, but with a change
// record in front of each value. The changes travel in one NWDSModifyObject call, so a value that
// cannot be converted stops the whole line before anything is sent.
std::string build_values(NWDSContextHandle ctx, const std::string& name, const std::vector<AttrText>& values) {
    Buffer b;
    NWDSCCODE rc = NWDSAllocBuf(0x10000, &b.buf);
    if (rc == 0) rc = NWDSInitBuf(ctx, DSV_MODIFY_ENTRY, b.buf);
    if (rc != 0) return code_text("building the request", rc);
    for (const auto& value : values) {
        CValue c;
        std::string error = make_value(value, c);
        if (!error.empty()) return error;
        // DS_ADD_VALUE keeps the values the attribute already has. Two entries for the same
        // attribute become two separate additions.
        rc = NWDSPutChange(ctx, b.buf, DS_ADD_VALUE, value.attr.c_str());
        if (rc == 0) rc = NWDSPutAttrVal(ctx, b.buf, c.syntax, c.pointer);
        if (rc != 0) return code_text("NWDSPutAttrVal", rc);
    }
    nint32 iteration = -1;
    rc = NWDSModifyObject(ctx, name.c_str(), &iteration, FALSE, b.buf);
    if (rc == ERR_NO_SUCH_ENTRY) return "object " + name + " (or a name in a value) does not exist";
    if (rc == ERR_DUPLICATE_VALUE) return "a value given for " + name + " is there already";
    if (!refusal_text(rc, name, "").empty()) return refusal_text(rc, name, "") + " (" + std::to_string(rc) + ")";
    if (rc != 0) return code_text("NWDSModifyObject", rc);
    return "";
}

// Grants subject the given privileges on object by adding one ACL value; attr says which attribute
// is protected. The calls are chained through rc, so after the first failure the rest are skipped
// and its code is the one reported.
std::string build_acl(NWDSContextHandle ctx, const std::string& object, const std::string& attr,
                      const std::string& subject, uint32_t privileges) {
    Buffer b;
    NWDSCCODE rc = NWDSAllocBuf(NDS_BUFFER_SIZE, &b.buf);
    if (rc == 0) rc = NWDSInitBuf(ctx, DSV_MODIFY_ENTRY, b.buf);
    Object_ACL_T acl{};
    // Copies of the const parameters, for the structure's name pointers. They must live until
    // NWDSPutAttrVal has packed the structure.
    std::string attr_copy = attr, subject_copy = subject;
    acl.protectedAttrName = attr_copy.data();
    acl.subjectName = subject_copy.data();
    acl.privileges = privileges;
    if (rc == 0) rc = NWDSPutChange(ctx, b.buf, DS_ADD_VALUE, "ACL");
    if (rc == 0) rc = NWDSPutAttrVal(ctx, b.buf, SYN_OBJECT_ACL, &acl);
    nint32 iteration = -1;
    if (rc == 0) rc = NWDSModifyObject(ctx, object.c_str(), &iteration, FALSE, b.buf);
    if (rc == ERR_NO_SUCH_ENTRY) return "object " + object + " or subject " + subject + " does not exist";
    if (rc != 0) return code_text("adding the ACL", rc);
    return "";
}

std::string build_stream(NWDSContextHandle ctx, const std::string& object, const std::string& attr,
                         const std::string& text) {
    NWFILE_HANDLE file = -1;
    NWDSCCODE rc = NWDSOpenStream(ctx, object.c_str(), attr.c_str(), DS_WRITE_STREAM, &file);
    if (rc != 0) return code_text("NWDSOpenStream", rc);
    // Empty text skips the write and counts as a success. Otherwise the count written must equal
    // the whole size, so a partial write is reported as a failure.
    bool ok = text.empty() || _lwrite(file, text.data(), static_cast<nuint>(text.size())) == text.size();
    // The handle is closed even after a failed write, and a failed close makes the result a
    // failure too, though the write itself succeeded.
    if (_lclose(file) != 0) ok = false;
    return ok ? "" : "cannot write the stream";
}

// Makes a server in a fixed order: checks, NDS objects, volume directories, server record,
// standard SYS directories, SUPERVISOR. With an empty container it makes no NDS objects, and the
// record's object names stay empty.
std::string build_server(NWDSContextHandle ctx, const std::string& name, const std::string& container,
                         const std::vector<std::string>& volumes) {
    std::string server = name_key(name);
    // The constant counts the terminating zero, so the longest name accepted has one character
    // less.
    if (server.size() >= NW_MAX_SERVER_NAME_LEN) return too_long("a server name", NW_MAX_SERVER_NAME_LEN - 1);
    if (server.empty()) return "bad server name \"" + name + "\"";
    for (char c : server)
        if (c == '/' || c == '\\' || c == ':' || c == '.' || c == ' ') return "bad server name \"" + name + "\"";
    // Held throughout: the server record, its objects and the workstation's
    // default server are read and written as one change.
    StoreLockGuard lock;
    if (!lock.held()) return "cannot lock the network";
    if (!server_canonical(server).empty()) return "server " + server + " exists already";
    // SYS is there whether the line lists it or not, and comes first. The volumes "data", "SYS"
    // and "DATA" give the list SYS, DATA, since names are put in upper case and repeats are
    // dropped.
    std::vector<std::string> all{"SYS"};
    for (const auto& v : volumes) {
        std::string vol = upper(v);
        if (vol.size() >= NW_MAX_VOLUME_NAME_LEN) return too_long("a volume name", NW_MAX_VOLUME_NAME_LEN - 1);
        if (vol.empty() || vol.find_first_of("/\\: .") != std::string::npos)
            return "bad volume name \"" + v + "\"";
        bool seen = false;
        for (const auto& a : all) seen = seen || a == vol;
        if (!seen) all.push_back(vol);
    }
    // The line is refused before anything is written when an object it makes is there already.
    for (const auto& vol : container.empty() ? std::vector<std::string>{} : all) {
        // A volume object is named after its server and volume and sits beside the server object:
        // volume DATA of SRV1 in Org is SRV1_DATA.Org. The loop that makes the objects below has
        // to build the same name.
        const std::string volume_object = server + "_" + vol + "." + container;
        Dn dn;
        ObjectRecord existing;
        if (context_resolve(context_get(ctx), volume_object.c_str(), dn) == 0 && object_load(dn, existing) == 0)
            return "object " + volume_object + " exists already";
    }
    Json record = {{"name", server}, {"nds", ""}, {"volumes", Json::object()}};
    if (!container.empty()) {
        // The server object comes before its volumes because each volume's Host Server value names
        // it, and a value naming a missing object is refused.
        std::string error = build_object(ctx, server + "." + container, "NCP Server", {});
        if (!error.empty()) return error;
        record["nds"] = server + "." + container;
    }
    for (const auto& vol : all) {
        std::string volume_object;
        if (!container.empty()) {
            volume_object = server + "_" + vol + "." + container;
            std::string error = build_object(ctx, volume_object, "Volume",
                                             {{"Host Server", server + "." + container}, {"Host Resource Name", vol}});
            if (!error.empty()) return error;
        }
        // Maps the volume to its NDS object, or to "" for a server without NDS. build_home_value
        // reads this entry and refuses an empty one.
        record["volumes"][vol] = volume_object;
        if (!nwhost::make_dirs(store_path("volumes/" + store_key(server) + "/" + store_key(vol))))
            return "cannot create volume " + vol;
    }
    if (!store_write_json("servers/" + store_key(server) + ".json", record)) return "cannot write server " + server;
    for (const char* dir : {"LOGIN", "MAIL", "PUBLIC", "SYSTEM"})
        if (!nwhost::make_dirs(store_path("volumes/" + store_key(server) + "/SYS/" + dir))) return "cannot create SYS";
    uint32_t id = 0;
    // The 0 asks for no particular ID and the null pointer links no NDS object, the same arguments
    // build_bindery_object passes when neither is given.
    if (bindery_create(server, "SUPERVISOR", 1, 0, nullptr, &id) != 0) return "cannot create SUPERVISOR";
    Json workstation;
    // A default server already set is kept, so it is the first server made that becomes the
    // default unless build_workstation chooses another.
    if (workstation_load(workstation) && workstation.value("default_server", "").empty()) {
        workstation["default_server"] = server;
        workstation_save(workstation);
    }
    return "";
}

// Turns SERVER/VOLUME:PATH into the text of a path value: "SRV1/SYS:HOME\JOE" becomes
// "SRV1_SYS.Org:HOME\JOE" when that is the volume's object. The result is the value, so a refusal
// goes out through error, which is cleared first. The directory itself is not looked up.
std::string build_home_value(const std::string& netware_path, std::string& error) {
    std::string server, volume, rest;
    error.clear();
    if (!split_netware_path(netware_path, server, volume, rest)) {
        error = "a home directory is SERVER/VOLUME:PATH";
        return "";
    }
    Json record;
    if (!server_load(server, record)) {
        error = "unknown server " + server;
        return "";
    }
    std::string canonical = volume_canonical(server, volume);
    // Looked up under the canonical name because the record's keys are exact, while the caller may
    // have written the volume in another case.
    std::string volume_object = canonical.empty() ? "" : record["volumes"].value(canonical, "");
    if (volume_object.empty()) {
        error = "volume " + server + "/" + volume + " has no NDS volume object";
        return "";
    }
    return volume_object + ":" + rest;
}

// Makes the missing directories along the path from the volume's root downwards; those that exist
// are passed through. A path with nothing after the colon needs no directory and succeeds once the
// volume is known.
std::string build_dir(const std::string& netware_path) {
    std::string server, volume, rest;
    if (!split_netware_path(netware_path, server, volume, rest)) return "a path is SERVER/VOLUME:PATH";
    std::string host = volume_host_dir(server, volume);
    if (host.empty()) return "unknown volume " + server + "/" + volume;
    std::string part;
    // The loop goes one step past the end so that the last part, which has no separator after it,
    // is handled like the others.
    for (size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || rest[i] == '\\' || rest[i] == '/') {
            if (part == "..") return "a path may not leave its volume";
            // Empty parts and "." add no level, so doubled or trailing separators do no harm.
            if (!part.empty() && part != ".") {
                // An entry of another case is reused, as the server would.
                std::string found;
                if (!dir_make_nocase(host, part, found)) return "cannot create " + netware_path;
                // Goes on with the spelling found on the host, so the next part is sought in the
                // directory that is really there.
                host += "/" + found;
            }
            part.clear();
        } else {
            part += rest[i];
        }
    }
    return "";
}

std::string build_file(const std::string& netware_path, const std::string& content) {
    size_t cut = netware_path.find_last_of("\\/:");
    // The last separator must be a backslash or the colon. A slash there means that the colon is
    // missing or that slashes were used within the path, and both are refused.
    if (cut == std::string::npos || netware_path[cut] == '/') return "a file path is SERVER/VOLUME:PATH\\NAME";
    // The colon has to stay with the directory, the backslash does not. "SRV1/SYS:A.TXT" gives the
    // directory "SRV1/SYS:", and "SRV1/SYS:PUBLIC\A.TXT" gives "SRV1/SYS:PUBLIC".
    std::string dir = netware_path.substr(0, cut + (netware_path[cut] == ':' ? 1 : 0));
    std::string name = netware_path.substr(cut + 1);
    if (name.empty() || name == "." || name == "..") return "bad file name in " + netware_path;
    // Makes the missing directories first; volume_path_resolve below needs them to exist. It also
    // checks the form of the path, so a slash is certain when the server is cut out.
    std::string error = build_dir(dir);
    if (!error.empty()) return error;
    VolumePath target;
    std::string server = netware_path.substr(0, netware_path.find('/'));
    if (!volume_path_resolve(server, dir, target)) return "cannot find " + dir;
    // A file of that name in another case is replaced and keeps its
    // spelling, as the server would; a folder of that name stays.
    std::string found;
    if (!dir_find_nocase(target.host, name, found)) found = cp437_host_name(name);
    else if (volume_entry_is_dir(target.host + "/" + found))
        return "cannot write " + netware_path + ": a folder has that name";
    return nwhost::write_file_atomic(target.host + "/" + found, content) ? "" : "cannot write " + netware_path;
}

std::string build_trustee(NWDSContextHandle ctx, const std::string& netware_path, const std::string& trustee,
                          uint16_t rights) {
    std::string server = netware_path.substr(0, netware_path.find('/'));
    VolumePath target;
    if (!volume_path_resolve(server, netware_path, target)) return "path " + netware_path + " does not exist";
    uint32_t id = 0;
    Context* context = context_get(ctx);
    Dn dn;
    ObjectRecord record;
    // An NDS object goes before a bindery object of the same name. The bindery of the target's own
    // server is searched when the name does not resolve or its object does not load.
    if (context_resolve(context, trustee.c_str(), dn) == 0 && object_load(dn, record) == 0) {
        if (object_id_checked(record, id) != 0) return "the ID of " + trustee + " is damaged";
    } else {
        // Names are compared without regard to the object's type; if several match, the last one
        // listed supplies the ID.
        for (const auto& object : bindery_objects(target.server))
            if (names_equal(object.name, trustee)) id = object.id;
        if (id == 0) return "trustee " + trustee + " does not exist";
    }
    uint16_t rc = trustee_set(target, id, rights);
    return rc == 0 ? "" : code_text("setting the trustee", rc);
}

namespace {

// What a bindery creation's code says; "" for 0.
std::string creation_refused(const std::string& name, uint16_t rc) {
    if (rc == NWE_OBJECT_ALREADY_EXISTS) return "bindery object " + name + " exists already";
    return rc == 0 ? "" : code_text("creating the bindery object", rc);
}

}  // namespace

std::string build_bindery_object(NWDSContextHandle ctx, const std::string& server, const std::string& name,
                                 uint16_t type, uint32_t id, const std::string& nds_name, uint32_t* id_out) {
    // Held from the first check to the creation, because checking, moving the NDS object's ID and
    // creating the bindery object depend on the same state.
    StoreLockGuard lock;
    if (!lock.held()) return "cannot lock the network";
    std::string canonical = server_canonical(server);
    if (canonical.empty()) return "unknown server " + server;
    Dn dn;
    bool linked = false;
    if (!nds_name.empty()) {
        ObjectRecord record;
        Context* context = context_get(ctx);
        if (context_resolve(context, nds_name.c_str(), dn) != 0 || object_load(dn, record) != 0)
            return "NDS object " + nds_name + " does not exist";
        uint32_t nds_id = 0;
        if (object_id_checked(record, nds_id) != 0) return "the ID of " + nds_name + " is damaged";
        // Every check that can refuse the line runs before the ID moves (the
        // move itself checks that the ID it is given is free, naming its holder).
        const bool moving = id != 0 && id != nds_id;
        // When the ID is about to change, the NDS object's present ID says nothing about the new
        // object, so 0 is passed. With an NDS ID of 5, an id of 0 or 5 checks 5, while an id of 9
        // checks 0 and then moves the object to 9.
        uint16_t rc = bindery_check_create(canonical, name, type, moving ? 0 : nds_id, &record.dn);
        if (rc != 0) return creation_refused(name, rc);
        if (id != 0 && id != nds_id) {
            // The bindery ID given wins: the NDS object takes it.
            std::string error = build_move_nds_id(record, nds_name, nds_id, id);
            if (!error.empty()) return error;
        } else {
            // Without a different ID from the line, both objects share the one the NDS object has
            // already.
            id = nds_id;
        }
        // The link uses the name stored in the record instead of the one resolved from the
        // caller's text.
        dn = record.dn;
        linked = true;
    }
    return creation_refused(name, bindery_create(canonical, name, type, id, linked ? &dn : nullptr, id_out));
}

std::string build_bindery_item(const std::string& server, uint16_t type, const std::string& name,
                               const std::string& property, const std::string& bytes, uint8_t security) {
    uint16_t rc = bindery_set_item(server_canonical(server), name, type, property, bytes, security);
    return rc == 0 ? "" : code_text("setting the property", rc);
}

std::string build_bindery_set(const std::string& server, uint16_t type, const std::string& name,
                              const std::string& property, uint8_t security) {
    uint16_t rc = bindery_create_set(server_canonical(server), name, type, property, security);
    return rc == 0 ? "" : code_text("creating the set", rc);
}

std::string build_bindery_member(const std::string& server, uint16_t type, const std::string& name,
                                 const std::string& property, uint16_t member_type, const std::string& member) {
    // Counting the members and adding one happen under the same lock, so another process cannot
    // fill the last place in between.
    StoreLockGuard lock;
    if (!lock.held()) return "cannot lock the network";
    // A set that has reached the limit takes no more. The size is tested first, so a full set
    // refuses even a name that is in it already.
    if (bindery_set_size(server_canonical(server), name, type, property) >= kSetMembersMax)
        return too_long("the set " + upper(property), kSetMembersMax, "members (255 segments of 32 IDs)");
    uint16_t rc = bindery_add_member(server_canonical(server), name, type, property, member, member_type);
    return rc == 0 ? "" : code_text("adding the member", rc);
}

std::string too_long(const std::string& key, size_t limit, const char* units) {
    return key + ": at most " + std::to_string(limit) + " " + units;
}

// Builds a list of items, each a type byte, a length byte and the data, closed by a zero byte. An
// empty synonym still yields its item, with no data.
std::string build_mail_options(const std::string& user, const std::string& synonym) {
    std::string value;
    auto item = [&value](uint8_t type, const std::string& data) {
        value += static_cast<char>(type);
        // The length counts the type and length bytes as well: "JOE" under type 1 is stored as 01
        // 05 4A 4F 45. It has to fit in one byte, so the data may have at most 253 bytes.
        value += static_cast<char>(data.size() + 2);
        value += data;
    };
    item(1, name_key(user));
    // The length 2 is given explicitly because the second byte is zero; built from the literal
    // alone, the string would end after the first byte.
    item(3, std::string("\x01\x00", 2));
    item(4, synonym);
    value += '\0';
    return value;
}

// Changes the settings whose arguments are not empty and leaves the others. They are collected in
// the loaded record and saved together at the end, so one bad name means that none of them is
// stored.
std::string build_workstation(const std::string& context, const std::string& user, const std::string& server) {
    StoreLockGuard lock;
    if (!lock.held()) return "cannot lock the network";
    Json workstation;
    if (!workstation_load(workstation)) return "no workstation record";
    // From here on, refusals are kept in error instead of being returned, so that the context is
    // freed in one place below.
    NWDSContextHandle ctx = build_context();
    Context* root = context_get(ctx);
    auto full_name = [&](const std::string& name, std::string& out) {
        Dn dn;
        ObjectRecord record;
        if (context_resolve(root, name.c_str(), dn) != 0) return false;
        // An empty Dn is [Root], which is accepted without loading an object. For other names the
        // object must exist, and its stored spelling is what the workstation remembers.
        if (!dn.empty() && object_load(dn, record) != 0) return false;
        out = dn.empty() ? "[Root]" : dn_format(record.dn, false);
        return true;
    };
    std::string error, value;
    if (!context.empty()) {
        if (!full_name(context, value)) error = "context " + context + " does not exist";
        else workstation["name_context"] = value;
    }
    if (error.empty() && !user.empty()) {
        if (!full_name(user, value)) error = "user " + user + " does not exist";
        else workstation["user"] = value;
    }
    if (error.empty() && !server.empty()) {
        std::string canonical = server_canonical(server);
        if (canonical.empty()) error = "unknown server " + server;
        else workstation["default_server"] = canonical;
    }
    NWDSFreeContext(ctx);
    if (!error.empty()) return error;
    return workstation_save(workstation) ? "" : "cannot write the workstation";
}

std::string build_drive(char letter, const std::string& target) {
    std::string server, volume, rest;
    if (!std::isalpha(static_cast<unsigned char>(letter))) return "a drive is a letter";
    if (!split_netware_path(target, server, volume, rest)) return "a drive maps SERVER/VOLUME:PATH";
    VolumePath resolved;
    // The server is passed separately, so the target is handed over from after the slash, as
    // VOLUME:PATH. A drive has to point to an existing directory; a file is refused.
    if (!volume_path_resolve(server, target.substr(target.find('/') + 1), resolved) || !resolved.is_dir)
        return "directory " + target + " does not exist";
    StoreLockGuard lock;
    if (!lock.held()) return "cannot lock the network";
    Json workstation;
    if (!workstation_load(workstation)) return "no workstation record";
    // The resolved path has the host's form, so its name is converted back and its slashes become
    // backslashes before it is stored as a NetWare path.
    std::string dir = cp437_name_of_host(resolved.relative);
    for (char& c : dir)
        if (c == '/') c = '\\';
    // The upper-case letter is the key, so "f" and "F" are one drive and mapping it again replaces
    // the earlier target. The stored value looks like SRV1/SYS:PUBLIC\WIN.
    workstation["drives"][std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))))] =
        resolved.server + "/" + resolved.volume + ":" + dir;
    return workstation_save(workstation) ? "" : "cannot write the workstation";
}

std::string build_access(const std::string& server, uint8_t level) {
    std::string canonical = server_canonical(server);
    if (canonical.empty()) return "unknown server " + server;
    StoreLockGuard lock;
    if (!lock.held()) return "cannot lock the network";
    Json workstation;
    if (!workstation_load(workstation)) return "no workstation record";
    // Keyed by the canonical name, so different spellings of a server share one entry and a later
    // level replaces the earlier.
    workstation["access"][canonical] = level;
    return workstation_save(workstation) ? "" : "cannot write the workstation";
}

std::string build_schema_attr(NWDSContextHandle ctx, const std::string& name, uint32_t syntax, bool single) {
    // Checked before the call so that the message can give the limit instead of a bare code.
    if (name.size() > MAX_SCHEMA_NAME_CHARS) return too_long("an attribute name", MAX_SCHEMA_NAME_CHARS);
    // Starts out zeroed, so the fields not set below, such as the bounds, go to NWDSDefineAttr as
    // 0.
    Attr_Info_T info{};
    info.attrFlags = single ? DS_SINGLE_VALUED_ATTR : 0;
    info.attrSyntaxID = syntax;
    NWDSCCODE rc = NWDSDefineAttr(ctx, name.c_str(), &info);
    if (rc == ERR_ATTRIBUTE_ALREADY_EXISTS) return "attribute \"" + name + "\" exists already";
    return rc == 0 ? "" : code_text("NWDSDefineAttr", rc);
}

}  // namespace nwnet
