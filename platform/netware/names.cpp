// Parsing, resolving and formatting NDS names.
#include "platform/netware/names.h"

#include <cctype>

namespace nwsim {

// Turns the text of a distinguished name into parts held leaf first, and parts back into text.
// Parsing runs in two passes: the text is cut at unescaped dots with the escapes still in place,
// then each piece is cut at its first unescaped '=' and unescaped. Resolving adds the parts of the
// name context that trailing dots have not dropped. Formatting puts the escapes back, so that a
// value containing a dot survives the round trip.
std::string upper(const std::string& text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

namespace {

bool is_root_text(const std::string& text) { return iequals(text, "[Root]"); }

// Splits on unescaped '.', keeping escapes out of the values. Leading and
// trailing dots are counted, not turned into parts.
bool split_parts(const std::string& text, std::vector<std::string>& parts, bool& leading_dot, int& trailing_dots) {
    parts.clear();
    leading_dot = false;
    trailing_dots = 0;
    size_t i = 0;
    if (!text.empty() && text[0] == '.') {
        leading_dot = true;
        i = 1;
    }
    std::string current;
    bool have_current = false;
    int dots_in_row = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        // The backslash is kept along with the character it protects, because parse_part must
        // still tell an escaped '=' from the one that ends a type.
        if (c == '\\') {
            if (i + 1 >= text.size()) return false;
            if (dots_in_row > 1) return false;  // "A..\\B"
            dots_in_row = 0;
            current += '\\';
            current += text[++i];
            have_current = true;
            continue;
        }
        if (c == '.') {
            if (!have_current) {
                if (parts.empty() && dots_in_row == 0) return false;  // ".." at the start
                ++dots_in_row;
                continue;
            }
            parts.push_back(current);
            current.clear();
            have_current = false;
            // The dot that closes a part is the first of its row, so "JOE." ends with one trailing
            // dot and "JOE.." with two.
            dots_in_row = 1;
            continue;
        }
        if (dots_in_row > 1) return false;  // "A..B"
        dots_in_row = 0;
        current += c;
        have_current = true;
    }
    if (have_current) {
        parts.push_back(current);
        trailing_dots = 0;
    } else {
        trailing_dots = dots_in_row;
    }
    // A lone "." passes with no parts. dn_resolve takes it as the root, while dn_parse_full
    // refuses it.
    return !parts.empty() || leading_dot || trailing_dots > 0;
}

// Splits "CN=JOE" into type and value at the first unescaped '=' and drops escapes.
bool parse_part(const std::string& raw, DnPart& part) {
    part.type.clear();
    part.value.clear();
    bool typed = false;
    std::string current;
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\\' && i + 1 < raw.size()) {
            current += raw[++i];
            continue;
        }
        // Only the first unescaped '=' separates, so "CN=A=B" has type CN and value "A=B".
        if (c == '=' && !typed) {
            typed = true;
            part.type = current;
            current.clear();
            continue;
        }
        current += c;
    }
    part.value = current;
    if (part.value.empty() || is_root_text(part.value)) return false;  // "[Root]" only ends a name
    if (typed && part.type.empty()) return false;
    // A type is an attribute's short name (CN, OU, O, C, L, S).
    for (char c : part.type)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string escape_value(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '.' || c == '=' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

bool dn_parse_full(const std::string& text, Dn& out) {
    out.clear();
    if (text.empty() || is_root_text(text)) return true;
    std::vector<std::string> raw;
    bool leading = false;
    int trailing = 0;
    // There is no context here for trailing dots to climb, so they are refused; a single leading
    // dot changes nothing.
    if (!split_parts(text, raw, leading, trailing) || trailing > 0 || raw.empty()) return false;
    if (is_root_text(raw.back())) raw.pop_back();
    for (const auto& r : raw) {
        DnPart part;
        if (!parse_part(r, part)) return false;
        out.push_back(part);
    }
    return true;
}

bool dn_resolve(const std::string& name, const Dn& name_context, Dn& out) {
    out.clear();
    if (name.empty()) {
        out = name_context;
        return true;
    }
    if (is_root_text(name)) return true;
    std::vector<std::string> raw;
    bool leading = false;
    int trailing = 0;
    if (!split_parts(name, raw, leading, trailing)) return false;
    // A leading dot says the name is full and trailing dots say it is relative, so both together
    // contradict each other.
    if (leading && trailing > 0) return false;
    bool anchored = leading;
    if (!raw.empty() && is_root_text(raw.back())) {
        raw.pop_back();
        anchored = true;
    }
    for (const auto& r : raw) {
        if (is_root_text(r)) return false;
        DnPart part;
        if (!parse_part(r, part)) return false;
        out.push_back(part);
    }
    if (anchored) return true;
    // Each trailing dot drops one part from the leaf end of the context. In SALES.ACME, "JOE"
    // becomes JOE.SALES.ACME, "JOE." becomes JOE.ACME and "JOE.." becomes JOE; a third dot fails.
    if (static_cast<size_t>(trailing) > name_context.size()) return false;
    for (size_t i = static_cast<size_t>(trailing); i < name_context.size(); ++i) out.push_back(name_context[i]);
    return true;
}

std::string dn_format(const Dn& dn, bool typeless) {
    if (dn.empty()) return "[Root]";
    std::string out;
    for (size_t i = 0; i < dn.size(); ++i) {
        if (i) out += '.';
        if (!typeless && !dn[i].type.empty()) out += dn[i].type + "=";
        out += escape_value(dn[i].value);
    }
    return out;
}

bool dn_part_matches(const DnPart& given, const DnPart& stored) {
    if (!names_equal(given.value, stored.value)) return false;
    // A missing type matches any type, so JOE matches both CN=JOE and OU=JOE although those two do
    // not match each other.
    if (!given.type.empty() && !stored.type.empty() && !iequals(given.type, stored.type)) return false;
    return true;
}

bool dn_is_below_or_same(const Dn& a, const Dn& b) {
    if (b.size() > a.size()) return false;
    // Names are leaf first, so the shorter one is lined up with the end: three parts against two
    // start at offset 1. An empty b matches everything.
    size_t offset = a.size() - b.size();
    for (size_t i = 0; i < b.size(); ++i)
        if (!dn_part_matches(b[i], a[offset + i])) return false;
    return true;
}

std::string dn_for_context(const Dn& dn, const Dn& name_context, bool typeless) {
    if (name_context.empty()) return dn_format(dn, typeless);
    // The name must be strictly longer: one equal to the context would leave no parts, which
    // dn_format would print as "[Root]".
    if (dn.size() > name_context.size() && dn_is_below_or_same(dn, name_context)) {
        Dn relative(dn.begin(), dn.end() - static_cast<long>(name_context.size()));
        return dn_format(relative, typeless);
    }
    if (dn.empty()) return "[Root]";
    std::string out(".");
    out += dn_format(dn, typeless);
    return out;
}

}  // namespace nwsim
