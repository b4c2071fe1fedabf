// Runs before the game's main. Progress lives in the browser's IndexedDB: it is mounted where the
// game keeps its preference file and read in before main starts; the game syncs it after each write.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var dir = '/home/web_user/.local/share/tinyfront';
  FS.mkdirTree(dir);
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    console.error('error: preferences: no browser storage (' + e + '); progress lasts until the page closes');
    return;
  }
  addRunDependency('tinyfront-storage');
  FS.syncfs(true, function(error) {
    if (error) {
      // Never sync an empty folder over progress we could not read.
      console.error('error: preferences: the browser storage cannot be read (' + error +
                    '); progress lasts until the page closes');
    } else {
      Module['tfDurableMounted'] = true;
    }
    if (typeof Module['tfBeforeStart'] == 'function') Module['tfBeforeStart'](FS, dir);
    removeRunDependency('tinyfront-storage');
  });
});
