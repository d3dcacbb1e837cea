// Which program this copy of the NDS access code is built for. Each program
// links its own build (nds_brasko, nds_ornell, nds_tulven, nds_veskar); the
// library target sets the one definition, and callers see it too.
#pragma once

#if defined(NDS_BUILD_ORNELL) || defined(NDS_BUILD_TULVEN)
// The command-line mailbox tools: no error report routine, searches take their
// context, the home directory attaches inline.
#define NDS_DOS_BUILD 1
#else
#define NDS_DOS_BUILD 0
#endif
