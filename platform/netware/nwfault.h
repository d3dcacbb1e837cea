// Fault injection for the NetWare client layer: makes a named call return a
// chosen result without doing anything, so that tests reach every failure
// path of the calling code.
//
// Rules come from the environment variable NWNET_FAULTS (read once, by the
// first call of the layer) and from nwsim_fault_add / nwsim_faults_parse.
// The syntax is a list of rules separated by ';':
//
//   CALL=RESULT           every call of CALL returns RESULT
//   CALL=RESULT@N         only the Nth call (1-based) that the rule sees
//   CALL=RESULT@N+        the Nth call and every later one
//   CALL=RESULT#OBJECT    only calls about OBJECT (see below); may be
//                         combined with @N, as CALL=RESULT@N#OBJECT
//
// CALL is the call's name (NWDSRead, NWAttachToFileServer, _lread, ...).
// RESULT is decimal or 0x-hexadecimal and may be negative (-601). For
// NWDSCreateContext the result is the handle returned (ERR_CONTEXT_CREATION),
// for NWLlocaleconv any non-zero result returns NULL, for _lread/_lwrite/
// _lclose any result returns NW_HFILE_ERROR.
// OBJECT is compared without regard to case with the call's object argument
// as the caller gave it, and, for NDS names, also with the typeless full
// name it resolves to: the object name of NDS calls, the server name of
// attach calls, the object name of bindery calls, the path of trustee calls.
// Each rule counts the calls it sees (those that match its OBJECT, if any).
//
// Example: NWNET_FAULTS="NWDSModifyObject=-614@2;NWAttachToFileServer=0x8801#SRV2"
#pragma once

#include <cstdint>

// Adds one rule; nth 0 = every call; and_later: the nth and every later call;
// object NULL or "" = any object.
void nwsim_fault_add(const char* call, int64_t result, uint32_t nth, bool and_later, const char* object);
// Adds the rules written in the syntax above: 1 parsed, 0 a rule
// did not parse (no rule of the text is added then).
int nwsim_faults_parse(const char* spec);
// Removes every rule (those from NWNET_FAULTS too).
void nwsim_faults_clear(void);
