// What the C++ side of the web page calls in the page's script
// (web/page_library.js), and the codes of the events the page queues.
#pragma once

#include <cstdint>

// Event kinds in the page's queue; each event is six numbers: kind, USB
// usage, repeat, x, y (picture pixels), action.
constexpr int kPageKeyDown = 1;
constexpr int kPageKeyUp = 2;
constexpr int kPageMouseDown = 3;
constexpr int kPageMouseUp = 4;
constexpr int kPageFocusLost = 5;
constexpr int kPagePowerOff = 6;
constexpr int kPageExposed = 7;
constexpr int kPageHostAction = 8;
// Actions of the page's own buttons.
constexpr int kPageActionReset = 1;
constexpr int kPageActionTurbo = 2;
constexpr int kPageActionSpeedSwitch = 3;
// The browser left the full screen by itself (Esc) or refused it: the
// host's full screen item turns it off in its own account too.
constexpr int kPageActionFullscreen = 4;

extern "C" {
// Returns when an event is queued or `ms` have passed (negative: only an
// event; 0: at the page's next turn), the page's event loop run meanwhile.
void fdu_page_wait(double ms);
// Moves up to `max` queued events into `fields`; returns how many.
int fdu_page_take(int* fields, int max);
// The machine is on: its picture is `width` x `height`, it keeps its state in
// `state_dir`.
void fdu_page_machine_on(int width, int height, const char* state_dir);
// `rows` rows of RGBA bytes, the picture's rows from `top` on.
void fdu_page_present(const uint8_t* rgba, int width, int top, int rows);
void fdu_page_beep();
// The canvas over the whole screen (the browser asked), or back.
void fdu_page_fullscreen(int on);
// The `width` x `height` picture of RGBA bytes `rgba` as a PNG file, made
// by the browser's own encoder; returns the file's bytes, allocated with
// malloc for the caller to free, with their count in `size`; null when the
// browser made none.
uint8_t* fdu_page_encode_png(const uint8_t* rgba, int width, int height, int* size);
// Writes the state directory to the browser's storage (IndexedDB).
void fdu_page_save_state();
// A fault hunt's answer is taken: `record` the name of its record in the
// state directory (empty when none was written), `note` what the verdict
// screen says of it.
void fdu_page_hunt_answered(const char* record, const char* note);
// The machine is switched off: `status` the run's exit status, `messages`
// what it said, one line each, `report` the name of the service report
// written in the state directory (empty when none was).
void fdu_page_machine_off(int status, const char* messages, const char* report);
// A key script run headless has ended: its exit status, its snapshots, what
// it said of the kept state, and the wall time it took.
void fdu_page_script_done(int status, const char* snapshots, const char* messages,
                          double wall_ms);
}
