// NDS set-up and the error report. One source for every program: the
// command-line builds test the same steps but report nothing themselves, and
// Tulven's default context uses canonical instead of typeless names.
#include "core/nds_setup.h"

#include <cstdarg>
#include <cstdio>

#include "platform/dos/dos.h"

NWDSContextHandle nds_root_context = ERR_CONTEXT_CREATION;
NWDSContextHandle nds_default_context = ERR_CONTEXT_CREATION;
NWCONN_HANDLE nds_connection = 0;

namespace {

NdsOutputFn output_routine = nullptr;

#if NDS_DOS_BUILD
NdsStepReportFn step_report_routine = nullptr;

// The command-line builds hand the code back and let main print its message.
int16_t fail(int16_t code, const char*) { return code; }
#else
int16_t fail(int16_t code, const char* text) { return nds_report_error(code, "%s", text); }
#endif

bool context_open(NWDSContextHandle context) { return context != ERR_CONTEXT_CREATION; }

// Adds typeless names to a context's flags and keeps every other bit.
nuint32 typeless(nuint32 flags) { return flags | DCV_TYPELESS_NAMES; }

#ifdef NDS_BUILD_TULVEN
// Tulven reads its default context's names canonicalized, with types.
nuint32 default_flags(nuint32 flags) { return (flags & ~nuint32{DCV_TYPELESS_NAMES}) | DCV_CANONICALIZE_NAMES; }
#else
nuint32 default_flags(nuint32 flags) { return typeless(flags); }
#endif

}  // namespace

void nds_set_output(NdsOutputFn output) { output_routine = output; }

void nds_output_printf(const char* format, ...) {
    if (output_routine == nullptr) return;
    char text[NDS_OUTPUT_TEXT_MAX + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    output_routine(text);
}

int16_t nds_init() {
    LCONV locale{};
#if NDS_DOS_BUILD
    // The command-line programs go on without testing the locale: a client
    // that is not there shows at the Unicode tables.
    NWLlocaleconv(&locale);
#else
    if (NWLlocaleconv(&locale) == nullptr) return fail(NDS_INIT_NO_LOCALE, "Locale init failure");
#endif
    if (NWInitUnicodeTables(locale.country_id, locale.code_page) != 0)
        return fail(NDS_INIT_NO_UNICODE, "Unicode init failure");

    nds_root_context = NWDSCreateContext();
    if (!context_open(nds_root_context)) return fail(NDS_INIT_NO_CONTEXT, "Context creation failure #1");
    nds_default_context = NWDSCreateContext();
    if (!context_open(nds_default_context)) return fail(NDS_INIT_NO_CONTEXT, "Context creation failure #2");

    if (NWDSSetContext(nds_root_context, DCK_NAME_CONTEXT, const_cast<char*>("[Root]")) < 0)
        return fail(NDS_INIT_CONTEXT_VALUE, "Failed setting root context name #1");

    nuint32 root_flags = 0;
    nuint32 default_flags_value = 0;
#if NDS_DOS_BUILD
    // Each context's flags are read and written in turn.
    if (NWDSGetContext(nds_root_context, DCK_FLAGS, &root_flags) != 0) return NDS_INIT_CONTEXT_VALUE;
    root_flags = typeless(root_flags);
    if (NWDSSetContext(nds_root_context, DCK_FLAGS, &root_flags) < 0) return NDS_INIT_CONTEXT_VALUE;
    if (NWDSGetContext(nds_default_context, DCK_FLAGS, &default_flags_value) != 0) return NDS_INIT_CONTEXT_VALUE;
    default_flags_value = default_flags(default_flags_value);
    if (NWDSSetContext(nds_default_context, DCK_FLAGS, &default_flags_value) < 0) return NDS_INIT_CONTEXT_VALUE;
#else
    if (NWDSGetContext(nds_root_context, DCK_FLAGS, &root_flags) != 0)
        return fail(NDS_INIT_CONTEXT_VALUE, "Failed getting context flags #1");
    if (NWDSGetContext(nds_default_context, DCK_FLAGS, &default_flags_value) != 0)
        return fail(NDS_INIT_CONTEXT_VALUE, "Failed getting context flags #2");
    root_flags = typeless(root_flags);
    if (NWDSSetContext(nds_root_context, DCK_FLAGS, &root_flags) < 0)
        return fail(NDS_INIT_CONTEXT_VALUE, "Failed setting root context name #2");
    default_flags_value = default_flags(default_flags_value);
    if (NWDSSetContext(nds_default_context, DCK_FLAGS, &default_flags_value) < 0)
        return fail(NDS_INIT_CONTEXT_VALUE, "Failed setting root context name #3");
#endif
    return NDS_INIT_OK;
}

void nds_free_root_context() {
    if (context_open(nds_root_context)) NWDSFreeContext(nds_root_context);
    nds_root_context = ERR_CONTEXT_CREATION;
}

void nds_free_contexts() {
    nds_free_root_context();
    if (context_open(nds_default_context)) NWDSFreeContext(nds_default_context);
    nds_default_context = ERR_CONTEXT_CREATION;
}

#if NDS_DOS_BUILD
void nds_set_step_report(NdsStepReportFn report) { step_report_routine = report; }

void nds_report_step(int16_t code, const char* label) {
    if (step_report_routine != nullptr) step_report_routine(code, label);
}
#else
char nds_debug_log_path[128] = "";

int16_t nds_report_error(int16_t code, const char* format, ...) {
    char text[NDS_REPORT_TEXT_MAX + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    if (nds_debug_log_path[0] != '\0') {
        // A log that does not open is passed over: the report still goes out.
        if (std::FILE* log = dos_fopen(nds_debug_log_path, "a")) {
            std::fprintf(log, "%d: %s\n", code, text);
            std::fclose(log);
        }
    }
    nds_output_printf("\nNDSERR %d, %s\n", code, text);
    return code;
}
#endif
