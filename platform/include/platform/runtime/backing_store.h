#pragma once
// How many drawing-buffer pixels a page's canvas gets per CSS pixel. The art is drawn at the
// canvas's 640x960 units (its pictures and glyphs too): past a few buffer pixels per unit the
// picture gains no detail, only pixels to fill and compose each frame, so a dense screen is
// capped there. The browser scales the buffer up to the screen smoothly. A quarter more than
// the art keeps outline edges as fine as 1.5 did to the eye, at two thirds of the pixels: on
// a phone-sized 3x screen drawn in software, each frame's fill is most of its cost.
namespace pf {

// Buffer pixels per canvas unit of the letterboxed picture, at most.
inline constexpr double kMaxBackingPerCanvasUnit = 1.25;

// The pixel ratio for a canvas of css_width x css_height CSS pixels on a screen of
// `device_ratio` pixels per CSS pixel: the device's, capped as above, never below 1 (a CSS
// pixel is never shared). A software canvas (no WebGL) is drawn at its CSS size: its frame
// buffer is made that size, so it gets exactly 1.
double backing_pixel_ratio(double css_width, double css_height, double device_ratio, bool software_canvas);

// What the page's canvas draws with, for the ratio asked from the page (see
// backing_pixel_ratio); the window sets it once its renderer is made.
void set_software_canvas(bool software);
bool software_canvas();

}  // namespace pf
