// The page's copy of its saves to IndexedDB: the store file, written whole after each commit
// (saves_copy.cpp calls these).
// The write is asked for and committed before the call returns: a page reloaded or closed
// right after a save has it on the way already, where a copy of the whole folder (several
// round trips first) would be lost with the page. Writes do not wait for each other;
// IndexedDB runs them in the order they were asked for. Each ends later and reports to
// pf_page_saves_copied (to its store, if that still lives), never from inside the call that
// started it; its outcome is also counted on the page (Module.saveSyncs / saveSyncErrors,
// Module.cpSaveSync.running while any is on its way). IndexedDB may never answer (an
// aborted transaction calls no one): that counts as a failure after a while. Our own
// transaction, not the folder copy's: that one passes on no error from a refused write.
mergeInto(LibraryManager.library, {
  // The copies' state, on the module for the page's checks too: stores attached (address to
  // a number of their own), writes on their way.
  $pfSavesState: function() {
    return Module.cpSaveSync || (Module.cpSaveSync = {running: false, writes: 0, live: {}, attached: 0});
  },

  $pfSameBytes: function(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  },

  // A write is good only once its entry, read back, is what was written: a browser may call
  // a write done that it did not keep. An entry a later write made is judged with that write.
  $pfSavesCheck__deps: ['$pfSameBytes'],
  $pfSavesCheck: function(db, path, mtime, bytes, st, ended) {
    try {
      var req = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME).get(path);
      req.onsuccess = function() {
        var entry = req.result;
        if (!entry || !(entry.timestamp instanceof Date) || !entry.contents) {
          return ended(new Error("IndexedDB holds no copy of the saves"));
        }
        var kept = entry.timestamp.getTime();
        var c = entry.contents;
        if (kept === mtime && pfSameBytes(new Uint8Array(c.buffer, c.byteOffset, c.byteLength), bytes)) {
          return ended(null);
        }
        // A later write was asked for (within the same millisecond, maybe): the entry is its.
        if (st.latest !== bytes && kept >= mtime) return ended(null);
        if (kept < mtime) return ended(new Error("IndexedDB kept an older copy of the saves"));
        ended(new Error("IndexedDB kept a different copy of the saves"));
      };
      req.onerror = function(e) {
        e.preventDefault();
        ended(req.error || new Error("IndexedDB did not give back the copy"));
      };
    } catch (e) {
      ended(e);
    }
  },

  pf_saves_copy_attach__deps: ['$pfSavesState'],
  pf_saves_copy_attach: function(store) {
    var st = pfSavesState();
    st.attached += 1;
    st.live[store] = st.attached;
  },

  pf_saves_copy_detach__deps: ['$pfSavesState'],
  pf_saves_copy_detach: function(store) { delete pfSavesState().live[store]; },

  pf_saves_copy_start__deps: ['$pfSavesState', '$pfSavesCheck'],
  pf_saves_copy_start: function(store, file) {
    if (typeof FS === 'undefined' || typeof IDBFS === 'undefined') return;
    var path = UTF8ToString(file);
    var st = pfSavesState();
    var token = st.live[store];
    if (!token) return;
    st.writes += 1;
    st.running = true;
    var answered = false;
    var watch = 0;
    var ended = function(err) {
      if (answered) return;
      answered = true;
      clearTimeout(watch);
      setTimeout(function() {
        st.writes -= 1;
        st.running = st.writes > 0;
        var why = "";
        var kind = "";
        if (err) {
          if (err.name && err.name !== "Error") kind = String(err.name);
          why = err.message ? (err.name && err.name !== "Error" ? err.name + ": " : "") + err.message : String(err);
          if (err.errno !== undefined) why += " (errno " + err.errno + ")";
          Module.saveSyncErrors = (Module.saveSyncErrors || 0) + 1;
        } else {
          Module.saveSyncs = (Module.saveSyncs || 0) + 1;
        }
        // A store gone meanwhile hears nothing (another may live at its address now).
        if (st.live[store] !== token) return;
        Module.ccall('pf_page_saves_copied', null, ['number', 'number', 'string', 'string'],
                     [store, err ? 0 : 1, why, kind]);
        // A still page's loop may have stopped its time: what the copy changed shows now.
        if (Module.cpPageLoopWake) Module.cpPageLoopWake();
      }, 0);
    };
    // 15 s of the page's own running time: a thread held up (a long script, a tab the
    // browser froze) keeps the answer from being heard, which is no failure of the copy.
    var waited = 0;
    var last = Date.now();
    var tick = function() {
      var now = Date.now();
      var gap = now - last;
      last = now;
      if (gap <= 3000) waited += gap;
      if (waited >= 15000) return ended(new Error("IndexedDB did not answer"));
      watch = setTimeout(tick, 1000);
    };
    watch = setTimeout(tick, 1000);
    try {
      var node = FS.lookupPath(path).node;
      var stat = FS.stat(path);
      if (node.mount.type !== IDBFS) return ended(null);  // a folder that is not kept in IndexedDB
      var db = IDBFS.dbs[node.mount.mountpoint];
      if (!db) return ended(new Error("IndexedDB was never opened for " + node.mount.mountpoint));
      var bytes = MEMFS.getFileDataAsTypedArray(node).slice();
      st.latest = bytes;
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      tx.objectStore(IDBFS.DB_STORE_NAME).put({'timestamp': stat.mtime, 'mode': stat.mode, 'contents': bytes}, path);
      tx.oncomplete = function() { pfSavesCheck(db, path, stat.mtime.getTime(), bytes, st, ended); };
      // A failed put with no handler of its own aborts the transaction, so it ends up here.
      tx.onabort = function() { ended(tx.error || new Error("the write was aborted")); };
      if (tx.commit) tx.commit();
    } catch (e) {
      ended(e);
    }
  },

  // What the page's start said when it could not read IndexedDB or this tab does not own the
  // saves; 0 when the saves are this tab's.
  pf_saves_copy_refusal__deps: ['$pfSavesStart'],
  pf_saves_copy_refusal: function(out, size) {
    var why = Module.cpSavesRefused;
    if (!why) return 0;
    stringToUTF8(String(why), out, size);
    return 1;
  },
});
