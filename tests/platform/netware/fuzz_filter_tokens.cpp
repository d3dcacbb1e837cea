// Fuzzes the search filter parser and evaluator: each input byte pair is a
// token and a choice of value; parsed filters are evaluated on one object.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/netware/filter.h"
#include "platform/netware/nwclient.h"

// Turns the input into at most 64 filter tokens, two bytes each, and ignores an odd last byte. The
// closing FTOK_END is added after the loop, so the parser gets an end even if the input holds
// none. Only a filter that parses reaches filter_matches, which runs it on one fixed user record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const nuint16 kTokens[] = {FTOK_END, FTOK_OR, FTOK_AND, FTOK_NOT, FTOK_LPAREN, FTOK_RPAREN,
                                      FTOK_AVAL, FTOK_EQ, FTOK_GE, FTOK_LE, FTOK_APPROX, FTOK_ANAME};
    static const char* kTexts[] = {"Object Class", "user", "Full Name", "J*", "*", "Member", "10", "", "a b *c"};
    std::vector<nwsim::FilterToken> tokens;
    for (size_t i = 0; i + 1 < size && tokens.size() < 64; i += 2) {
        nwsim::FilterToken token;
        token.tok = kTokens[data[i] % (sizeof kTokens / sizeof kTokens[0])];
        token.text = kTexts[data[i + 1] % (sizeof kTexts / sizeof kTexts[0])];
        // The top bit of the byte that also picks the text sets the syntax: 0x80 is 128, 128 % 9 =
        // 2, giving "Full Name" as an e-mail address.
        token.syntax = (data[i + 1] & 0x80) ? SYN_EMAIL_ADDRESS : SYN_CLASS_NAME;
        tokens.push_back(token);
    }
    tokens.push_back({FTOK_END, 0, ""});
    std::unique_ptr<nwsim::FilterNode> tree;
    if (!nwsim::filter_parse(tokens, tree)) return 0;
    nwsim::ObjectRecord record;
    record.json = {{"class", "User"},
                   {"attributes", {{"Full Name", {"Joe Smith"}}, {"Member", {"CN=A.O=B"}}, {"UID", {12}}}}};
    nwsim::filter_matches(tree.get(), record);
    return 0;
}
