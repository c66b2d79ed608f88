// The page's own events for its frame loop: hidden, shown again, closing, and input, which
// wakes a loop asleep on a still screen (and starts its game time again if it stopped). A hidden page gets no animation frames, so these
// reach the loop at once. The page may also stop it.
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
    var input = function() { Module._pf_page_input(loop); };
    // For the page's own callbacks that change what the game shows (a save copy's end).
    Module.cpPageLoopWake = input;
    ['pointerdown', 'pointermove', 'pointerup', 'mousedown', 'mousemove', 'mouseup', 'touchstart', 'touchmove',
     'touchend', 'touchcancel', 'keydown', 'keyup', 'wheel', 'resize', 'focus', 'blur', 'fullscreenchange']
        .forEach(function(name) { listeners.push([window, name, input, true]); });
    listeners.forEach(function(l) { l[0].addEventListener(l[1], l[2], !!l[3]); });
    Module.cpPageLoopUnlisten = function() {
      listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], !!l[3]); });
      Module.cpPageLoopWake = null;
    };
    // For good, as a page that went away (the saves moved to another tab): in the background,
    // its saves copied, no more frames and no return on being shown again.
    Module.cpPageLoopStop = function() {
      tell(true);
      Module.cpPageLoopUnlisten();
      Module.cpPageLoopStop = null;
      Module.pauseMainLoop();
    };
  },
  pf_page_loop_unlisten: function() {
    if (Module.cpPageLoopUnlisten) Module.cpPageLoopUnlisten();
    Module.cpPageLoopUnlisten = null;
    Module.cpPageLoopStop = null;
  },
  pf_page_first_frame: function() { Module.firstFrameAt = performance.now(); },
});
