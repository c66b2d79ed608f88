#pragma once
// Submits triangle lists to SDL. Upright, single-colour textured quads go as texture copies:
// SDL's software rasteriser maps texture coordinates 0..1 onto texels 0..w-1 (the last row
// and column are lost, the rest stretched), while its copies are exact, and screenshots must
// show what a window shows. Upright single-colour quads without a texture go as rectangle
// fills, many times cheaper than its triangles in software. Everything else goes as triangles.
#include <SDL.h>

#include <vector>

namespace pf::detail {

class QuadBatch {
 public:
  explicit QuadBatch(SDL_Renderer* target) : target_(target) {}

  // `vertices` is a triangle list in output pixels; quads are expected in the layout
  // (bl, br, tr, bl, tr, tl) that drawables build, but any triangles are drawn.
  void draw(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices);
  // Drawing into a band whose top is row `rows` of the frame: copies are placed on the
  // rows they take in the whole frame (SDL truncates positions, and -10.3 truncates to
  // -10 where 629.7 goes to 629).
  void set_band_top(int rows) { band_top_ = rows; }
  // A whole texture centred on `center`, turned by `degrees` clockwise on screen.
  void copy_rotated(SDL_Texture* texture, SDL_FPoint center, SDL_FPoint size, double degrees, SDL_Color tint);

 private:
  void flush(SDL_Texture* texture);
  // Fills the pixels whose centres lie inside the corners, as triangles would; leaves the
  // draw colour set (every frame sets its own before drawing).
  void fill(const SDL_FPoint& low, const SDL_FPoint& high, SDL_Color color);
  void copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_RendererFlip flip,
            SDL_Color tint, double degrees = 0);

  SDL_Renderer* target_;
  std::vector<SDL_Vertex> pending_;
  int band_top_ = 0;
};

}  // namespace pf::detail
