// The page's own events for its frame loop: hidden, shown again, closing. A hidden page
// gets no animation frames, so these reach the loop at once.
mergeInto(LibraryManager.library, {
  pf_page_loop_listen: function(loop) {
    var tell = function(hidden) {
      Module.ccall('pf_page_visibility', null, ['number', 'number'], [loop, hidden ? 1 : 0]);
    };
    var listeners = [
      [document, 'visibilitychange', function() { tell(document.visibilityState === 'hidden'); }],
      [window, 'pagehide', function() { tell(true); }],
      [window, 'pageshow', function(e) { if (e.persisted) tell(document.visibilityState === 'hidden'); }],
      [window, 'beforeunload', function() { Module.ccall('pf_page_closing', null, ['number'], [loop]); }],
    ];
    listeners.forEach(function(l) { l[0].addEventListener(l[1], l[2]); });
    Module.cpPageLoopUnlisten = function() {
      listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2]); });
    };
  },
  pf_page_loop_unlisten: function() {
    if (Module.cpPageLoopUnlisten) Module.cpPageLoopUnlisten();
    Module.cpPageLoopUnlisten = null;
  },
  pf_page_first_frame: function() { Module.firstFrameAt = performance.now(); },
});
