/*
 * Turns a triangle list into cheap SDL calls without changing what ends up on top. draw() walks
 * the list and tests the next six vertices as an upright quad; a match goes out through fill() or
 * copy(), while other triangles gather in pending_ until flush() submits them together. Pending
 * triangles are flushed before a fill or copy, and a last flush leaves pending_ empty for the next
 * draw(). The row given to set_band_top() shifts rounding in fill() and copy(), so it has to be
 * set before drawing.
 */
#include "quad_batch.h"

#include <cmath>

namespace pf::detail {
namespace {

bool same(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
         a.tex_coord.y == b.tex_coord.y && a.color.r == b.color.r && a.color.g == b.color.g &&
         a.color.b == b.color.b && a.color.a == b.color.a;
}

bool same_color(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Rounds away the float noise of multiplying a 0..1 coordinate by a texture size: 31.9998 gives
// 32, while 31.99 is refused because it is more than a thousandth off. `out` is untouched on
// false.
bool whole(float v, int& out) {
  const float r = std::round(v);
  if (std::fabs(v - r) > 1e-3f) return false;
  out = static_cast<int>(r);
  return true;
}

// Whether six vertices from `v` are one upright quad with one colour whose texture
// coordinates fall on whole texels; fills the copy that draws it.
bool as_copy(const SDL_Vertex* v, int tex_w, int tex_h, SDL_Rect& src, SDL_FRect& dst,
             SDL_RendererFlip& flip) {
  const SDL_Vertex &bl = v[0], &br = v[1], &tr = v[2], &tl = v[5];
  if (!same(v[3], bl) || !same(v[4], tr)) return false;
  if (!same_color(bl.color, br.color) || !same_color(bl.color, tr.color) || !same_color(bl.color, tl.color))
    return false;
  // The comparisons are exact, so corners that differ by the smallest float step send the quad
  // down the triangle path.
  if (br.position.y != bl.position.y || br.position.x != tr.position.x || tl.position.x != bl.position.x ||
      tl.position.y != tr.position.y)
    return false;
  if (br.tex_coord.y != bl.tex_coord.y || br.tex_coord.x != tr.tex_coord.x ||
      tl.tex_coord.x != bl.tex_coord.x || tl.tex_coord.y != tr.tex_coord.y)
    return false;
  const float dx = tr.position.x - bl.position.x, dy = tr.position.y - bl.position.y;
  const float du = tr.tex_coord.x - bl.tex_coord.x, dv = tr.tex_coord.y - bl.tex_coord.y;
  // The flip tests below compare signs, which need non-zero differences, and a zero texture extent
  // would leave no texels to copy.
  if (dx == 0 || dy == 0 || du == 0 || dv == 0) return false;
  int u0, u1, v0, v1;
  // For a texture 64 texels wide, u from 0.25 to 0.75 gives u0 = 16 and u1 = 48, so the source is
  // 32 wide.
  if (!whole(std::fmin(bl.tex_coord.x, tr.tex_coord.x) * tex_w, u0) ||
      !whole(std::fmax(bl.tex_coord.x, tr.tex_coord.x) * tex_w, u1) ||
      !whole(std::fmin(bl.tex_coord.y, tr.tex_coord.y) * tex_h, v0) ||
      !whole(std::fmax(bl.tex_coord.y, tr.tex_coord.y) * tex_h, v1))
    return false;
  src = {u0, v0, u1 - u0, v1 - v0};
  dst = {std::fmin(bl.position.x, tr.position.x), std::fmin(bl.position.y, tr.position.y), std::fabs(dx),
         std::fabs(dy)};
  int f = SDL_FLIP_NONE;
  // Going from bl to tr, an unmirrored picture has position and texture coordinate moving the same
  // way on both axes. If x grows while u falls from 1 to 0, the signs differ and the copy is
  // mirrored.
  if ((dx > 0) != (du > 0)) f |= SDL_FLIP_HORIZONTAL;
  if ((dy > 0) != (dv > 0)) f |= SDL_FLIP_VERTICAL;
  flip = static_cast<SDL_RendererFlip>(f);
  return true;
}

// Whether six vertices from `v` are one upright quad of one colour; fills its corners.
bool as_rect(const SDL_Vertex* v, SDL_FPoint& low, SDL_FPoint& high) {
  const SDL_Vertex &bl = v[0], &br = v[1], &tr = v[2], &tl = v[5];
  if (!same(v[3], bl) || !same(v[4], tr)) return false;
  if (!same_color(bl.color, br.color) || !same_color(bl.color, tr.color) || !same_color(bl.color, tl.color))
    return false;
  if (br.position.y != bl.position.y || br.position.x != tr.position.x || tl.position.x != bl.position.x ||
      tl.position.y != tr.position.y)
    return false;
  low = {std::fmin(bl.position.x, tr.position.x), std::fmin(bl.position.y, tr.position.y)};
  high = {std::fmax(bl.position.x, tr.position.x), std::fmax(bl.position.y, tr.position.y)};
  // An empty quad is refused here and goes on as triangles.
  return high.x > low.x && high.y > low.y;
}

// The first pixel whose centre lies at or past `edge`, as the triangle rasteriser counts.
int first_pixel_from(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

// Opaque textures are uploaded without blending; a draw that brings its own transparency
// (a faded tint, a rotation's empty corners) blends for its own length.
class BlendWhile {
 public:
  BlendWhile(SDL_Texture* texture, bool transparent) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // Only a texture that is set to no blending is switched and remembered; in other cases
    // texture_ stays null and the destructor changes nothing.
    if (transparent && texture && SDL_GetTextureBlendMode(texture, &mode) == 0 && mode == SDL_BLENDMODE_NONE) {
      texture_ = texture;
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
  }
  ~BlendWhile() {
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  BlendWhile(const BlendWhile&) = delete;
  BlendWhile& operator=(const BlendWhile&) = delete;

 private:
  SDL_Texture* texture_ = nullptr;
};

}  // namespace

void QuadBatch::fill(const SDL_FPoint& low, const SDL_FPoint& high, SDL_Color color) {
  // Rows are counted in the whole frame, so a banded picture rounds as the whole one does.
  const auto band = static_cast<float>(band_top_);
  // A pixel belongs to the fill when its centre does: edges 10.5 and 20.4 give x0 = 10 and x1 =
  // 20, so pixels 10 to 19. Fills sharing an edge neither overlap nor leave a gap, as one's x1 is
  // the other's x0.
  const int x0 = first_pixel_from(low.x), x1 = first_pixel_from(high.x);
  // y0 is negative when the fill began in an earlier band; SDL clips those rows.
  const int y0 = first_pixel_from(low.y + band) - band_top_, y1 = first_pixel_from(high.y + band) - band_top_;
  // A sliver from 10.6 to 11.4 contains no pixel centre and draws nothing.
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
  SDL_SetRenderDrawColor(target_, color.r, color.g, color.b, color.a);
  // An opaque fill is a plain store, many times cheaper than blending each pixel.
  if (color.a == 255) SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(target_, &rect);
  // Untextured triangles from flush() use this draw mode, so it must return to blending after an
  // opaque fill.
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
}

void QuadBatch::flush(SDL_Texture* texture) {
  if (pending_.empty()) return;
  bool transparent = false;
  for (const SDL_Vertex& v : pending_) transparent = transparent || v.color.a != 255;
  const BlendWhile blend(texture, transparent);
  // With no index list, SDL takes the vertices in order, three to a triangle.
  SDL_RenderGeometry(target_, texture, pending_.data(), static_cast<int>(pending_.size()), nullptr, 0);
  pending_.clear();
}

void QuadBatch::copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_RendererFlip flip,
                     SDL_Color tint, double degrees) {
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  SDL_FRect at = dst;
  // With the band top at 640, y = -10.3 is frame row 629.7, truncated to 629, so the copy lands on
  // -11. SDL alone would truncate to -10, one row lower than in the whole frame.
  if (band_top_ != 0) at.y = std::trunc(dst.y + static_cast<float>(band_top_)) - static_cast<float>(band_top_);
  const BlendWhile blend(texture, tint.a != 255 || degrees != 0);
  // A null centre turns the copy about the middle of `at`.
  SDL_RenderCopyExF(target_, texture, &src, &at, degrees, nullptr, flip);
  // Copies take the modulation at queue time; triangles must not inherit it.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

void QuadBatch::draw(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices) {
  // One or two leftover vertices make no triangle and are dropped: 8 vertices draw as 6.
  const size_t n = vertices.size() - vertices.size() % 3;
  int tex_w = 0, tex_h = 0;
  if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tex_w, &tex_h);
  size_t i = 0;
  while (i < n) {
    SDL_Rect src;
    SDL_FRect dst;
    SDL_RendererFlip flip;
    SDL_FPoint low, high;
    if (!texture && i + 6 <= n && as_rect(&vertices[i], low, high)) {
      flush(texture);
      fill(low, high, vertices[i].color);
      i += 6;
    } else if (texture && i + 6 <= n && as_copy(&vertices[i], tex_w, tex_h, src, dst, flip)) {
      flush(texture);  // keep the drawing order
      copy(texture, src, dst, flip, vertices[i].color);
      i += 6;
    } else {
      // Advancing by one triangle, not six vertices, lets a quad that follows a lone triangle
      // still be recognised.
      pending_.insert(pending_.end(), vertices.begin() + static_cast<ptrdiff_t>(i),
                      vertices.begin() + static_cast<ptrdiff_t>(i + 3));
      i += 3;
    }
  }
  flush(texture);
}

// Bypasses pending_, which draw() leaves empty, so the order against earlier draws holds.
void QuadBatch::copy_rotated(SDL_Texture* texture, SDL_FPoint center, SDL_FPoint size, double degrees,
                             SDL_Color tint) {
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  const SDL_Rect src{0, 0, w, h};
  const SDL_FRect dst{center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
  copy(texture, src, dst, SDL_FLIP_NONE, tint, degrees);
}

}  // namespace pf::detail
