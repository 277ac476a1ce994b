// Runs inside the page build before the game's main. The save directory is
// the browser's database (IDBFS): boot waits until it has been read, and a
// second page on the same save is refused, as a second process is.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var root = '/save';
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  ENV.XDG_DATA_HOME = root;  // the save directory becomes /save/gulpora
  addRunDependency('gulpora-save');
  var ready = function () { removeRunDependency('gulpora-save'); };
  var read = function () {
    FS.syncfs(true, function (e) {
      if (e) Module.printErr('gulpora: the browser\'s storage could not be read (' + e + '); starting from defaults');
      ready();
    });
  };
  if (typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request) {
    navigator.locks.request('gulpora-save', { ifAvailable: true }, function (lock) {
      if (!lock) {
        Module.gulporaSaveTaken = true;  // SaveDirLock refuses, with the message a second process gets
        ready();
        return;
      }
      read();
      return new Promise(function () {});  // held until the page goes
    });
  } else {
    read();
  }
});

// Copies the file system to the database; one copy at a time, the last
// request runs after the one under way.
(function () {
  var running = false, again = false;
  Module.gulporaPersist = function () {
    if (Module.gulporaSaveTaken) return;
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (e) {
      running = false;
      if (e) Module.printErr('gulpora: the save could not be copied to the browser\'s storage (' + e + ')');
      if (again) { again = false; Module.gulporaPersist(); return; }
      if (Module.onSavePersisted) Module.onSavePersisted(!e);
    });
  };
  Module.gulporaPersistPending = function () { return running || again; };
})();
