// The browser's side of a resting sound output. A paused SDL device still has the sound
// context call the page for every buffer (a task on the main thread, 40 a second), so a
// rest also suspends the context. The browser may resume it behind our back (the start-up
// unlock resumes it on the first touch or key): while at rest it is suspended again.
mergeInto(LibraryManager.library, {
  pf_sound_output_rest: function(rest) {
    Module.cpSoundAtRest = !!rest;
    var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (!ctx) return;
    if (!ctx.cpRestWatched) {
      ctx.cpRestWatched = true;
      ctx.addEventListener('statechange', function() {
        if (Module.cpSoundAtRest && ctx.state === 'running') ctx.suspend().catch(function() {});
      });
    }
    if (rest && ctx.state === 'running') ctx.suspend().catch(function() {});
    // Outside a touch this may wait for one, where the browser has not let the page play yet.
    if (!rest && ctx.state === 'suspended') ctx.resume().catch(function() {});
  },
});
