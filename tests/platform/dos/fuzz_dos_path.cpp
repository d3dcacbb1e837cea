// Fuzzes the DOS path parser and the wildcard matcher with arbitrary texts.
#include "platform/dos/dos.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
bool fuzz_drive(char, std::string& out) {
    out = "SRV/SYS:USERS";
    return true;
}
bool fuzz_server(std::string& out) {
    out = "SRV";
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dos_set_drive_map_hook(fuzz_drive);
    dos_set_default_server_hook(fuzz_server);
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string path = text.substr(0, text.find('\0'));
    DosParsedPath parsed;
    if (dos_parse_path(path.c_str(), parsed) && parsed.kind == DosPathKind::Volume) {
        // Normalised volume paths never climb out of the volume.
        if (parsed.components_text.find("..") == 0 && (parsed.components_text.size() == 2 ||
                                                        parsed.components_text[2] == '\\'))
            __builtin_trap();
    }
    size_t half = path.size() / 2;
    dos_wildcard_match(path.substr(0, half).c_str(), path.substr(half).c_str());
    return 0;
}
