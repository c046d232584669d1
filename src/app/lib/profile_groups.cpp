/*
 * Holds the fixed table that sorts the shipped profiles under headings for the profile list. Each
 * group has an array of names, and kGroups ties the arrays to their headings. FormatProfileList
 * walks the groups in this order, prints the names it has found on disk and puts what is left
 * under the "other" heading. A name misspelt here is therefore passed over silently, and its
 * profile turns up under "other"; the unit test compares the names with the files in profiles/.
 */
#include "app/lib/profile_groups.h"

namespace app {

namespace {

// The README's table of shipped profiles says the same, and a test holds
// the two together.
constexpr std::string_view kTheDefault[] = {"corvex-286"};
// A name is the file's name without its extension: small-memory stands for
// profiles/small-memory.toml.
constexpr std::string_view kStartUpAndSetup[] = {
    "wrong-model",       "plain-at",       "terminal-console", "no-front-panel",
    "panel-fixed-speed", "speed-no-panel", "keyclick-stuck",   "small-memory"};
// The order inside an array is the order of the list and of the README's row; swapping two names
// here alone fails the test.
constexpr std::string_view kDisplay[] = {"monochrome", "colour-400-lines", "colour-70hz",
                                         "ega-option-rom"};
constexpr std::string_view kKeyboard[] = {"keyboard-84",
                                          "keyboard-102",
                                          "faulty-keyboard-no-id",
                                          "faulty-keyboard-no-led-ack",
                                          "faulty-keyboard-dead-key",
                                          "faulty-keyboard-stuck-key"};
// Names that were not found are left out: with only faulty-rtc-fast present, the heading is
// printed once with that single line under it.
constexpr std::string_view kRealTimeClock[] = {"faulty-rtc-stopped", "faulty-rtc-fast",
                                               "faulty-rtc-no-alarm"};
// The words in a name do not decide its group: panel-fixed-speed and speed-no-panel are under
// start-up and setup. A name in two groups would be printed only in the first, since the list
// drops each name once it is printed.
constexpr std::string_view kSpeedAndFrontPanel[] = {"speed-no-codes",
                                                    "speed-codes-11",
                                                    "speed-codes-13",
                                                    "faulty-speed-stuck-standard",
                                                    "faulty-panel-stuck-button",
                                                    "faulty-panel-dead-lcd"};
constexpr std::string_view kCoprocessor[] = {
    "no-coprocessor", "faulty-coprocessor-stuck-bit", "faulty-coprocessor-sqrt-1733",
    "faulty-coprocessor-no-irq13", "faulty-coprocessor-control-word"};
// Some names are close but belong to different files, such as faulty-memory-stuck-bit and
// faulty-stuck-bit; both are needed.
constexpr std::string_view kMemory[] = {"no-extended-memory",        "faulty-memory-stuck-bit",
                                        "faulty-memory-parity-bank", "faulty-memory-a20-stuck",
                                        "faulty-memory-bad-board",   "faulty-parity",
                                        "faulty-stuck-bit",          "faulty-gate-a20"};
// At 33 characters, faulty-parallel-control-bit-stuck is the longest name in the table. The list
// pads names to the longest one it shows, so with this one present and no longer one of the
// user's, descriptions start after 2 + 33 + 2 = 37 characters.
constexpr std::string_view kSerialAndParallelPorts[] = {"no-ports",
                                                        "only-com1",
                                                        "only-com2",
                                                        "two-parallel-ports",
                                                        "faulty-serial-no-plug",
                                                        "faulty-serial-rts-cts-open",
                                                        "faulty-serial-irq-not-wired",
                                                        "faulty-serial-data-bit-stuck",
                                                        "faulty-parallel-no-plug",
                                                        "faulty-parallel-data-bit-stuck",
                                                        "faulty-parallel-control-bit-stuck",
                                                        "faulty-parallel-irq-not-wired"};
constexpr std::string_view kMultiportBoards[] = {"multiport-1-board",
                                                 "multiport-2-boards",
                                                 "faulty-multiport-dead",
                                                 "faulty-multiport-ram",
                                                 "faulty-multiport-cable-2-3",
                                                 "faulty-multiport-handshake",
                                                 "faulty-multiport-unknown-message"};
constexpr std::string_view kDisks[] = {
    "faulty-hd-bad-sectors",           "faulty-fd-b-no-track0",   "faulty-hd-format-bad-tracks",
    "faulty-hd-format-cyl0",           "faulty-hd-sector0-write", "faulty-hd-format-15-heads",
    "faulty-hd-format-many-bad-tracks"};

// Headings are written without a colon, which the list adds, and none may be "other". A new array
// has no effect until it has a line here.
constexpr ProfileGroup kGroups[] = {
    {"the default", kTheDefault},
    {"start-up and setup", kStartUpAndSetup},
    {"display", kDisplay},
    {"keyboard", kKeyboard},
    {"real time clock", kRealTimeClock},
    {"speed and front panel", kSpeedAndFrontPanel},
    {"coprocessor", kCoprocessor},
    {"memory", kMemory},
    {"serial and parallel ports", kSerialAndParallelPorts},
    {"multiport boards", kMultiportBoards},
    {"disks", kDisks},
};

}  // namespace

// The spans point into constant arrays that last as long as the program, so a caller may keep
// them.
std::span<const ProfileGroup> ShippedProfileGroups() { return kGroups; }

}  // namespace app
