// Runs inside the module before the program starts: the browser's storage
// (IndexedDB) is mounted where the machines keep their state, and read in
// whole before main() runs, so the machine starts from what was saved.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/state');
  FS.mount(IDBFS, {}, '/state');
  addRunDependency('fdu-state');
  FS.syncfs(true, function (error) {
    if (error && Module['fduStateUnreadable']) Module['fduStateUnreadable'](error);
    removeRunDependency('fdu-state');
  });
});
