// Handle count on Windows: the C run time's low-level handles are not limited
// below what the sort asks for, so the count asked for is granted.
#include "platform/dos/dos_handles.h"

uint32_t dos_set_handle_count(uint32_t wanted) { return wanted; }
