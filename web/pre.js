// Runs inside the program's module before it starts (linked with --pre-js).
// The save folder lives in the page's IndexedDB: it is read back before main() runs, and the
// program asks for a copy after every frame that committed writes (Module.vornakSyncStore).
Module["preRun"] = [].concat(Module["preRun"] || []);
Module["preRun"].push(function () {
  ENV["VORNAK_ASSETS"] = "/assets";
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  addRunDependency("vornak-save");
  FS.syncfs(true, function (err) {
    if (err) console.warn("vornak: the saved progress could not be read (" + err + "); starting fresh");
    removeRunDependency("vornak-save");
  });
});

(function () {
  var copying = false, again = false;
  Module["vornakStoreSyncs"] = 0;
  // True while a copy is running or queued: a page that wants to reload safely waits for false.
  Module["vornakStorePending"] = function () { return copying || again; };
  Module["vornakSyncStore"] = function () {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.warn("vornak: saving the progress failed (" + err + "); it is kept until the next save");
      else Module["vornakStoreSyncs"]++;
      if (again) { again = false; Module["vornakSyncStore"](); }
    });
  };
  // The page's status read: a small JSON object (see PlayStatus).
  Module["vornakStatus"] = function () {
    return JSON.parse(UTF8ToString(Module["_vornak_status"]()));
  };
})();
