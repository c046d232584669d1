// The page's side of what the C++ host calls (src/frontend/window/web/
// page_calls.h). Each call goes to window.fduPage (page.js), which owns the
// canvas, the event queue and the browser's storage.
mergeInto(LibraryManager.library, {
  // Gives the page's event loop back until an event comes or `ms` have
  // passed: the program's input waits and busy stretches end here.
  fdu_page_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      window.fduPage.wait(ms, function () { wakeUp(0); });
    });
  },
  fdu_page_take: function (fields, max) {
    var events = window.fduPage.take(max);
    for (var i = 0; i < events.length; ++i) {
      for (var j = 0; j < 6; ++j) HEAP32[(fields >> 2) + i * 6 + j] = events[i][j] | 0;
    }
    return events.length;
  },
  fdu_page_machine_on: function (width, height, stateDir) {
    window.fduPage.machineOn(width, height, UTF8ToString(stateDir));
  },
  fdu_page_present: function (rgba, width, top, rows) {
    window.fduPage.present(HEAPU8.subarray(rgba, rgba + width * rows * 4), width, top, rows);
  },
  fdu_page_beep: function () {
    window.fduPage.beep();
  },
  fdu_page_fullscreen: function (on) {
    window.fduPage.fullscreen(on !== 0);
  },
  // The picture drawn on a canvas of its own, never shown, and read back
  // as the browser's PNG; the bytes copied into the program's memory.
  fdu_page_encode_png__deps: ['malloc'],
  fdu_page_encode_png: function (rgba, width, height, size) {
    HEAP32[size >> 2] = 0;
    var bytes = window.fduPage.encodePng(
        HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
    if (!bytes || !bytes.length) return 0;
    var copy = _malloc(bytes.length);
    if (!copy) return 0;
    HEAPU8.set(bytes, copy);
    HEAP32[size >> 2] = bytes.length;
    return copy;
  },
  fdu_page_save_state: function () {
    window.fduPage.saveState();
  },
  fdu_page_hunt_answered: function (record, note) {
    window.fduPage.huntAnswered(UTF8ToString(record), UTF8ToString(note));
  },
  fdu_page_machine_off: function (status, messages, report) {
    window.fduPage.machineOff(status, UTF8ToString(messages), UTF8ToString(report));
  },
  fdu_page_script_done: function (status, snapshots, messages, wallMs) {
    window.fduPage.scriptDone(status, UTF8ToString(snapshots), UTF8ToString(messages), wallMs);
  },
});
