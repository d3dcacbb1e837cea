// NDS set-up: the client's locale and Unicode tables, the two contexts every
// later NDS call uses, and the one routine through which NDS failures are
// reported to the program's output.
#pragma once

#include <cstdint>

#include "core/nds_build.h"
#include "platform/netware/nwclient.h"

// Name context "[Root]", typeless names: for every complete name, searches,
// subordinate listings and mailbox paths.
extern NWDSContextHandle nds_root_context;
// The workstation's default name context, typeless names: for bare names.
extern NWDSContextHandle nds_default_context;
// Connection of the last server attached by the home-directory code.
extern NWCONN_HANDLE nds_connection;

// Results of nds_init.
constexpr int16_t NDS_INIT_OK = 1;
constexpr int16_t NDS_INIT_NO_UNICODE = -1;
constexpr int16_t NDS_INIT_NO_CONTEXT = -2;
constexpr int16_t NDS_INIT_CONTEXT_VALUE = -3;
constexpr int16_t NDS_INIT_NO_LOCALE = -5;

// Sets up the locale, the Unicode tables and both contexts. The first failing
// step ends set-up; contexts already created stay open. The command-line
// builds do not test the locale (they never return NDS_INIT_NO_LOCALE).
int16_t nds_init();
// Frees nds_root_context (and nds_free_contexts both) when it is open.
void nds_free_root_context();
void nds_free_contexts();

// The program's output for NDS reports: one finished text per call (Brasko's
// verbose pane line, Ornell's diagnostics). Without one, reports go nowhere.
using NdsOutputFn = void (*)(const char* text);
void nds_set_output(NdsOutputFn output);
// Writes a text through the program's output, formatted into at most
// NDS_OUTPUT_TEXT_MAX characters (room for a whole report line).
void nds_output_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

constexpr int NDS_REPORT_TEXT_MAX = 255;
constexpr int NDS_OUTPUT_TEXT_MAX = 511;

#if NDS_DOS_BUILD
// Ornell's reader reports each failing step with a code and the call's name
// (its mailbox maker's failure report); Tulven's build leaves it unset.
using NdsStepReportFn = void (*)(int16_t code, const char* label);
void nds_set_step_report(NdsStepReportFn report);
void nds_report_step(int16_t code, const char* label);
#else
// Optional debug log ("%d: %s" lines); empty turns it off, as it is at start.
extern char nds_debug_log_path[128];

// Formats the report (at most NDS_REPORT_TEXT_MAX characters), appends it to
// the debug log when one is set, writes "\nNDSERR %d, %s\n" through the
// program's output and returns `code`.
int16_t nds_report_error(int16_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));
#endif
