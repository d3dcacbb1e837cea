// NetWare paths onto volume directories.
#include "platform/netware/volpath.h"

#include <filesystem>
#include <vector>

#include "platform/netware/connections.h"
#include "platform/netware/names.h"

namespace nwsim {

namespace {

namespace fs = std::filesystem;

// The entry of dir whose name equals name without regard to case: the exact
// and upper-case spellings are tried first, so large directories are listed
// only for mixed-case names.
bool find_entry(const std::string& dir, const std::string& name, std::string& found) {
    std::error_code ec;
    for (const std::string& guess : {name, upper(name)}) {
        if (fs::exists(dir + "/" + guess, ec)) {
            found = guess;
            return true;
        }
    }
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (iequals(entry, name)) {
            found = entry;
            return true;
        }
    }
    return false;
}

}  // namespace

bool volume_path_resolve(const std::string& default_server, const std::string& path, VolumePath& out) {
    size_t colon = path.find(':');
    if (colon == std::string::npos) return false;
    std::string head = path.substr(0, colon);
    std::string server = default_server, volume = head;
    size_t slash = head.find_first_of("/\\");
    if (slash != std::string::npos) {
        server = head.substr(0, slash);
        volume = head.substr(slash + 1);
    }
    out.server = server_canonical(server);
    if (out.server.empty()) return false;
    out.volume = volume_canonical(out.server, volume);
    if (out.volume.empty()) return false;
    std::string host = volume_host_dir(out.server, out.volume);
    out.relative.clear();
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = colon + 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += path[i];
        }
    }
    for (const auto& part : parts) {
        if (part == "." ) continue;
        if (part == "..") return false;  // a trustee path never climbs
        std::string found;
        if (!find_entry(host, part, found)) return false;
        host += "/" + found;
        out.relative += (out.relative.empty() ? "" : "/") + found;
    }
    std::error_code ec;
    if (!fs::exists(host, ec)) return false;
    out.host = host;
    out.is_dir = fs::is_directory(host, ec);
    return true;
}

}  // namespace nwsim
