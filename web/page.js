// The web page around the machine: the canvas and its keys and mouse, the
// page's buttons, the profile chooser, the state in the browser's storage.
// The C++ host (src/frontend/window/web/) calls window.fduPage through
// page_library.js; the page queues events for it and wakes its waits.
(function () {
  'use strict';

  // Event kinds and actions as page_calls.h numbers them.
  const KEY_DOWN = 1, KEY_UP = 2, MOUSE_DOWN = 3, MOUSE_UP = 4, FOCUS_LOST = 5, POWER_OFF = 6,
    HOST_ACTION = 8;
  const ACTION_RESET = 1, ACTION_FULLSCREEN = 4;
  const REPORT = 'report.html';  // the service report, as the program names it
  const USAGE_MENU_KEY = 0x65;
  const DEFAULT_PROFILE = 'corvex-286';
  const TONE_HZ = 896, TONE_MS = 120;  // the window's bell

  const params = new URLSearchParams(location.search);
  const profileName = params.get('profile') || DEFAULT_PROFILE;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const noticeLine = document.getElementById('notice');
  const powerButton = document.getElementById('power');
  const resetButton = document.getElementById('reset');
  const menuButton = document.getElementById('host-menu');
  const reportButton = document.getElementById('report');
  const profileChooser = document.getElementById('profile');
  const stateFiles = document.getElementById('state-file');
  const downloadButton = document.getElementById('download');
  const uploadInput = document.getElementById('upload');

  const queue = [];
  let waiter = null;         // ends the program's current wait
  let runtimeReady = false;
  let running = false;       // the machine is on
  let stateDir = '';
  let saving = false, saveAgain = false, saved = [];
  let afterOff = null;       // what to do once the machine is off and saved
  let audio = null;
  let codeBuffer = 0;        // a key code's name for the C++ look-up
  let fullscreenAsked = false;  // the host's last word: the full screen on
  let pngCanvas = null;      // where the report's pictures are made

  // A turn of the event loop without a timer's clamping.
  const turns = new MessageChannel();
  let turnWaiters = [];
  turns.port1.onmessage = function () {
    const due = turnWaiters;
    turnWaiters = [];
    due.forEach(function (f) { f(); });
  };

  function say(text) { noticeLine.textContent = text; }

  function push(kind, usage, repeat, x, y, action) {
    queue.push([kind, usage || 0, repeat ? 1 : 0, x || 0, y || 0, action || 0]);
    if (waiter) {
      const wake = waiter;
      waiter = null;
      wake();
    }
  }

  function fit() {
    // The largest whole multiple of the picture that fits, in device pixels.
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(window.innerWidth - 16, 1);
    const height = Math.max(window.innerHeight - 140, 1);
    const scale = Math.max(1, Math.floor(Math.min(width * ratio / canvas.width,
                                                  height * ratio / canvas.height)));
    canvas.style.width = (canvas.width * scale / ratio) + 'px';
    canvas.style.height = (canvas.height * scale / ratio) + 'px';
  }

  function pictureAt(event) {
    // Over the whole screen the picture keeps its shape, centred (the
    // browser's object-fit: contain); in the page it fills the box.
    const box = canvas.getBoundingClientRect();
    const scale = Math.min(box.width / canvas.width, box.height / canvas.height);
    const left = box.left + (box.width - canvas.width * scale) / 2;
    const top = box.top + (box.height - canvas.height * scale) / 2;
    return {
      x: Math.floor((event.clientX - left) / scale),
      y: Math.floor((event.clientY - top) / scale),
    };
  }

  function usageOf(code) {
    if (!runtimeReady || !code) return 0;
    if (!codeBuffer) codeBuffer = Module._malloc(64);
    Module.stringToUTF8(code, codeBuffer, 64);
    return Module._fdu_web_key_usage(codeBuffer);
  }

  function listStateFiles() {
    const chosen = stateFiles.value;
    stateFiles.textContent = '';
    let names = [];
    try {
      names = Module.FS.readdir(stateDir).filter(function (name) {
        return name !== '.' && name !== '..' && !name.endsWith('.tmp') &&
          Module.FS.isFile(Module.FS.stat(stateDir + '/' + name).mode);
      });
    } catch (e) { names = []; }
    if (names.indexOf('cmos.bin') < 0) names.push('cmos.bin');
    names.sort().forEach(function (name) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      stateFiles.appendChild(option);
    });
    if (names.indexOf(chosen) >= 0) stateFiles.value = chosen;
  }

  // A fault hunt's record, as the program names it: hunt-SEED.json, or
  // numbered past an earlier one.
  function isHuntRecord(name) { return /^hunt-\d+(-\d+)?\.json$/.test(name); }

  // A file of the state directory to the browser's downloads.
  function offer(name) {
    let bytes;
    try { bytes = Module.FS.readFile(stateDir + '/' + name); } catch (e) {
      say(name + ' is not there yet.');
      return;
    }
    const link = document.createElement('a');
    const type = name.endsWith('.json') ? 'application/json'
               : name.endsWith('.html') ? 'text/html' : 'application/octet-stream';
    link.href = URL.createObjectURL(new Blob([bytes], { type: type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  // The browser left the full screen by itself (Esc), or refused it: the
  // host is told, so that its menu and the next F11 go by what is so.
  function fullscreenGone() {
    if (!fullscreenAsked || !running) return;
    fullscreenAsked = false;
    push(HOST_ACTION, 0, false, 0, 0, ACTION_FULLSCREEN);
  }

  function whenSaved(then) {
    if (!saving) then(); else saved.push(then);
  }

  function fillProfiles() {
    const text = Module.UTF8ToString(Module._fdu_web_profiles());
    let group = null, heading = '';
    text.split('\n').forEach(function (line) {
      const fields = line.split('\t');
      if (fields.length < 3) return;
      if (fields[0] !== heading || !group) {
        heading = fields[0];
        group = document.createElement('optgroup');
        group.label = heading;
        profileChooser.appendChild(group);
      }
      const option = document.createElement('option');
      option.value = fields[1];
      option.textContent = fields[1];
      option.title = fields[2];
      group.appendChild(option);
    });
    profileChooser.value = profileName;
  }

  function goTo(profile) {
    const address = new URL(location.href);
    address.searchParams.set('profile', profile);
    location.assign(address.href);
  }

  window.fduPage = {
    wait: function (ms, done) {
      if (ms === 0) {
        turnWaiters.push(done);
        turns.port2.postMessage(0);
        return;
      }
      if (queue.length) { done(); return; }
      let timer = null;
      const finish = function () {
        if (timer !== null) clearTimeout(timer);
        timer = null;
        if (waiter === finish) waiter = null;
        done();
      };
      waiter = finish;
      if (ms > 0) timer = setTimeout(finish, ms);
    },
    take: function (max) { return queue.splice(0, max); },
    machineOn: function (width, height, dir) {
      canvas.width = width;
      canvas.height = height;
      stateDir = dir;
      running = true;
      fit();
      powerButton.textContent = 'Power off';
      [powerButton, resetButton, menuButton].forEach(function (b) { b.disabled = false; });
      reportButton.disabled = true;
      say('Click the screen to type at the machine. Host menu: the Menu key or the button.');
      listStateFiles();
    },
    present: function (rgba, width, top, rows) {
      const bytes = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      context.putImageData(new ImageData(bytes, width, rows), 0, top);
    },
    fullscreen: function (on) {
      // The browser grants it only in answer to a key or a click, which is
      // where the host menu's item and F11 come from; refused, it says so.
      fullscreenAsked = on;
      const asked = on ? (document.fullscreenElement ? null : canvas.requestFullscreen())
                       : (document.fullscreenElement ? document.exitFullscreen() : null);
      if (asked) {
        asked.catch(function () {
          say('The browser did not allow the full screen.');
          if (on) fullscreenGone();
        });
      }
    },
    // An opaque picture's RGBA bytes as the browser's PNG file: its bytes,
    // or null when the browser made none.
    encodePng: function (rgba, width, height) {
      if (!pngCanvas) pngCanvas = document.createElement('canvas');
      pngCanvas.width = width;
      pngCanvas.height = height;
      const drawn = pngCanvas.getContext('2d');
      if (!drawn) return null;
      const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      drawn.putImageData(new ImageData(pixels, width, height), 0, 0);
      const address = pngCanvas.toDataURL('image/png');
      const prefix = 'data:image/png;base64,';
      if (!address.startsWith(prefix)) return null;
      const text = atob(address.slice(prefix.length));
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      return bytes;
    },
    beep: function () {
      try {
        if (!audio) audio = new AudioContext();
        const tone = audio.createOscillator();
        const gain = audio.createGain();
        tone.type = 'square';
        tone.frequency.value = TONE_HZ;
        gain.gain.value = 0.1;
        tone.connect(gain).connect(audio.destination);
        tone.start();
        tone.stop(audio.currentTime + TONE_MS / 1000);
      } catch (e) { /* a page without sound rings no bell */ }
    },
    saveState: function () {
      if (saving) { saveAgain = true; return; }
      saving = true;
      Module.FS.syncfs(false, function (error) {
        saving = false;
        if (error) say('The browser did not keep the machine\'s state: ' + error);
        if (saveAgain) {
          saveAgain = false;
          window.fduPage.saveState();
          return;
        }
        const due = saved;
        saved = [];
        due.forEach(function (f) { f(); });
      });
    },
    scriptDone: function (status, snapshots, messages, wallMs) {
      window.fduScriptResult = { status: status, snapshots: snapshots, messages: messages,
                                 wallMs: wallMs };
      say('The key script ran headless in ' + wallMs.toFixed(0) + ' ms (status ' + status + ').');
    },
    huntAnswered: function (record, note) {
      // The record is in the list of what the machine keeps at once, and
      // chosen there, ready to download.
      if (record) {
        listStateFiles();
        stateFiles.value = record;
      }
      if (note) say(note.charAt(0).toUpperCase() + note.slice(1) + '.');
    },
    machineOff: function (status, messages, report) {
      running = false;
      fullscreenAsked = false;
      powerButton.textContent = 'Power on';
      powerButton.disabled = false;
      resetButton.disabled = true;
      menuButton.disabled = true;
      const lines = messages.split('\n').filter(function (l) { return l.length > 0; });
      say('The machine is off' + (status ? ' (status ' + status + ')' : '') +
          (lines.length ? ': ' + lines.join('; ') : '.'));
      window.fduExitStatus = status;
      window.fduMessages = lines;
      whenSaved(function () {
        if (stateDir) listStateFiles();
        // This run's report, once it is in the browser's storage.
        reportButton.disabled = report !== REPORT;
        if (afterOff) afterOff();
      });
    },
  };

  // Keys only while the canvas has the focus: the rest of the page, and the
  // browser's own keys, work as usual elsewhere.
  canvas.addEventListener('keydown', function (event) {
    const usage = usageOf(event.code);
    if (!usage || !running) return;
    event.preventDefault();
    push(KEY_DOWN, usage, event.repeat);
  });
  canvas.addEventListener('keyup', function (event) {
    const usage = usageOf(event.code);
    if (!usage || !running) return;
    event.preventDefault();
    push(KEY_UP, usage);
  });
  canvas.addEventListener('blur', function () { if (running) push(FOCUS_LOST); });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  canvas.addEventListener('mousedown', function (event) {
    if (event.button !== 0) return;
    event.preventDefault();
    canvas.focus();
    if (!running) return;
    const at = pictureAt(event);
    push(MOUSE_DOWN, 0, false, at.x, at.y);
  });
  // A button let go of beside the canvas still comes up.
  window.addEventListener('mouseup', function (event) {
    if (event.button !== 0 || !running) return;
    const at = pictureAt(event);
    push(MOUSE_UP, 0, false, at.x, at.y);
  });
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', function () {
    if (!document.fullscreenElement) fullscreenGone();
  });
  // What the machine wrote since the last input wait, as the page goes.
  window.addEventListener('pagehide', function () {
    if (runtimeReady) Module.FS.syncfs(false, function () {});
  });

  powerButton.addEventListener('click', function () {
    if (running) push(POWER_OFF); else location.reload();
  });
  resetButton.addEventListener('click', function () {
    push(HOST_ACTION, 0, false, 0, 0, ACTION_RESET);
    canvas.focus();
  });
  menuButton.addEventListener('click', function () {
    push(KEY_DOWN, USAGE_MENU_KEY);
    push(KEY_UP, USAGE_MENU_KEY);
    canvas.focus();
  });
  profileChooser.addEventListener('change', function () {
    const chosen = profileChooser.value;
    if (!running) { goTo(chosen); return; }
    // Switched off first, so that it keeps what it had.
    afterOff = function () { goTo(chosen); };
    push(POWER_OFF);
  });
  downloadButton.addEventListener('click', function () { offer(stateFiles.value); });
  reportButton.addEventListener('click', function () { offer(REPORT); });
  uploadInput.addEventListener('change', function () {
    const file = uploadInput.files[0];
    uploadInput.value = '';
    if (!file) return;
    const name = stateFiles.value;
    if (isHuntRecord(name)) {
      say(name + ' is the record of a hunt: it is there to be downloaded, not replaced.');
      return;
    }
    if (name === REPORT) {
      say(name + ' is the service report of the last run: it is there to be downloaded, ' +
          'not replaced.');
      return;
    }
    if (running) {
      say('Switch the machine off first: it holds ' + name + ' while it runs.');
      return;
    }
    // The same raw formats as the native state directory: 64 CMOS bytes,
    // a disk image of its drive's whole size.
    const path = stateDir + '/' + name;
    let expected = name === 'cmos.bin' ? 64 : -1;
    if (expected < 0) {
      try { expected = Module.FS.stat(path).size; } catch (e) { expected = -1; }
    }
    if (expected >= 0 && file.size !== expected) {
      say(file.name + ' is ' + file.size + ' bytes; ' + name + ' must be ' + expected + '.');
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      Module.FS.writeFile(path, new Uint8Array(buffer));
      window.fduPage.saveState();
      whenSaved(function () {
        listStateFiles();
        say(file.name + ' taken in as ' + name + '; power on to use it.');
      });
    });
  });

  // For tests: the screen's rows as text, the machine's clock.
  window.fduScreenText = function () {
    return running ? Module.UTF8ToString(Module._fdu_web_screen_text()) : '';
  };
  // The picture read back as text: the host menu and the hunt's dialogue
  // over the machine's screen, as a person sees them.
  window.fduShownText = function () {
    return running ? Module.UTF8ToString(Module._fdu_web_shown_text()) : '';
  };
  window.fduScreenAttributes = function () {
    return running ? Module.UTF8ToString(Module._fdu_web_screen_attributes()) : '';
  };
  // Whether what the machine wrote is all in the browser's storage.
  window.fduStateSaved = function () { return !saving; };
  window.fduVirtualSeconds = function () {
    return running ? Module._fdu_web_virtual_seconds() : -1;
  };
  window.fduRunning = function () { return running; };

  const args = ['--profile', profileName];
  if (params.get('turbo') === '1') args.push('--turbo');
  // A fault hunt: ?hunt=1&seed=N&faults=K.
  if (params.get('hunt') === '1') {
    args.push('--hunt');
    if (params.get('seed')) args.push('--seed', params.get('seed'));
    if (params.get('faults')) args.push('--faults', params.get('faults'));
  }
  // For measuring: one of the page's key scripts (bench/*.keys) run headless.
  if (params.get('script')) args.push('--script', params.get('script'));
  window.Module = {
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    fduStateUnreadable: function (error) {
      say('The browser\'s storage could not be read (' + error + '): the machine starts anew.');
    },
    onRuntimeInitialized: function () {
      runtimeReady = true;
      fillProfiles();
    },
    onAbort: function (what) {
      running = false;
      say('The page stopped: ' + what);
    },
  };
  canvas.focus();
})();
