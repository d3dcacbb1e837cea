// Fuzzes the NDS name parser: the first line is a name context, the rest a
// name given to a call. Resolved names must format and parse back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/netware/names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t newline = input.find('\n');
    std::string context_text = newline == std::string::npos ? "[Root]" : input.substr(0, newline);
    std::string name = newline == std::string::npos ? input : input.substr(newline + 1);
    nwsim::Dn context, resolved;
    if (!nwsim::dn_parse_full(context_text, context)) return 0;
    if (!nwsim::dn_resolve(name, context, resolved)) return 0;
    for (bool typeless : {false, true}) {
        std::string shown = nwsim::dn_format(resolved, typeless);
        nwsim::Dn again;
        if (!nwsim::dn_parse_full(shown, again) || again.size() != resolved.size()) std::abort();
        for (size_t i = 0; i < again.size(); ++i)
            if (!nwsim::dn_part_matches(again[i], resolved[i])) std::abort();
        nwsim::dn_for_context(resolved, context, typeless);
    }
    return 0;
}
