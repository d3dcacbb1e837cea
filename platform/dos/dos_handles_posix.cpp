// Handle count on POSIX hosts: the soft limit on open files, raised towards
// the hard limit.
#include <sys/resource.h>

#include "platform/dos/dos_handles.h"

uint32_t dos_set_handle_count(uint32_t wanted) {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 20;  // what DOS lends by default
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        rlim_t raised = wanted;
        if (limit.rlim_max != RLIM_INFINITY && raised > limit.rlim_max) raised = limit.rlim_max;
        struct rlimit request = limit;
        request.rlim_cur = raised;
        if (setrlimit(RLIMIT_NOFILE, &request) == 0) limit.rlim_cur = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > UINT32_MAX) return UINT32_MAX;
    return static_cast<uint32_t>(limit.rlim_cur);
}
