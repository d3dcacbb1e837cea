// Search filters: the token cursor callers build, the filter stored in a
// DSV_SEARCH_FILTER buffer, and its evaluation against an object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/netware/internal.h"

namespace nwsim {

struct FilterToken {
    uint16_t tok = 0;
    uint32_t syntax = 0;
    std::string text;     // attribute name, or value (an e-mail value's address)
};

struct FilterNode {
    uint16_t op = 0;      // FTOK_AND, FTOK_OR, FTOK_NOT, a comparison, or FTOK_ANAME for presence
    std::string attr;
    std::string value;
    uint32_t value_syntax = 0;
    std::vector<std::unique_ptr<FilterNode>> children;
};

// Parses a token list ending in FTOK_END; NULL tree (match all) for an
// empty filter. False when the tokens do not follow the grammar.
bool filter_parse(const std::vector<FilterToken>& tokens, std::unique_ptr<FilterNode>& tree);
// Reads the tokens stored in a filter buffer.
bool filter_read_tokens(const Buf_T* buf, std::vector<FilterToken>& tokens);
// Whether an object matches (a NULL tree matches every object).
bool filter_matches(const FilterNode* tree, const ObjectRecord& record);

}  // namespace nwsim
