// Attribute values: the first-value reader with its reports, the path reader,
// the value iterator, and adding or removing an attribute. Every call
// allocates and frees its own request and reply buffers except the iterator,
// which keeps them until nds_values_end.
#include "core/nds_attr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Reads attribute values from the directory and changes them through client request and reply
// buffers. The one-shot readers share a numbered chain of client calls that stops at the first
// failure, reports its step and hands a heap copy of the first value back to be freed. The
// iterator walks the values one per call, asking the server again when a reply is used up, and
// must be ended by its caller. Adding and removing share one modify frame that differs in the
// changes put into it. This variable holds the last code of the readers and of the iterator's
// server reads; the modify calls leave it alone.
int16_t nds_last_error = 0;

namespace {

// Syntaxes whose value is a terminated text.
bool is_text_syntax(nuint32 syntax) {
    switch (syntax) {
    case SYN_DIST_NAME:
    case SYN_CE_STRING:
    case SYN_CI_STRING:
    case SYN_CLASS_NAME:
        return true;
    default:
        return false;
    }
}

// Copies a text of at most `limit` bytes into out, cut to out_size - 1
// characters and always terminated.
void copy_text(const char* text, size_t limit, char* out, size_t out_size) {
    // With a zero size, out_size - 1 would wrap to a huge length and there would be no room for
    // the terminator.
    if (out_size == 0) return;
    // The limit keeps the scan inside a value that may lack a terminator. A 10-character text with
    // out_size 8 gives 7 characters and the terminator at out[7].
    const size_t length = std::min(strnlen(text, limit), out_size - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// Copies one value as the readers deliver it: texts terminated, an e-mail
// address as its type followed by its text, anything else as raw bytes.
void copy_value(nuint32 syntax, const void* value, size_t value_size, void* out, size_t out_size) {
    // A caller may pass no output buffer to learn just whether a value can be read.
    if (out == nullptr || out_size == 0) return;
    if (syntax == SYN_EMAIL_ADDRESS) {
        const auto* email = static_cast<const EMail_Address_T*>(value);
        const nuint32 type = email->type;
        std::memcpy(out, &type, std::min(out_size, sizeof type));
        // The text is written when there is room past the type field; a smaller buffer gets the
        // type alone, cut to its size.
        if (out_size > NDS_EMAIL_TEXT_OFFSET) {
            char* text_out = static_cast<char*>(out) + NDS_EMAIL_TEXT_OFFSET;
            const char* address = email->address != nullptr ? email->address : "";
            copy_text(address, std::strlen(address), text_out, out_size - NDS_EMAIL_TEXT_OFFSET);
        }
    } else if (is_text_syntax(syntax)) {
        copy_text(static_cast<const char*>(value), value_size, static_cast<char*>(out), out_size);
    } else {
        // Pointers inside a structured value are copied as they stand, so they hold no longer than
        // the value buffer does. NDS_get_path depends on this order.
        std::memcpy(out, value, std::min(out_size, value_size));
    }
}

// Reports a failing step of the first-value reader the way this build does.
#if NDS_DOS_BUILD
// Ornell's step codes: the reader's steps 1..8 are 22..29.
constexpr int16_t DOS_STEP_BASE = 21;
const char* const DOS_STEP_LABELS[] = {
    "NWDSInitBuf", "NWDSPutAttrName",        "NWDSRead",      "NWDSGetAttrCount",
    "NWDSGetAttrName", "NWDSComputeAttrValSize", "Out of memory", "NWDSGetAttrVal",
};

// The step must be 1 to 8, since it indexes the labels: step 1 gives code 22 and "NWDSInitBuf",
// step 8 gives 29 and "NWDSGetAttrVal".
void report_step_failure(NWDSContextHandle, const char*, const char*, int step, nint32) {
    nds_report_step(static_cast<int16_t>(DOS_STEP_BASE + step), DOS_STEP_LABELS[step - 1]);
}

void report_alloc_failure(const char*, const char*, const char*, int step, nint32) {
    // Step 0, the request, becomes 20 and step 1, the reply, 21, just below the reader's own
    // codes.
    nds_report_step(static_cast<int16_t>(20 + step), "NWDSAllocBuf");
}
#else
void report_step_failure(NWDSContextHandle context, const char* object, const char* attribute, int step,
                         nint32 result) {
    char name_context[MAX_DN_BYTES] = "";
    // A failed lookup must not spoil the report, which then goes out with an empty context.
    if (NWDSGetContext(context, DCK_NAME_CONTEXT, name_context) < 0) name_context[0] = '\0';
    nds_report_error(-1, "_get_attribute failed: obj='%s', attr='%s', err=%d, step=%d\n   context='%s'", object,
                     attribute, static_cast<int>(result), step, name_context);
}

void report_alloc_failure(const char* reader, const char* object, const char* attribute, int step,
                          nint32 result) {
    // The reader's name picks the code, so the text NDS_get_path passes in must stay spelled as it
    // is here.
    const int16_t code = std::strcmp(reader, "NDS_get_path") == 0 ? -1 : -3;
    nds_report_error(code, "%s failed: obj='%s', attr='%s', err=%d, step=%d", reader, object, attribute,
                     static_cast<int>(result), step);
}
#endif

// Allocates the request and reply buffers of one read (step 0 the request,
// step 1 the reply); a failure is reported and frees what was allocated.
bool alloc_read_buffers(const char* reader, const char* object, const char* attribute, Buf_T** request,
                        Buf_T** reply) {
    *request = nullptr;
    *reply = nullptr;
    nint32 result = NWDSAllocBuf(NDS_BUFFER_SIZE, request);
    if (result == 0) {
        result = NWDSAllocBuf(NDS_BUFFER_SIZE, reply);
        if (result == 0) return true;
        // The reply failed after the request succeeded, so the request is released here: on false
        // the caller has nothing to free.
        NWDSFreeBuf(*request);
        *request = nullptr;
        nds_last_error = static_cast<int16_t>(result);
        report_alloc_failure(reader, object, attribute, 1, result);
        return false;
    }
    nds_last_error = static_cast<int16_t>(result);
    report_alloc_failure(reader, object, attribute, 0, result);
    return false;
}

void free_read_buffers(Buf_T* request, Buf_T* reply) {
    if (reply != nullptr) NWDSFreeBuf(reply);
    if (request != nullptr) NWDSFreeBuf(request);
}

}  // namespace

// Returns 1 with the first value in out, or 0 after reporting the failing step. On success the
// caller owns *value_copy and must free it; on failure it is already freed and null, so callers
// can free it either way.
int _get_attribute(NWDSContextHandle context, const char* object, const char* attribute, Buf_T* request,
                   Buf_T* reply, void* out, size_t out_size, void** value_copy) {
    *value_copy = nullptr;
    int step = 0;
    nint32 result = 0;
    nint32 reported = 0;  // the step-5 failure is reported as -1
    // Reads step, result and reported by reference, so they must be set before it is called.
    auto failed = [&]() {
        nds_last_error = static_cast<int16_t>(result);
        report_step_failure(context, object, attribute, step, reported);
        std::free(*value_copy);
        *value_copy = nullptr;
        return 0;
    };
    // The client call is an argument and has already run when the step is recorded. A negative
    // result is a failure; zero or above lets the chain go on.
    auto call = [&](int this_step, nint32 call_result) {
        step = this_step;
        result = reported = call_result;
        nds_last_error = static_cast<int16_t>(call_result);
        return call_result >= 0;
    };

    // Minus one asks the server for a new read; after the read, any other value means that more
    // data is waiting.
    nint32 iteration = -1;
    nuint32 attr_count = 0;
    nuint32 value_count = 0;
    nuint32 syntax = 0;
    nuint32 value_size = 0;
    char attr_name[MAX_SCHEMA_NAME_BYTES];

    if (!call(1, NWDSInitBuf(context, DSV_READ, request))) return failed();
    // Naming the attribute in the request is what narrows the read, as the FALSE passed to
    // NWDSRead says that not all attributes are wanted.
    if (!call(2, NWDSPutAttrName(context, request, attribute))) return failed();
    if (!call(3, NWDSRead(context, object, DS_ATTRIBUTE_VALUES, FALSE, request, &iteration, reply))) return failed();
    if (!call(4, NWDSGetAttrCount(context, reply, &attr_count))) return failed();
    if (!call(5, NWDSGetAttrName(context, reply, attr_name, &value_count, &syntax))) {
        // Changes the report alone: nds_last_error still receives the real code from result.
        reported = -1;
        return failed();
    }
    // The size must be asked before the value is fetched, because fetching moves the reply on to
    // the next value.
    if (!call(6, NWDSComputeAttrValSize(context, reply, syntax, &value_size))) return failed();

    // The allocation is no client call, so its step is set by hand. At least one byte is
    // requested, so that null means exhausted memory and not an empty value.
    step = 7;
    *value_copy = std::calloc(1, std::max<nuint32>(value_size, 1));
    if (*value_copy == nullptr) {
#if !NDS_DOS_BUILD
        nds_report_error(-2, "NDS_get_attribute: malloc failure.");
#endif
        // No client call failed, so nds_last_error becomes 0 and the step alone tells what went
        // wrong.
        result = reported = 0;
        return failed();
    }
    if (!call(8, NWDSGetAttrVal(context, reply, syntax, *value_copy))) return failed();
    copy_value(syntax, *value_copy, value_size, out, out_size);
    // Only the first value is taken: the server iteration is closed here.
    if (iteration != -1) NWDSCloseIteration(context, iteration, DSV_READ);
    return 1;
}

int NDS_get_attribute(NWDSContextHandle context, const char* object, const char* attribute, void* out,
                      size_t out_size) {
    Buf_T* request;
    Buf_T* reply;
    if (!alloc_read_buffers("NDS_get_attribute", object, attribute, &request, &reply)) return 0;
    void* value_copy = nullptr;
    const int result = _get_attribute(context, object, attribute, request, reply, out, out_size, &value_copy);
    // Null after a failed read, which free accepts.
    std::free(value_copy);
    free_read_buffers(request, reply);
    return result;
}

int NDS_get_path(NWDSContextHandle context, const char* object, const char* attribute, nuint32* name_space,
                 char* path_out, size_t path_len, char* volume_out, size_t volume_len) {
    Buf_T* request;
    Buf_T* reply;
    if (!alloc_read_buffers("NDS_get_path", object, attribute, &request, &reply)) return 0;
    // Zeroed so that the string pointers start out null.
    Path_T path{};
    void* value_copy = nullptr;
    const int result = _get_attribute(context, object, attribute, request, reply, &path, sizeof path, &value_copy);
    if (result == 1) {
        // The strings point into the value copy: take them before it goes.
        if (name_space != nullptr) *name_space = path.nameSpaceType;
        // A null string is delivered as an empty text, and each output the caller leaves null is
        // skipped.
        if (path_out != nullptr) copy_text(path.path ? path.path : "", MAX_DN_CHARS + 1, path_out, path_len);
        if (volume_out != nullptr)
            copy_text(path.volumeName ? path.volumeName : "", MAX_DN_CHARS + 1, volume_out, volume_len);
    }
    std::free(value_copy);
    free_read_buffers(request, reply);
    return result;
}

// Starts a walk and delivers its first value. The iterator keeps its buffers even when this
// returns something other than 1, so nds_values_end is due after any result.
int nds_values_begin(NWDSContextHandle context, const char* object, const char* attribute, void* value_out,
                     size_t value_len, NdsValueIterator** iterator) {
    auto* it = static_cast<NdsValueIterator*>(std::calloc(1, sizeof(NdsValueIterator)));
    *iterator = it;
    if (it == nullptr) return 0;
    it->context = context;
    // Minus one stands both for a read not yet started and for one that is finished; first_read
    // tells the two apart.
    it->iteration = -1;
    it->first_read = 1;
    // A name the iterator cannot hold whole names no object: reading a cut
    // name could reach a different one.
    if (object == nullptr || strnlen(object, sizeof it->object) >= sizeof it->object) return NDS_VALUES_NO_OBJECT;
    std::strcpy(it->object, object);
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &it->request) != 0) return 0;
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &it->reply) != 0) return 0;
    if (NWDSInitBuf(context, DSV_READ, it->request) < 0) return 0;
    if (NWDSPutAttrName(context, it->request, attribute) < 0) return 0;
    // The first value comes from here, so the caller's next call to nds_values_next yields the
    // second.
    return nds_values_next(iterator, value_out, value_len);
}

// Returns 1 with a value, 0 at the end or on a failure, or one of two codes when the object or the
// attribute does not exist.
int nds_values_next(NdsValueIterator** iterator, void* value_out, size_t value_len) {
    if (iterator == nullptr || *iterator == nullptr) return 0;
    NdsValueIterator* it = *iterator;

    // The server is asked again when the current reply is used up. With three values in a reply,
    // three calls draw on it and the fourth reads on, or ends the walk if iteration is back at -1.
    if (it->values_left == 0) {
        if (!it->first_read && it->iteration == -1) return 0;
        it->first_read = 0;
        nint32 result = NWDSRead(it->context, it->object, DS_ATTRIBUTE_VALUES, FALSE, it->request, &it->iteration,
                                 it->reply);
        nds_last_error = static_cast<int16_t>(result);
        if (result < 0) {
            if (result == ERR_NO_SUCH_ENTRY) return NDS_VALUES_NO_OBJECT;
            if (result == ERR_NO_SUCH_ATTRIBUTE) return NDS_VALUES_NO_ATTRIBUTE;
            return 0;
        }
        nuint32 attr_count = 0;
        // The request names a single attribute, so a reply with any other count is not used.
        if (NWDSGetAttrCount(it->context, it->reply, &attr_count) < 0 || attr_count != 1) return 0;
        char attr_name[MAX_SCHEMA_NAME_BYTES];
        nuint32 value_count = 0;
        if (NWDSGetAttrName(it->context, it->reply, attr_name, &value_count, &it->syntax) < 0) return 0;
        it->values_left = value_count;
        if (value_count == 0) return 0;
    }

    nuint32 size = 0;
    if (NWDSComputeAttrValSize(it->context, it->reply, it->syntax, &size) < 0) return 0;
    // The buffer is kept between values and replaced when one does not fit: sizes 20, 12 and 30
    // allocate, reuse and allocate again.
    if (it->value == nullptr || size > it->value_size) {
        std::free(it->value);
        it->value = std::calloc(1, std::max<nuint32>(size, 1));
        // A failed allocation records size 0, in step with the null pointer.
        it->value_size = it->value != nullptr ? size : 0;
        if (it->value == nullptr) return 0;
    }
    if (NWDSGetAttrVal(it->context, it->reply, it->syntax, it->value) < 0) return 0;
    // Passes this value's own size, not the buffer's, so bytes left from a longer earlier value
    // are not copied.
    copy_value(it->syntax, it->value, size, value_out, value_len);
    --it->values_left;
    return 1;
}

// Copes with an iterator that nds_values_begin left half built: it was zeroed when made, so
// whatever was not reached is null. The iterator must not be used afterwards.
void nds_values_end(NdsValueIterator** iterator) {
    if (iterator == nullptr || *iterator == nullptr) return;
    NdsValueIterator* it = *iterator;
    // A walk stopped before its end leaves the client's iteration open.
    if (it->iteration != -1) NWDSCloseIteration(it->context, it->iteration, DSV_READ);
    std::free(it->value);
    if (it->reply != nullptr) NWDSFreeBuf(it->reply);
    if (it->request != nullptr) NWDSFreeBuf(it->request);
    std::free(it);
}

namespace {

// The frame shared by add and remove: one modify request holding `changes`.
template <typename PutChanges>
int modify_object(NWDSContextHandle context, const char* object, PutChanges put_changes) {
    // The result tells how far the change got: no buffer, no initialised request, a failed change,
    // or done. The buffer is freed on each path that obtained one.
    Buf_T* buffer = nullptr;
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &buffer) != 0) return NDS_CHANGE_NO_BUFFER;
    if (NWDSInitBuf(context, DSV_MODIFY_ENTRY, buffer) != 0) {
        NWDSFreeBuf(buffer);
        return NDS_CHANGE_BUFFER_INIT;
    }
    nint32 iteration = -1;
    // If put_changes returns false, the || skips NWDSModifyObject, so an incomplete request is not
    // sent. Both cases give the same result code.
    if (!put_changes(buffer) || NWDSModifyObject(context, object, &iteration, FALSE, buffer) != 0) {
        NWDSFreeBuf(buffer);
        return NDS_CHANGE_FAILED;
    }
    NWDSCloseIteration(context, iteration, DSV_MODIFY_ENTRY);
    NWDSFreeBuf(buffer);
    return NDS_CHANGE_DONE;
}

}  // namespace

int nds_add_attribute_value(NWDSContextHandle context, const char* object, const char* attribute,
                            nuint32 syntax, const void* value) {
    return modify_object(context, object, [&](Buf_T* buffer) {
        // The order matters: the attribute is added first, then a value change is opened, and
        // NWDSPutAttrVal supplies the value for that latest change. The first failure stops the
        // chain.
        return NWDSPutChange(context, buffer, DS_ADD_ATTRIBUTE, attribute) == 0 &&
               NWDSPutChange(context, buffer, DS_ADD_VALUE, attribute) == 0 &&
               NWDSPutAttrVal(context, buffer, syntax, value) == 0;
    });
}

// Takes away the attribute with all its values, so no value follows the change.
int nds_remove_attribute(NWDSContextHandle context, const char* object, const char* attribute) {
    return modify_object(context, object, [&](Buf_T* buffer) {
        return NWDSPutChange(context, buffer, DS_REMOVE_ATTRIBUTE, attribute) == 0;
    });
}
