// The fixture reader: splits lines into words and runs each statement.
#include "platform/netware/nwnet_fixture.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "platform/netware/host.h"
#include "platform/netware/names.h"
#include "platform/netware/nwnet_build.h"
#include "platform/netware/store.h"

namespace nwnet {

namespace {

// Words separated by blanks; double quotes keep blanks inside a word.
bool split_words(const std::string& line, std::vector<std::string>& words) {
    // in_word is kept apart from the word's text so that a pair of quotes with nothing between
    // them still makes an empty word.
    words.clear();
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            // Quotes may open and close inside a word and are dropped from it: full="Joe Smith"
            // becomes the one word full=Joe Smith. There is no way to write a quote as part of a
            // word.
            quoted = !quoted;
            in_word = true;
            continue;
        }
        // A carriage return counts as a blank, so lines ending in CR LF leave nothing behind on
        // their last word.
        if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
            continue;
        }
        word += c;
        in_word = true;
    }
    // The words gathered before an unclosed quote stay in the list, so a caller must not use them
    // after false.
    if (quoted) return false;
    if (in_word) words.push_back(word);
    return true;
}

// Splits words into positional ones and key=value options (keys in lower
// case; a key may repeat). Only keys in `known` are accepted.
bool split_options(const std::vector<std::string>& words, size_t from, size_t positional_count,
                   const std::vector<std::string>& known, std::vector<std::string>& positional,
                   std::multimap<std::string, std::string>& options, std::string& error) {
    // The first words fill the positional places whatever they look like, even with "=" in them,
    // so options can only follow the full set of positional words.
    for (size_t i = from; i < words.size(); ++i) {
        if (positional.size() < positional_count) {
            positional.push_back(words[i]);
            continue;
        }
        size_t eq = words[i].find('=');
        // The key is matched without regard to case, so the entries of `known` must be in lower
        // case.
        std::string key = nwsim::upper(eq == std::string::npos ? words[i] : words[i].substr(0, eq));
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bool ok = false;
        for (const auto& k : known) ok = ok || k == key;
        if (!ok) {
            error = "unknown option \"" + words[i] + "\"";
            return false;
        }
        // The split is at the first "=", and later ones stay in the value. A word without "=",
        // such as nodir, gets an empty value, so callers test for it with count.
        options.emplace(key, eq == std::string::npos ? "" : words[i].substr(eq + 1));
    }
    if (positional.size() < positional_count) {
        error = "missing arguments";
        return false;
    }
    return true;
}

// An absent option and one written with an empty value both give "". Callers that must tell them
// apart use count first.
std::string option(const std::multimap<std::string, std::string>& options, const std::string& key) {
    auto it = options.find(key);
    return it == options.end() ? "" : it->second;
}

// Base 0 lets the text choose its notation: 0xFB is hex, 251 the same number in decimal, and a
// leading 0 means octal, so 010 is 8. Trailing characters or a number above limit are refused.
bool parse_number(const std::string& text, unsigned long limit, unsigned long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoul(text.c_str(), &end, 0);
    return *end == '\0' && out <= limit;
}

// Eight digits at most keep the number within 32 bits. No prefix is needed: id=1000025 is read as
// 0x1000025, not as a decimal number.
bool parse_hex(const std::string& text, unsigned long& out) {
    if (text.empty() || text.size() > 8) return false;
    char* end = nullptr;
    out = std::strtoul(text.c_str(), &end, 16);
    return *end == '\0';
}

// Empty items are dropped, so "A,,B," gives A and B, and an empty text gives an empty list.
std::vector<std::string> split_list(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

// The four words stand for the types 1 to 4; others are given as a number from 1 to 0xFFFE. The
// type is left untouched when the word is refused.
bool bindery_type(const std::string& word, uint16_t& type) {
    std::string w = nwsim::upper(word);
    if (w == "USER") type = 1;
    else if (w == "GROUP") type = 2;
    else if (w == "QUEUE") type = 3;
    else if (w == "SERVER") type = 4;
    else {
        unsigned long n = 0;
        if (!parse_number(word, 0xFFFE, n) || n == 0) return false;
        type = static_cast<uint16_t>(n);
    }
    return true;
}

// Two digits make one byte, so "48690A" gives the three bytes 48 69 0A, and an empty text gives an
// empty value. On false, out may hold the bytes decoded before the bad pair.
bool decode_hex_bytes(const std::string& text, std::string& out) {
    out.clear();
    if (text.size() % 2) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        // Both digits are tested first because strtoul would skip a leading blank or take a sign,
        // letting a pair such as " 5" through.
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) || !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return false;
        out += static_cast<char>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16));
    }
    return true;
}

// The leaf of a dotted name: JOE of JOE.SALES.ACME.
std::string leaf_of(const std::string& name) {
    size_t dot = name.find('.');
    std::string leaf = name.substr(0, dot);
    // A typed name loses its type as well: CN=JOE.SALES.ACME gives JOE.
    size_t eq = leaf.find('=');
    return eq == std::string::npos ? leaf : leaf.substr(eq + 1);
}

// Runs single statements for fixture_apply, one method for each kind. A method checks the form of
// its words and hands the values to the build_ calls, returning "" or the refusal. The NDS context
// is the one thing kept from line to line; undoing a refused line is left to run_line.
class Runner {
public:
    ~Runner() {
        if (ctx_ > 0) NWDSFreeContext(ctx_);
    }

    // The list must hold at least one word. That holds for lines from fixture_apply, which passes
    // on only those with a character other than a blank. Statement words are matched in lower case
    // only.
    std::string run(const std::vector<std::string>& w, bool first_statement) {
        const std::string& cmd = w[0];
        if (cmd == "tree") {
            if (w.size() != 2) return "usage: tree NAME";
            // Both conditions are needed: the first statement may still meet a network made
            // earlier, and after any other statement the base is there under the name TREE.
            if (!first_statement || nwsim::store_present()) return "tree must come first, before the network exists";
            return base(w[1]);
        }
        // A fixture without a tree line gets its base here. On later statements the network
        // exists, and build_base leaves it alone.
        std::string error = base("TREE");
        if (!error.empty()) return error;
        // The context is opened only after the base is there to open, and then serves the
        // remaining lines.
        if (ctx_ <= 0) {
            ctx_ = build_context();
            if (ctx_ <= 0) return "the network cannot be opened";
        }
        if (cmd == "server") return server(w);
        if (cmd == "org" || cmd == "ou") return container(w);
        if (cmd == "user") return user(w);
        if (cmd == "group") return group(w);
        if (cmd == "object") return object(w);
        if (cmd == "attr") return attr(w);
        if (cmd == "acl") return acl(w);
        if (cmd == "stream") return stream(w);
        if (cmd == "workstation") return workstation(w);
        if (cmd == "drive") return drive(w);
        if (cmd == "access") return access(w);
        if (cmd == "bindery") return bindery(w);
        if (cmd == "property") return property(w);
        if (cmd == "member") return member(w);
        if (cmd == "trustee") return trustee(w);
        if (cmd == "dir") return w.size() == 2 ? build_dir(w[1]) : "usage: dir SERVER/VOLUME:PATH";
        if (cmd == "file") return file(w);
        if (cmd == "schema-attr") return schema_attr(w);
        return "unknown statement \"" + cmd + "\"";
    }

private:
    std::string base(const std::string& tree) { return build_base(tree); }

    std::string server(const std::vector<std::string>& w) {
        std::vector<std::string> pos;
        std::multimap<std::string, std::string> opt;
        std::string error;
        if (!split_options(w, 1, 1, {"in", "volumes"}, pos, opt, error)) return error + " (server NAME [in=CONTAINER] [volumes=A,B])";
        return build_server(ctx_, pos[0], option(opt, "in"), split_list(option(opt, "volumes")));
    }

    // "Attribute=value" words from index from on.
    static std::string attribute_words(const std::vector<std::string>& w, size_t from, std::vector<AttrText>& values) {
        // The third field keeps the "=" so that a refusal can name the key as written:
        // "Description=Acme Corporation" gives the attribute Description, the value Acme
        // Corporation and the key "Description=".
        for (size_t i = from; i < w.size(); ++i) {
            size_t eq = w[i].find('=');
            if (eq == std::string::npos) return "an attribute is \"Attribute=value\"";
            values.push_back({w[i].substr(0, eq), w[i].substr(eq + 1), w[i].substr(0, eq + 1)});
        }
        return "";
    }

    std::string container(const std::vector<std::string>& w) {
        if (w.size() < 2) return "usage: " + w[0] + " NAME [\"Attribute=value\" ...]";
        std::vector<AttrText> values;
        std::string error = attribute_words(w, 2, values);
        if (!error.empty()) return error;
        return build_object(ctx_, w[1], w[0] == "org" ? "Organization" : "Organizational Unit", values);
    }

    std::string user(const std::vector<std::string>& w) {
        std::vector<std::string> pos;
        std::multimap<std::string, std::string> opt;
        std::string error;
        if (!split_options(w, 1, 1, {"home", "nodir", "full", "surname", "email", "internet", "uid"}, pos, opt, error))
            return error + " (user NAME [home=SERVER/VOLUME:PATH [nodir]] [full=TEXT] [surname=TEXT] [email=ADDRESS] [internet=ADDRESS] [uid=N])";
        std::vector<AttrText> values;
        std::string surname = option(opt, "surname");
        // The surname by default is the name's leaf, whose bounds the name's own check keeps.
        if (surname.empty()) values.push_back({"Surname", leaf_of(pos[0]), ""});
        else values.push_back({"Surname", surname, "surname="});
        // Tested by count, so full= with nothing after it is passed on as an empty value for the
        // directory to judge, whereas an empty surname= falls back to the leaf.
        if (opt.count("full")) values.push_back({"Full Name", option(opt, "full"), "full="});
        // email= and internet= may be repeated; equal_range gives the values in the order they
        // were written.
        for (auto [it, end] = opt.equal_range("email"); it != end; ++it)
            values.push_back({"Email address", it->second, "email="});
        for (auto [it, end] = opt.equal_range("internet"); it != end; ++it)
            values.push_back({"Internet EMail Address", it->second, "internet="});
        if (opt.count("uid")) values.push_back({"UID", option(opt, "uid"), "uid="});
        std::string home = option(opt, "home");
        if (!home.empty()) {
            // The path is turned into its value before the user is made, so one that does not
            // convert ends the line with nothing written.
            std::string value = build_home_value(home, error);
            if (!error.empty()) return error;
            values.push_back({"Home Directory", value, "home="});
        }
        // The user first: a line it refuses makes no directory either.
        error = build_object(ctx_, pos[0], "User", values);
        // With nodir the user keeps the Home Directory value while no directory is made for it.
        if (error.empty() && !home.empty() && !opt.count("nodir")) error = build_dir(home);
        return error;
    }

    std::string group(const std::vector<std::string>& w) {
        std::vector<std::string> pos;
        std::multimap<std::string, std::string> opt;
        std::string error;
        if (!split_options(w, 1, 1, {"member"}, pos, opt, error)) return error + " (group NAME [member=USER ...])";
        std::vector<AttrText> values;
        // Repeated options and comma lists add up: member=A,B member=C gives three Member values.
        for (auto [it, end] = opt.equal_range("member"); it != end; ++it)
            for (const auto& m : split_list(it->second)) values.push_back({"Member", m, "member="});
        return build_object(ctx_, pos[0], "Group", values);
    }

    std::string object(const std::vector<std::string>& w) {
        if (w.size() < 3) return "usage: object NAME CLASS [\"Attribute=value\" ...]";
        std::vector<AttrText> values;
        std::string error = attribute_words(w, 3, values);
        if (!error.empty()) return error;
        return build_object(ctx_, w[1], w[2], values);
    }

    std::string attr(const std::vector<std::string>& w) {
        if (w.size() < 4) return "usage: attr OBJECT \"Attribute\" VALUE...";
        std::vector<AttrText> values;
        // Each word after the attribute name is one more value of that same attribute, and a
        // refusal names it by the attribute in quotes.
        for (size_t i = 3; i < w.size(); ++i) values.push_back({w[2], w[i], "\"" + w[2] + "\""});
        return build_values(ctx_, w[1], values);
    }

    std::string acl(const std::vector<std::string>& w) {
        unsigned long privileges = 0;
        if (w.size() != 5 || !parse_number(w[4], 0xFFFFFFFFul, privileges))
            return "usage: acl OBJECT \"Attribute\" SUBJECT PRIVILEGES";
        return build_acl(ctx_, w[1], w[2], w[3], static_cast<uint32_t>(privileges));
    }

    std::string stream(const std::vector<std::string>& w) {
        if (w.size() != 4) return "usage: stream OBJECT \"Attribute\" TEXT";
        std::string text;
        // The two characters \n become CR LF. Other backslashes, one at the very end included, are
        // kept as they are.
        for (size_t i = 0; i < w[3].size(); ++i) {
            if (w[3][i] == '\\' && i + 1 < w[3].size() && w[3][i + 1] == 'n') {
                text += "\r\n";
                ++i;
            } else {
                text += w[3][i];
            }
        }
        return build_stream(ctx_, w[1], w[2], text);
    }

    std::string workstation(const std::vector<std::string>& w) {
        std::vector<std::string> pos;
        std::multimap<std::string, std::string> opt;
        std::string error;
        // With no positional words the first word is already an option. Settings not named reach
        // build_workstation as "", which leaves them unchanged.
        if (!split_options(w, 1, 0, {"context", "user", "server"}, pos, opt, error))
            return error + " (workstation [context=NAME] [user=NAME] [server=NAME])";
        return build_workstation(option(opt, "context"), option(opt, "user"), option(opt, "server"));
    }

    std::string drive(const std::vector<std::string>& w) {
        // Only the length of the letter is checked here; which letters are accepted is up to
        // build_drive.
        if (w.size() != 3 || w[1].size() != 1) return "usage: drive LETTER SERVER/VOLUME:PATH";
        return build_drive(w[1][0], w[2]);
    }

    std::string access(const std::vector<std::string>& w) {
        unsigned long level = 0;
        if (w.size() != 3 || !parse_number(w[2], 0xFF, level)) return "usage: access SERVER LEVEL";
        return build_access(w[1], static_cast<uint8_t>(level));
    }

    std::string bindery(const std::vector<std::string>& w) {
        std::vector<std::string> pos;
        std::multimap<std::string, std::string> opt;
        std::string error;
        const char* usage = " (bindery SERVER user|queue|group|TYPE NAME [id=HEX] [nds=NAME] [synonym=TEXT] [maildir])";
        if (!split_options(w, 1, 3, {"id", "nds", "synonym", "maildir"}, pos, opt, error)) return error + usage;
        uint16_t type = 0;
        if (!bindery_type(pos[1], type)) return "unknown bindery type \"" + pos[1] + "\"";
        unsigned long id = 0;
        // A written 0 is refused, so an id of 0 further down can only mean that the line has no
        // id=.
        if (opt.count("id") && (!parse_hex(option(opt, "id"), id) || !nwsim::store_id_usable(static_cast<uint32_t>(id))))
            return "an id is 1 to 8 hex digits, neither 0 nor FFFFFFFF";
        std::string name = nwsim::name_key(pos[2]);  // as a workstation hands it to the server
        // Every value checked against its place before anything is written.
        if (name.size() >= NW_MAX_OBJECT_NAME_LEN) return too_long("a bindery object name", NW_MAX_OBJECT_NAME_LEN - 1);
        if (option(opt, "synonym").size() > kSynonymMax) return too_long("synonym=", kSynonymMax);
        uint32_t made = 0;
        // The object's actual ID comes back in made, which the mail directory needs when the line
        // gave none.
        error = build_bindery_object(ctx_, pos[0], name, type, static_cast<uint32_t>(id), option(opt, "nds"), &made);
        if (!error.empty()) return error;
        // A queue gets its three sets, empty at first, along with the object, so that member lines
        // can fill them afterwards.
        if (type == 3)
            for (const char* set : {"Q_SERVERS", "Q_USERS", "Q_OPERATORS"}) {
                error = build_bindery_set(pos[0], type, name, set, 0x31);
                if (!error.empty()) return error;
            }
        if (opt.count("synonym")) {
            error = build_bindery_item(pos[0], type, name, "MAIL_OPTIONS", build_mail_options(name, option(opt, "synonym")), 0x31);
            if (!error.empty()) return error;
        }
        if (opt.count("maildir")) {
            char hex[16];
            // The directory is named by the ID in hex without leading zeros: 0x01000025 gives
            // SYS:MAIL\1000025. made is used, not id, which is 0 when the line has no id=.
            std::snprintf(hex, sizeof hex, "%X", made);
            error = build_dir(pos[0] + "/SYS:MAIL\\" + hex);
            if (!error.empty()) return error;
        }
        return "";
    }

    std::string property(const std::vector<std::string>& w) {
        const char* usage = "usage: property SERVER TYPE OBJECT PROPERTY item HEXBYTES|set [security=N]";
        std::vector<std::string> pos;
        std::multimap<std::string, std::string> opt;
        std::string error;
        // Six words must be there before the sixth, item or set, can be looked at.
        if (w.size() < 6) return usage;
        bool is_set = w[5] == "set";
        if (!is_set && w[5] != "item") return usage;
        // An item has one positional word more than a set, its hex bytes, which end up in pos[5];
        // without them the line is refused for missing arguments.
        if (!split_options(w, 1, is_set ? 5 : 6, {"security"}, pos, opt, error)) return error + " (" + usage + ")";
        uint16_t type = 0;
        if (!bindery_type(pos[1], type)) return "unknown bindery type \"" + pos[1] + "\"";
        if (pos[3].size() >= NW_MAX_PROPERTY_NAME_LEN) return too_long("a property name", NW_MAX_PROPERTY_NAME_LEN - 1);
        // This value stands when the line has no security=; otherwise parse_number overwrites it.
        unsigned long security = 0x31;
        if (opt.count("security") && !parse_number(option(opt, "security"), 0xFF, security)) return "bad security";
        if (is_set) return build_bindery_set(pos[0], type, pos[2], pos[3], static_cast<uint8_t>(security));
        std::string bytes;
        if (!decode_hex_bytes(pos[5], bytes)) return "an item value is pairs of hex digits";
        // The limit is on decoded bytes, 32640 of them, which is 65280 hex digits in the line.
        if (bytes.size() > kPropertyValueMax)
            return too_long("an item value", kPropertyValueMax, "bytes (255 segments of 128)");
        return build_bindery_item(pos[0], type, pos[2], pos[3], bytes, static_cast<uint8_t>(security));
    }

    std::string member(const std::vector<std::string>& w) {
        uint16_t type = 0, member_type = 0;
        if (w.size() != 7) return "usage: member SERVER TYPE OBJECT PROPERTY MEMBER_TYPE MEMBER";
        // The object and its member each have a type of their own, so a queue's set can hold users
        // or groups.
        if (!bindery_type(w[2], type) || !bindery_type(w[5], member_type)) return "unknown bindery type";
        return build_bindery_member(w[1], type, w[3], w[4], member_type, w[6]);
    }

    std::string trustee(const std::vector<std::string>& w) {
        unsigned long rights = 0;
        // Nine bits at most, the range that the dump's rights_text can show.
        if (w.size() != 4 || !parse_number(w[3], 0x1FF, rights)) return "usage: trustee SERVER/VOLUME:PATH TRUSTEE RIGHTS";
        return build_trustee(ctx_, w[1], w[2], static_cast<uint16_t>(rights));
    }

    std::string file(const std::vector<std::string>& w) {
        // Without a text the file is made empty.
        if (w.size() < 2 || w.size() > 3) return "usage: file SERVER/VOLUME:PATH [TEXT]";
        std::string text;
        if (w.size() == 3)
            for (size_t i = 0; i < w[2].size(); ++i) {
                if (w[2][i] == '\\' && i + 1 < w[2].size() && w[2][i + 1] == 'n') {
                    text += "\r\n";
                    ++i;
                } else {
                    text += w[2][i];
                }
            }
        return build_file(w[1], text);
    }

    std::string schema_attr(const std::vector<std::string>& w) {
        unsigned long syntax = 0;
        // The word count is tested first, so w[2] and w[3] are read only when they exist.
        // parse_number sets the upper bound of 27, and 0 is turned away separately.
        if (w.size() < 3 || w.size() > 4 || !parse_number(w[2], 27, syntax) || syntax == 0 ||
            (w.size() == 4 && w[3] != "single"))
            return "usage: schema-attr \"Name\" SYNTAX [single]";
        return build_schema_attr(ctx_, w[1], static_cast<uint32_t>(syntax), w.size() == 4);
    }

    // 0 until the first statement that needs a context; the destructor frees only a handle above
    // 0.
    NWDSContextHandle ctx_ = 0;
};

// One line's changes to the store, kept whole or undone whole: every write
// the line makes is journaled (host.h), and a line that is refused (or cut
// short by an exception) is undone before its refusal is reported.
class LineJournal {
public:
    // Whether the making of a network was already under way is noted before the line runs, as undo
    // must later tell a making this line began from an earlier one.
    LineJournal() : making_before_(nwsim::store_making()) { nwhost::journal_begin(); }
    ~LineJournal() {
        // Reached unsettled when an exception leaves run_line. No one is left to hear whether the
        // undoing was complete, so its result is dropped.
        if (!settled_) undo();
    }
    LineJournal(const LineJournal&) = delete;
    LineJournal& operator=(const LineJournal&) = delete;

    void keep() {
        nwhost::journal_commit();
        settled_ = true;
    }
    // False when something could not be put back.
    bool undo() {
        // Set first, so that the destructor does not roll back a second time.
        settled_ = true;
        const bool whole = nwhost::journal_roll_back();
        // The files are put back first and then the store's memory is dropped, so that later reads
        // start from the restored files.
        nwsim::store_forget_memory();
        // A making begun by an earlier, kept line goes on; only one begun by the line being undone
        // is cancelled.
        if (!making_before_) nwsim::store_cancel_making();
        return whole;
    }

private:
    bool making_before_;
    bool settled_ = false;
};

std::string run_line(Runner& runner, const std::vector<std::string>& words, bool first) {
    // The journal opens before the statement runs, so that the base made by a first statement is
    // covered too.
    LineJournal journal;
    std::string error = runner.run(words, first);
    if (error.empty()) journal.keep();
    else if (!journal.undo()) error += " (and what the line wrote could not all be undone)";
    return error;
}

}  // namespace

// Stops at the first refused line and returns "SOURCE:LINE: message". Lines before it stay in the
// store, since each was kept on its own. With finish false the making of the network is left open
// for the caller to complete.
std::string fixture_apply(const std::string& text, const std::string& source, bool finish) {
    Runner runner;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool first = true;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number matches the one an editor shows.
        ++number;
        std::vector<std::string> words;
        size_t start = line.find_first_not_of(" \t\r");
        // Skipped lines leave first as it is, so comments may stand above the tree line. A #
        // further along a line is ordinary text.
        if (start == std::string::npos || line[start] == '#') continue;
        std::string error;
        if (!split_words(line, words)) error = "unbalanced quotes";
        else error = run_line(runner, words, first);
        first = false;
        if (!error.empty()) return source + ":" + std::to_string(number) + ": " + error;
    }
    // Only reached when every line was kept, so a fixture that was refused is not marked as
    // finished.
    if (finish && !nwsim::store_finish_making()) return "cannot write the network in " + nwsim::store_root();
    return "";
}

}  // namespace nwnet
