// The saves' start in the page, before the game runs: the store's folder is mounted from
// IndexedDB and read back, and the read is checked as the writes are (saves_copy.js). A
// browser that refuses IndexedDB (private windows may), or a read that did not bring back
// what IndexedDB lists, still plays, with saves kept for this visit only: the game says so.
// Nothing read means nothing may be copied back over what IndexedDB may still hold.
mergeInto(LibraryManager.library, {
  // Every entry IndexedDB lists is a file or folder loaded, byte for byte: a listing or a
  // read that failed without saying so would otherwise look like a new player's empty store.
  $pfSavesReadCheck__deps: ['$pfSameBytes'],
  $pfSavesReadCheck: function(dir, done) {
    var db = IDBFS.dbs[dir];
    if (!db) return done(new Error("IndexedDB was never opened for " + dir));
    var fail = function(why) { done(why instanceof Error || why instanceof DOMException ? why : new Error(why)); };
    try {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      var keys = store.getAllKeys();
      keys.onerror = function(e) {
        e.preventDefault();
        fail(keys.error || "IndexedDB did not list the saves");
      };
      keys.onsuccess = function() {
        var listed = keys.result;
        var next = function(i) {
          if (i === listed.length) return done(null);
          var path = String(listed[i]);
          var req = store.get(listed[i]);
          req.onerror = function(e) {
            e.preventDefault();
            fail(req.error || "IndexedDB did not give back " + path);
          };
          req.onsuccess = function() {
            var entry = req.result;
            var loaded = FS.analyzePath(path);
            if (!entry) return fail("IndexedDB listed " + path + " but holds nothing there");
            if (!loaded.exists) return fail("IndexedDB holds " + path + " but it was not read");
            if (FS.isFile(entry.mode)) {
              var c = entry.contents;
              var kept = c instanceof Uint8Array ? c : new Uint8Array(c);
              if (!pfSameBytes(FS.readFile(path), kept)) return fail(path + " was read other than IndexedDB holds it");
            }
            next(i + 1);
          };
        };
        next(0);
      };
    } catch (e) {
      fail(e);
    }
  },

  // Mounts and reads the saves before main runs; claims them for this tab meanwhile.
  $pfSavesStart__deps: ['$pfSavesReadCheck', '$pfSavesOwner'],
  $pfSavesStart__postset: 'addOnPreRun(pfSavesStart);',
  $pfSavesStart: function() {
    var dir = "/save";
    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
    addRunDependency("saves");
    var refused = function(why, err) {
      console.error("saves not read from IndexedDB: " + err + "; kept for this visit only");
      if (!Module.cpSavesRefused) Module.cpSavesRefused = why;
    };
    var read = function() {
      try {
        FS.syncfs(true, function(err) {
          if (err) {
            refused("the browser keeps no saves", err);
            return removeRunDependency("saves");
          }
          pfSavesReadCheck(dir, function(bad) {
            if (bad) refused("saves could not be read", bad);
            removeRunDependency("saves");
          });
        });
      } catch (e) {
        refused("the browser keeps no saves", e);
        removeRunDependency("saves");
      }
    };
    // A second tab reads them too, to play with the progress the first one keeps.
    pfSavesOwner(read);
  },
});
