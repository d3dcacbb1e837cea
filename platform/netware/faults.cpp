// Fault injection: rules from NWNET_FAULTS and from tests that make a named
// call return a chosen result (syntax in nwfault.h).
#include <cstdlib>
#include <vector>

#include "platform/netware/internal.h"
#include "platform/netware/nwfault.h"

namespace {

// Holds an ordered list of fault rules and answers, for a named call and the objects it touches,
// whether a rule forces its result. Rules come from the environment or are added by the
// nwsim_fault functions. Each entry point loads the environment first, so its rules precede those
// added later. A rule carries its own call counter, so asking fault_hit changes state.
struct FaultRule {
    std::string call;
    int64_t result = 0;
    uint32_t nth = 0;        // 0: every call
    bool and_later = false;
    std::string object;      // "": any object
    uint32_t seen = 0;       // calls this rule has seen
};

std::vector<FaultRule>& rules() {
    static std::vector<FaultRule> table;
    return table;
}

// Base 0 lets strtoll take decimal, "0x" hexadecimal and leading-zero octal. The whole text must
// be used up, so "12x" fails.
bool parse_number(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 0);
    return end && *end == '\0';
}

// In "NWDSFreeContext=-1@2+#Bob" the first '=' ends the call name, '#' cuts off object "Bob", '@'
// cuts off "2+" (the second call and later), and -1 remains as the result.
bool parse_rule(const std::string& text, FaultRule& rule) {
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    rule = FaultRule{};
    rule.call = text.substr(0, eq);
    std::string rest = text.substr(eq + 1);
    // The object is cut off before '@' is sought, so an object name may itself contain '@' or '='.
    size_t hash = rest.find('#');
    if (hash != std::string::npos) {
        rule.object = rest.substr(hash + 1);
        if (rule.object.empty()) return false;
        rest.erase(hash);
    }
    size_t at = rest.find('@');
    if (at != std::string::npos) {
        std::string count = rest.substr(at + 1);
        rest.erase(at);
        if (!count.empty() && count.back() == '+') {
            rule.and_later = true;
            count.pop_back();
        }
        int64_t nth = 0;
        if (!parse_number(count, nth) || nth < 1 || nth > 0x7FFFFFFF) return false;
        rule.nth = static_cast<uint32_t>(nth);
    }
    return parse_number(rest, rule.result);
}

// Empty items are skipped, so a trailing ';' does no harm. On failure out may already hold earlier
// rules, which is why callers parse into a local list and add it only when the whole text is good.
bool parse_spec(const std::string& spec, std::vector<FaultRule>& out) {
    size_t start = 0;
    while (start <= spec.size()) {
        size_t end = spec.find(';', start);
        if (end == std::string::npos) end = spec.size();
        std::string item = spec.substr(start, end - start);
        if (!item.empty()) {
            FaultRule rule;
            if (!parse_rule(item, rule)) return false;
            out.push_back(rule);
        }
        start = end + 1;
    }
    return true;
}

void load_environment_once() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    const char* spec = std::getenv("NWNET_FAULTS");
    if (!spec) return;
    std::vector<FaultRule> parsed;
    if (parse_spec(spec, parsed)) rules().insert(rules().end(), parsed.begin(), parsed.end());
}

}  // namespace

void nwsim_fault_add(const char* call, int64_t result, uint32_t nth, bool and_later, const char* object) {
    load_environment_once();
    FaultRule rule;
    rule.call = call ? call : "";
    rule.result = result;
    rule.nth = nth;
    rule.and_later = and_later;
    rule.object = object ? object : "";
    rules().push_back(rule);
}

int nwsim_faults_parse(const char* spec) {
    load_environment_once();
    std::vector<FaultRule> parsed;
    if (!spec || !parse_spec(spec, parsed)) return 0;
    rules().insert(rules().end(), parsed.begin(), parsed.end());
    return 1;
}

// The environment is loaded before clearing; otherwise the next call would load its rules after
// the clear.
void nwsim_faults_clear(void) {
    load_environment_once();
    rules().clear();
}

namespace nwsim {

// Rules are tried in the order added, and the first that fires ends the search, so rules behind it
// do not count that call. result is untouched when none fires.
bool fault_hit(const char* call, int64_t& result, std::initializer_list<std::string> objects) {
    load_environment_once();
    for (FaultRule& rule : rules()) {
        if (rule.call != call) continue;
        if (!rule.object.empty()) {
            bool named = false;
            for (const auto& object : objects) {
                if (names_equal(object, rule.object)) named = true;
                Dn dn;
                // An object matches as written or, if it parses as a full name, in the form
                // dn_format gives with its second argument true.
                if (!named && !object.empty() && dn_parse_full(object, dn) && names_equal(dn_format(dn, true), rule.object))
                    named = true;
            }
            if (!named) continue;
        }
        // Only calls that match both name and object are counted. With nth 2 and and_later set,
        // the first such call passes and the second and all later ones fire.
        uint32_t seen = ++rule.seen;
        bool fires = rule.nth == 0 || seen == rule.nth || (rule.and_later && seen > rule.nth);
        if (fires) {
            result = rule.result;
            return true;
        }
    }
    return false;
}

}  // namespace nwsim
