// The keyboard services (int 16h) and the speaker port, passed to the back end.
#include "platform/pcbios/backend.h"

bool bios_key_ready() { return bios_backend().key_ready(); }

uint16_t bios_key_read() { return bios_backend().key_read(); }

uint8_t bios_shift_flags() { return bios_screen().shift_flags; }

uint8_t bios_port61_read() { return bios_screen().port61; }

void bios_port61_write(uint8_t value) {
    BiosBackend& backend = bios_backend();
    uint8_t old = bios_screen().port61;
    bios_screen().port61 = value;
    backend.on_port61_write();
    // Speaker data going on is a click; the terminal rings its bell for it.
    if ((value & 0x02) != 0 && (old & 0x02) == 0) backend.bell();
}
