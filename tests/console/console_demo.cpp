// The console demo program: draws the demo screen on the terminal, logs
// every key as its console key code, and ends on Esc with a clear screen.
#include "console/win.h"
#include "demo_screen.h"
#include "platform/pcbios/bios.h"

int main() {
    win_init();
    demo_draw();
    demo_run_keys();
    win_reset_screen();
    bios_shutdown();
    return 0;
}
