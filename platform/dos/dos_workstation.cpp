// Reads the workstation's default server and drive map from the network
// directory: the text file $NWNET/workstation, lines "default_server=NAME"
// and "drive F=SERVER/VOLUME:path" (other lines are ignored).
#include "platform/dos/dos_workstation.h"
#include "platform/dos/dos_host.h"

#include <cctype>
#include <fstream>

namespace {

// The value of the first line that starts with key (no case), or false.
bool read_value(const std::string& key, std::string& value) {
    std::string base = doshost::network_dir();
    if (base.empty()) return false;
    std::ifstream in(doshost::join(base, "workstation"));
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.size() <= key.size()) continue;
        bool match = true;
        for (size_t i = 0; i < key.size() && match; ++i)
            match = std::tolower(static_cast<unsigned char>(line[i])) == std::tolower(static_cast<unsigned char>(key[i]));
        if (!match) continue;
        value = line.substr(key.size());
        return !value.empty();
    }
    return false;
}

}  // namespace

bool dos_workstation_drive(char drive, std::string& netware_path) {
    return read_value(std::string("drive ") + drive + "=", netware_path);
}

bool dos_workstation_default_server(std::string& server) {
    return read_value("default_server=", server);
}
