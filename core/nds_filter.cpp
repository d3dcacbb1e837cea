// Filter text tokenizer: a small state machine over the characters of one line
// of search conditions, and the release of the values a filter was built with.
#include "core/nds_filter.h"

#include <cstdlib>
#include <cstring>

namespace {

// Characters that end a name or a value (left unconsumed).
bool ends_value(char c) { return c != '\0' && std::strchr("=~!&|<>()", c) != nullptr; }

int single_operator(char c) {
    switch (c) {
    case '|': return FTOK_OR;
    case '&': return FTOK_AND;
    case '!': return FTOK_NOT;
    case '(': return FTOK_LPAREN;
    case ')': return FTOK_RPAREN;
    case '=': return FTOK_EQ;
    case '~': return FTOK_APPROX;
    default: return -1;
    }
}

enum class State { Start, Compare, Escape, Value, ValueEscape };

}  // namespace

int nds_filter_next_token(const char* text, uint16_t* position, char* value_out) {
    value_out[0] = '\0';
    int token = FTOK_END;
    int length = 0;
    bool too_long = false;
    char compare = 0;
    State state = State::Start;
    uint16_t pos = *position;

    auto store = [&](char c) {
        if (length < NDS_FILTER_VALUE_SIZE - 1)
            value_out[length++] = c;
        else
            too_long = true;
    };
    auto finish = [&](int result) {
        value_out[length] = '\0';
        *position = pos;
        return too_long ? -1 : result;
    };

    // The position is a 16-bit index: a text longer than it can count ends there.
    for (; text[pos] != '\0' && pos != UINT16_MAX; ++pos) {
        const char c = text[pos];
        switch (state) {
        case State::Start:
            if (int op = single_operator(c); op != -1) {
                ++pos;
                return finish(op);
            }
            if (c == '<' || c == '>') {
                compare = c;
                state = State::Compare;
            } else if (c == '\\') {
                state = State::Escape;
            } else {
                token = FTOK_AVAL;
                store(c);
                state = State::Value;
            }
            break;
        case State::Compare:
            ++pos;
            if (c != '=') return finish(-1);
            return finish(compare == '<' ? FTOK_LE : FTOK_GE);
        case State::Escape:
            if (c == 'a') {
                token = FTOK_ANAME;
            } else if (c == 'e') {
                token = FILTER_TOKEN_EMAIL;
            } else {
                token = FTOK_AVAL;
                store(c);
            }
            state = State::Value;
            break;
        case State::Value:
            if (ends_value(c)) return finish(token);
            if (c == '\\')
                state = State::ValueEscape;
            else
                store(c);
            break;
        case State::ValueEscape:
            store(c);
            state = State::Value;
            break;
        }
    }
    // End of the text: whatever was started is the token; a lone '<', '>' or
    // '\' at the end started nothing.
    return finish(token);
}

NWDSCCODE nds_filter_free_value(nuint32 syntax, nptr value) {
    if (value == nullptr) return 0;
    if (syntax == SYN_EMAIL_ADDRESS) {
        auto* email = static_cast<EMail_Address_T*>(value);
        std::free(email->address);
        std::free(email);
    } else if (syntax == SYN_CLASS_NAME) {
        std::free(value);
    }
    return 0;
}
