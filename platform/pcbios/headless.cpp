// The headless back end: the test queues keys and idle time, reads the
// screen, and owns the clock, which moves only by delays, idle time or the test.
#include "platform/pcbios/headless.h"

#include <deque>

#include "platform/pcbios/backend.h"
#include "platform/pcbios/cp437.h"
#include "platform/pcbios/keydecode.h"

namespace {

// Keys and idle time share one queue, so the program meets them in the order the test pushed them.
// A non-zero idle_ticks marks an idle entry, whose key and shift are not used.
struct QueuedInput {
    uint16_t key;         // BIOS key word, when idle_ticks is 0
    uint8_t shift;
    uint32_t idle_ticks;  // > 0: idle time left in this entry
};

class HeadlessBackend : public BiosBackend {
public:
    explicit HeadlessBackend(const BiosHeadlessSetup& setup) : throw_when_dry_(setup.throw_when_dry) {
        now_us_ = bios_us_of_tick(setup.start_tick);
    }

    bool key_ready() override {
        // Each call uses up at most one idle tick. With 2 idle ticks queued before a key, two
        // calls return false and the third returns true.
        while (!queue_.empty() && queue_.front().idle_ticks > 0) {
            // One idle step: the clock moves on to the next tick, no key yet.
            QueuedInput& idle = queue_.front();
            // Goes to the beginning of the next tick, so a clock halfway through tick 5 moves to
            // the start of tick 6, not to its middle.
            now_us_ = bios_us_of_tick(bios_tick_number(now_us_) + 1);
            if (--idle.idle_ticks == 0) queue_.pop_front();
            return false;
        }
        // Reached only with no idle time in front: the check that uses the last idle tick still
        // returns false, and the one after it throws.
        if (queue_.empty() && throw_when_dry_) throw BiosKeysDry{};
        return !queue_.empty();
    }

    uint16_t key_read() override {
        while (!key_ready()) {
        }
        QueuedInput input = queue_.front();
        queue_.pop_front();
        // The shift state changes when the key is taken, not when it is queued or found ready.
        bios_screen().shift_flags = input.shift;
        return input.key;
    }

    uint64_t now_us() override { return now_us_; }
    void sleep_us(uint64_t us) override { now_us_ += us; }
    void present() override {}
    void bell() override {}
    void on_delay() override { ++delay_calls_; }
    void on_port61_write() override { ++port61_writes_; }

    std::deque<QueuedInput> queue_;
    uint64_t now_us_ = 0;
    uint32_t delay_calls_ = 0;
    uint32_t port61_writes_ = 0;
    bool throw_when_dry_;
};

// Not the owner: the installed back end is held by the BIOS layer, so bios_headless_active
// compares this pointer with the running one before headless() uses it.
HeadlessBackend* g_headless = nullptr;

HeadlessBackend& headless() {
    if (!bios_headless_active()) bios_headless_start();
    return *g_headless;
}

}  // namespace

void bios_headless_start(const BiosHeadlessSetup& setup) {
    // Cleared before the old back end is removed, so that it does not point at a destroyed object.
    g_headless = nullptr;
    bios_install_backend(nullptr);
    bios_screen_reset(setup.columns, setup.rows, setup.mode);
    auto backend = std::make_unique<HeadlessBackend>(setup);
    g_headless = backend.get();
    bios_install_backend(std::move(backend));
}

bool bios_headless_active() { return g_headless != nullptr && bios_backend_if_running() == g_headless; }

void bios_headless_push_key(uint16_t bios_key) { headless().queue_.push_back({bios_key, 0, 0}); }

void bios_headless_push_input(const std::string& bytes) {
    auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t pos = 0;
    while (pos < bytes.size()) {
        // The string is all the input there is, so a final ESC becomes the Esc key. ESC [ A takes
        // 3 bytes and queues 0x4800.
        KeyDecodeResult result = bios_decode_key(data + pos, bytes.size() - pos, true);
        if (result.used == 0) break;
        if (result.key != 0) headless().queue_.push_back({result.key, result.shift, 0});
        pos += result.used;
    }
}

void bios_headless_push_idle(uint32_t ticks) {
    // An entry with 0 ticks would be taken for a key with word 0.
    if (ticks > 0) headless().queue_.push_back({0, 0, ticks});
}

// Counts entries, not ticks: an idle run of 5 ticks is one until it is used up.
size_t bios_headless_queued() { return headless().queue_.size(); }

void bios_headless_set_tick(uint32_t tick) { headless().now_us_ = bios_us_of_tick(tick % BIOS_TICKS_PER_DAY); }

void bios_headless_advance_us(uint64_t us) { headless().now_us_ += us; }

BiosCell bios_headless_cell(int column, int row) {
    const BiosScreen& screen = bios_screen();
    if (column < 0 || row < 0 || column >= screen.columns || row >= screen.rows) return BiosCell{' ', 0x07};
    return screen.cells[static_cast<size_t>(row) * screen.columns + column];
}

std::string bios_headless_dump() {
    const BiosScreen& screen = bios_screen();
    std::string out;
    for (int row = 0; row < screen.rows; ++row) {
        for (int column = 0; column < screen.columns; ++column)
            cp437_append_utf8(out, cp437_to_unicode(screen.cells[static_cast<size_t>(row) * screen.columns + column].ch));
        out += '\n';
    }
    return out;
}

// Both counters belong to the back end object, so bios_headless_start sets them back to 0.
uint32_t bios_headless_delay_calls() { return headless().delay_calls_; }
uint32_t bios_headless_port61_writes() { return headless().port61_writes_; }
uint16_t bios_headless_last_segment() { return bios_screen().last_segment; }
