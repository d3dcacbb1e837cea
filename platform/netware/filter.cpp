// Filter cursors, filter parsing and evaluation.
#include "platform/netware/filter.h"

#include <cctype>
#include <cstdlib>
#include <new>

#include "platform/netware/schema.h"
#include "platform/netware/wildcard.h"

using namespace nwsim;

// Takes a search filter from the caller's tokens to a yes or no for an object. NWDSAddFilterToken
// collects tokens in a cursor, and NWDSPutFilter turns their values into text, checks the grammar
// and writes them to a buffer. filter_read_tokens reads them back, filter_parse builds a tree and
// filter_matches walks it against a record. The buffer holds the flat token list, not the tree, so
// a reader has to parse it again.
struct Filter_Cursor_T {
    struct Item {
        uint16_t tok;
        uint32_t syntax;
        void* value;
    };
    std::vector<Item> items;
};

namespace nwsim {

namespace {

// Recursive descent with one method per precedence level: OR binds loosest, then AND, then NOT and
// parentheses. Each method leaves pos_ behind what it consumed and returns null on a grammar
// error, which its callers pass up.
class Parser {
public:
    explicit Parser(const std::vector<FilterToken>& tokens) : tokens_(tokens) {}

    // FTOK_END must be the last token. Alone it gives a null tree and success, while an empty
    // token list fails because peek returns 0xFFFF past the end.
    bool parse(std::unique_ptr<FilterNode>& tree) {
        if (peek() == FTOK_END) {
            tree.reset();
            return pos_ + 1 == tokens_.size();
        }
        tree = parse_or();
        return tree && peek() == FTOK_END && pos_ + 1 == tokens_.size();
    }

private:
    uint16_t peek() const { return pos_ < tokens_.size() ? tokens_[pos_].tok : 0xFFFF; }

    // A single operand is returned without a wrapping node, and a chain becomes one node with many
    // children. A OR B AND C gives OR with the children A and AND(B, C).
    std::unique_ptr<FilterNode> parse_or() {
        auto left = parse_and();
        if (!left) return nullptr;
        if (peek() != FTOK_OR) return left;
        auto node = std::make_unique<FilterNode>();
        node->op = FTOK_OR;
        node->children.push_back(std::move(left));
        while (peek() == FTOK_OR) {
            ++pos_;
            auto right = parse_and();
            if (!right) return nullptr;
            node->children.push_back(std::move(right));
        }
        return node;
    }

    std::unique_ptr<FilterNode> parse_and() {
        auto left = parse_unary();
        if (!left) return nullptr;
        if (peek() != FTOK_AND) return left;
        auto node = std::make_unique<FilterNode>();
        node->op = FTOK_AND;
        node->children.push_back(std::move(left));
        while (peek() == FTOK_AND) {
            ++pos_;
            auto right = parse_unary();
            if (!right) return nullptr;
            node->children.push_back(std::move(right));
        }
        return node;
    }

    // NOT takes only the next unary term, so NOT A AND B means (NOT A) AND B; negating the whole
    // needs parentheses.
    std::unique_ptr<FilterNode> parse_unary() {
        uint16_t tok = peek();
        if (tok == FTOK_NOT) {
            ++pos_;
            auto inner = parse_unary();
            if (!inner) return nullptr;
            auto node = std::make_unique<FilterNode>();
            node->op = FTOK_NOT;
            node->children.push_back(std::move(inner));
            return node;
        }
        if (tok == FTOK_LPAREN) {
            ++pos_;
            auto inner = parse_or();
            if (!inner || peek() != FTOK_RPAREN) return nullptr;
            ++pos_;
            return inner;
        }
        if (tok != FTOK_ANAME) return nullptr;
        auto node = std::make_unique<FilterNode>();
        node->attr = tokens_[pos_++].text;
        uint16_t op = peek();
        if (op == FTOK_EQ || op == FTOK_GE || op == FTOK_LE || op == FTOK_APPROX) {
            ++pos_;
            if (peek() != FTOK_AVAL) return nullptr;
            node->op = op;
            node->value = tokens_[pos_].text;
            node->value_syntax = tokens_[pos_].syntax;
            ++pos_;
        } else {
            // No comparison follows the name, so the token just seen is left for the caller, which
            // may expect AND, OR, a closing parenthesis or the end.
            node->op = FTOK_ANAME;  // presence
        }
        return node;
    }

    // Held by reference, so the token list must outlive the parser.
    const std::vector<FilterToken>& tokens_;
    size_t pos_ = 0;
};

// Filter values know only '*' as a wildcard.
bool value_match(const std::string& pattern, const std::string& text) {
    return wild_match(pattern.c_str(), text.c_str(), WildQuestion::Literal);
}

std::string without_blanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

// Compares as numbers when both texts are wholly decimal, otherwise as upper-cased text. "9" is
// below "10", but above "10a", because there '9' is compared with '1'.
int compare_ordered(const std::string& a, const std::string& b) {
    char* end_a = nullptr;
    char* end_b = nullptr;
    long long na = std::strtoll(a.c_str(), &end_a, 10);
    long long nb = std::strtoll(b.c_str(), &end_b, 10);
    // The empty checks are needed because strtoll stops at the end of an empty text too, which
    // would then pass for the number 0.
    if (!a.empty() && !b.empty() && *end_a == '\0' && *end_b == '\0') return na < nb ? -1 : (na > nb ? 1 : 0);
    std::string ua = upper(a), ub = upper(b);
    return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

bool compare_one(uint16_t op, const std::string& stored, const std::string& wanted) {
    switch (op) {
    case FTOK_EQ:
        // Only the filter's value can act as a pattern; a '*' in the stored value is an ordinary
        // character.
        return wanted.find('*') != std::string::npos ? value_match(wanted, stored) : iequals(stored, wanted);
    case FTOK_APPROX:
        // Blanks and tabs are dropped from both sides before matching, so "Main Street" and
        // "MainStreet" give the same text.
        return value_match(without_blanks(wanted), without_blanks(stored));
    case FTOK_GE:
        return compare_ordered(stored, wanted) >= 0;
    case FTOK_LE:
        return compare_ordered(stored, wanted) <= 0;
    default:
        return false;
    }
}

// The texts an attribute's values offer to a comparison. names is set when
// they are names of objects, which compare as names do.
std::vector<std::string> attribute_texts(const ObjectRecord& record, const std::string& attr, bool& names) {
    std::vector<std::string> texts;
    names = false;
    // The class is not looked up among the attributes: the texts come from schema_class_chain for
    // the record's class, or for "Top" when it names none.
    if (iequals(attr, "Object Class")) return schema_class_chain(record.json.value("class", "Top"));
    std::string key = record_attr_key(record, attr);
    if (key.empty()) return texts;
    AttrDef def;
    // An attribute the schema does not know is still compared, as a case-ignoring string.
    if (!schema_find_attr(key, def)) def = AttrDef{key, SYN_CI_STRING, false};
    names = def.syntax == SYN_DIST_NAME;
    for (const auto& value : record.json["attributes"][key]) {
        std::string text = value_text(def.syntax, value);
        texts.push_back(text);
        // A name is offered both as stored and as reformatted by dn_format, so a filter value may
        // use either form.
        if (def.syntax == SYN_DIST_NAME) {
            Dn dn;
            if (dn_parse_full(text, dn)) texts.push_back(dn_format(dn, true));
        }
    }
    return texts;
}

}  // namespace

bool filter_parse(const std::vector<FilterToken>& tokens, std::unique_ptr<FilterNode>& tree) {
    Parser parser(tokens);
    return parser.parse(tree);
}

// Reads the layout NWDSPutFilter writes: the byte 'F', a 16-bit token, a 32-bit syntax and the
// text. A record that breaks off or has another tag gives false, with the earlier tokens left in
// the list.
bool filter_read_tokens(const Buf_T* buf, std::vector<FilterToken>& tokens) {
    tokens.clear();
    size_t pos = 0;
    uint8_t tag = 0;
    while (buf_get_u8(buf, pos, tag)) {
        FilterToken token;
        if (tag != 'F' || !buf_get_u16(buf, pos, token.tok) || !buf_get_u32(buf, pos, token.syntax) ||
            !buf_get_text(buf, pos, token.text))
            return false;
        tokens.push_back(token);
    }
    return true;
}

// A comparison holds when at least one of the attribute's values satisfies it. An attribute
// without values therefore fails every comparison, and NOT around that comparison is true.
bool filter_matches(const FilterNode* tree, const ObjectRecord& record) {
    if (!tree) return true;
    switch (tree->op) {
    case FTOK_AND:
        for (const auto& child : tree->children)
            if (!filter_matches(child.get(), record)) return false;
        return true;
    case FTOK_OR:
        for (const auto& child : tree->children)
            if (filter_matches(child.get(), record)) return true;
        return false;
    case FTOK_NOT:
        // parse_unary gives each NOT node exactly one child, so a tree built by other means must
        // do the same.
        return !filter_matches(tree->children[0].get(), record);
    case FTOK_ANAME: {
        bool names = false;
        return !attribute_texts(record, tree->attr, names).empty();
    }
    default: {
        // Names are compared upper-cased by the network's case table.
        bool names = false;
        const std::vector<std::string> texts = attribute_texts(record, tree->attr, names);
        // The wanted value is turned into its key once, ahead of the loop; each stored name is
        // converted in the same way, so both sides compare in one form.
        const std::string wanted = names ? name_key(tree->value) : tree->value;
        for (const auto& text : texts)
            if (compare_one(tree->op, names ? name_key(text) : text, wanted)) return true;
        return false;
    }
    }
}

}  // namespace nwsim

NWDSCCODE NWDSAllocFilter(pFilter_Cursor_T* cur) {
    int64_t forced = 0;
    if (!cur) return ERR_NOT_ENOUGH_MEMORY;
    *cur = nullptr;
    // The cursor is set to null before the fault check, so a forced failure does not leave the
    // caller with an uninitialized pointer.
    if (fault_hit("NWDSAllocFilter", forced)) return static_cast<NWDSCCODE>(forced);
    *cur = new (std::nothrow) Filter_Cursor_T;
    return *cur ? 0 : ERR_NOT_ENOUGH_MEMORY;
}

NWDSCCODE NWDSAddFilterToken(pFilter_Cursor_T cur, nuint16 tok, nptr val, nuint32 syntax) {
    int64_t forced = 0;
    if (fault_hit("NWDSAddFilterToken", forced)) return static_cast<NWDSCCODE>(forced);
    if (!cur) return ERR_BAD_SYNTAX;
    switch (tok) {
    case FTOK_END: case FTOK_OR: case FTOK_AND: case FTOK_NOT: case FTOK_LPAREN: case FTOK_RPAREN:
    case FTOK_EQ: case FTOK_GE: case FTOK_LE: case FTOK_APPROX:
        break;
    case FTOK_ANAME: case FTOK_AVAL:
        if (!val) return ERR_BAD_SYNTAX;
        break;
    default:
        return ERR_BAD_SYNTAX;
    }
    // Only the pointer is stored, so the value must stay alive and unchanged until NWDSPutFilter
    // has read it.
    cur->items.push_back({tok, syntax, val});
    return 0;
}

// Without freeVal the values remain the caller's to release. With it, each non-null pointer is
// passed on once per token, so the same pointer must not be added twice.
NWDSCCODE NWDSFreeFilter(pFilter_Cursor_T cur, NWDSFreeValueFn freeVal) {
    if (!cur) return 0;
    if (freeVal)
        for (auto& item : cur->items)
            if (item.value) freeVal(item.syntax, item.value);
    delete cur;
    return 0;
}

// Success frees the cursor, and the values too when freeVal is given. After an error both still
// belong to the caller, who must call NWDSFreeFilter.
NWDSCCODE NWDSPutFilter(NWDSContextHandle context, pBuf_T buf, pFilter_Cursor_T cur, NWDSFreeValueFn freeVal) {
    int64_t forced = 0;
    if (fault_hit("NWDSPutFilter", forced)) return static_cast<NWDSCCODE>(forced);
    if (!context_get(context)) return ERR_BAD_CONTEXT;
    if (!buf || !cur) return ERR_BUFFER_EMPTY;
    if (buf->is_reply || buf->operation != DSV_SEARCH_FILTER) return ERR_BAD_VERB;
    std::vector<FilterToken> tokens;
    for (const auto& item : cur->items) {
        FilterToken token;
        token.tok = item.tok;
        token.syntax = item.syntax;
        if (item.tok == FTOK_ANAME) {
            token.text = static_cast<const char*>(item.value);
        } else if (item.tok == FTOK_AVAL) {
            if (item.syntax == SYN_EMAIL_ADDRESS) {
                auto* email = static_cast<const EMail_Address_T*>(item.value);
                token.text = email->address ? email->address : "";
            } else if (item.syntax == SYN_INTEGER) {
                // The value is read as unsigned, so a field with all 32 bits set is written as
                // "4294967295" and not as "-1".
                token.text = std::to_string(*static_cast<const nuint32*>(item.value));
            } else if (syntax_is_text(item.syntax)) {
                token.text = static_cast<const char*>(item.value);
            } else {
                return ERR_BAD_SYNTAX;
            }
        }
        tokens.push_back(token);
    }
    std::unique_ptr<FilterNode> tree;
    // The tree serves only as a grammar check here. It comes before the buffer is touched, so a
    // malformed filter leaves the earlier content in place.
    if (!filter_parse(tokens, tree)) return ERR_BAD_SYNTAX;
    buf->used = 0;
    for (const auto& token : tokens) {
        if (!buf_put_u8(buf, 'F') || !buf_put_u16(buf, token.tok) || !buf_put_u32(buf, token.syntax) ||
            !buf_put_text(buf, token.text)) {
            // Resetting the length drops the tokens already written, so a later read does not find
            // half a filter.
            buf->used = 0;
            return ERR_BUFFER_FULL;
        }
    }
    NWDSFreeFilter(cur, freeVal);
    return 0;
}
