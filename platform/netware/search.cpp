// NWDSSearch: evaluates the filter over the base, its subordinates or its
// subtree at the first call, then hands the matches out reply by reply.
#include "platform/netware/filter.h"

using namespace nwsim;

namespace {

// Depth-first over the subtree below record, children in key order. An
// object removed meanwhile is passed over; a damaged one fails the search
// (a result without it would look complete).
int32_t collect(const ObjectRecord& record, const FilterNode* tree, bool recurse, std::vector<std::string>& matches,
                int32_t& searched) {
    // Children that fail to load as ERR_NO_SUCH_ENTRY are left out of searched as well as of
    // matches; any other error stops the walk at every level.
    for (const auto& path : object_child_paths(record.dn)) {
        ObjectRecord child;
        int32_t rc = object_load_path(path, child);
        if (rc == ERR_NO_SUCH_ENTRY) continue;
        if (rc != 0) return rc;
        ++searched;
        if (filter_matches(tree, child)) matches.push_back(path);
        // A container's path is pushed before its subordinates', and searched is one running total
        // shared by all levels of the recursion.
        if (recurse && (rc = collect(child, tree, true, matches, searched)) != 0) return rc;
    }
    return 0;
}

}  // namespace

NWDSCCODE NWDSSearch(NWDSContextHandle handle, const char* baseObjectName, nint scope, nbool8 searchAliases,
                     pBuf_T filter, nuint32 infoType, nbool8 allAttrs, pBuf_T attrNames, pnint32 iterationHandle,
                     nint32 countObjectsToSearch, pnint32 countObjectsSearched, pBuf_T objectInfo) {
    (void)searchAliases;
    (void)countObjectsToSearch;
    int64_t forced = 0;
    Context* context = context_get(handle);
    Dn base;
    const char* given = baseObjectName ? baseObjectName : "";
    // Resolved this early so that fault_hit can be given the full name too; a failure is held back
    // until a new search needs the base, so a continuation call does not fail on it.
    int32_t resolved = context_resolve(context, given, base);
    if (fault_hit("NWDSSearch", forced, {given, resolved == 0 ? dn_format(base, true) : ""}))
        return static_cast<NWDSCCODE>(forced);
    if (!context) return ERR_BAD_CONTEXT;
    if (!iterationHandle || !objectInfo || !filter) return ERR_BUFFER_EMPTY;
    if (infoType != DS_ATTRIBUTE_NAMES && infoType != DS_ATTRIBUTE_VALUES) return ERR_BAD_VERB;
    // -1 starts a search. Any other value continues one from its stored state, so base, scope,
    // filter and attrNames are not read again.
    if (*iterationHandle != -1) {
        Iteration* state = iteration_get(*iterationHandle);
        if (!state || state->kind != REPLY_SEARCH) return ERR_INVALID_HANDLE;
        return pack_objects(context, *state, *iterationHandle, iterationHandle, objectInfo);
    }
    if (resolved != 0) return resolved;
    if (filter->is_reply || filter->operation != DSV_SEARCH_FILTER) return ERR_BAD_VERB;
    if (scope != DS_SEARCH_ENTRY && scope != DS_SEARCH_SUBORDINATES && scope != DS_SEARCH_SUBTREE) return ERR_BAD_VERB;
    std::vector<FilterToken> tokens;
    std::unique_ptr<FilterNode> tree;
    if (!filter_read_tokens(filter, tokens)) return ERR_BAD_SYNTAX;
    // A filter without tokens skips the parser and leaves tree null, which filter_matches then
    // receives.
    if (!tokens.empty() && !filter_parse(tokens, tree)) return ERR_BAD_SYNTAX;

    ObjectRecord base_record;
    int32_t rc = object_load(base, base_record);
    if (rc != 0) return rc;
    Iteration state;
    state.kind = REPLY_SEARCH;
    state.info_type = infoType;
    state.all_attrs = allAttrs != 0;
    if (!state.all_attrs) {
        if (attrNames && (attrNames->is_reply || attrNames->operation != DSV_SEARCH)) return ERR_BAD_VERB;
        state.attr_names = buf_request_names(attrNames);
    }
    int32_t searched = 0;
    // With a base holding three leaf objects, DS_SEARCH_ENTRY counts 1, DS_SEARCH_SUBORDINATES 3
    // and DS_SEARCH_SUBTREE 4.
    if (scope != DS_SEARCH_SUBORDINATES) {
        ++searched;
        if (filter_matches(tree.get(), base_record)) state.paths.push_back(object_record_path(base_record.dn));
    }
    if (scope != DS_SEARCH_ENTRY) {
        rc = collect(base_record, tree.get(), scope == DS_SEARCH_SUBTREE, state.paths, searched);
        // Matches found so far are dropped with the local state, and the caller's count and
        // iteration handle stay as they were.
        if (rc != 0) return rc;
    }
    // Set by the first call only, for the whole search, whether or not the objects matched.
    if (countObjectsSearched) *countObjectsSearched = searched;
    return pack_objects(context, state, -1, iterationHandle, objectInfo);
}
