// The display ratio the window sizes its canvas by: the device's, capped by the game
// (pf_backing_pixel_ratio) where more drawing-buffer pixels would add nothing to the art.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function() {
    var device = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var canvas = Module['canvas'];
    var cap = Module['_pf_backing_pixel_ratio'];
    if (!canvas || !cap) return device;
    var box = canvas.getBoundingClientRect();
    return cap(box.width, box.height, device);
  },
});
