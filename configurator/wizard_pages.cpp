// The setup wizard's page order and the reading of the mail client's
// version text (see wizard.h); no window code.
#include <cstring>

#include "configurator/wizard.h"

int wizard_next_page(int page, int result) {
    switch (result) {
    case WIZARD_NEXT: return page + 1;
    case WIZARD_CANCEL: return WIZARD_CANCELLED;
    case WIZARD_BACK:
        if (page == 6) return 4;
        return page - 1 < 1 ? WIZARD_CANCELLED : page - 1;
    case WIZARD_SKIP:
        if (page == 2 || page == 4) return 6;
        if (page == 6 || page == 7) return 8;
        return page;
    case -1: return WIZARD_CANCELLED;
    default: return page;
    }
}

int wizard_client_kind(const char* version) {
    const char* blank = std::strchr(version, ' ');
    if (blank == nullptr) return 0;
    if (std::strncmp(blank + 1, "16", 2) == 0) return 1;
    if (std::strncmp(blank + 1, "32", 2) == 0) return 2;
    return 0;
}
