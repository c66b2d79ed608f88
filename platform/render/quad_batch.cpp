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
  if (br.position.y != bl.position.y || br.position.x != tr.position.x || tl.position.x != bl.position.x ||
      tl.position.y != tr.position.y)
    return false;
  if (br.tex_coord.y != bl.tex_coord.y || br.tex_coord.x != tr.tex_coord.x ||
      tl.tex_coord.x != bl.tex_coord.x || tl.tex_coord.y != tr.tex_coord.y)
    return false;
  const float dx = tr.position.x - bl.position.x, dy = tr.position.y - bl.position.y;
  const float du = tr.tex_coord.x - bl.tex_coord.x, dv = tr.tex_coord.y - bl.tex_coord.y;
  if (dx == 0 || dy == 0 || du == 0 || dv == 0) return false;
  int u0, u1, v0, v1;
  if (!whole(std::fmin(bl.tex_coord.x, tr.tex_coord.x) * tex_w, u0) ||
      !whole(std::fmax(bl.tex_coord.x, tr.tex_coord.x) * tex_w, u1) ||
      !whole(std::fmin(bl.tex_coord.y, tr.tex_coord.y) * tex_h, v0) ||
      !whole(std::fmax(bl.tex_coord.y, tr.tex_coord.y) * tex_h, v1))
    return false;
  src = {u0, v0, u1 - u0, v1 - v0};
  dst = {std::fmin(bl.position.x, tr.position.x), std::fmin(bl.position.y, tr.position.y), std::fabs(dx),
         std::fabs(dy)};
  int f = SDL_FLIP_NONE;
  if ((dx > 0) != (du > 0)) f |= SDL_FLIP_HORIZONTAL;
  if ((dy > 0) != (dv > 0)) f |= SDL_FLIP_VERTICAL;
  flip = static_cast<SDL_RendererFlip>(f);
  return true;
}

}  // namespace

void QuadBatch::flush(SDL_Texture* texture) {
  if (pending_.empty()) return;
  SDL_RenderGeometry(target_, texture, pending_.data(), static_cast<int>(pending_.size()), nullptr, 0);
  pending_.clear();
}

void QuadBatch::copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_RendererFlip flip,
                     SDL_Color tint, double degrees) {
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  SDL_FRect at = dst;
  if (band_top_ != 0) at.y = std::trunc(dst.y + static_cast<float>(band_top_)) - static_cast<float>(band_top_);
  SDL_RenderCopyExF(target_, texture, &src, &at, degrees, nullptr, flip);
  // Copies take the modulation at queue time; triangles must not inherit it.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

void QuadBatch::draw(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices) {
  const size_t n = vertices.size() - vertices.size() % 3;
  int tex_w = 0, tex_h = 0;
  if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tex_w, &tex_h);
  size_t i = 0;
  while (i < n) {
    SDL_Rect src;
    SDL_FRect dst;
    SDL_RendererFlip flip;
    if (texture && i + 6 <= n && as_copy(&vertices[i], tex_w, tex_h, src, dst, flip)) {
      flush(texture);  // keep the drawing order
      copy(texture, src, dst, flip, vertices[i].color);
      i += 6;
    } else {
      pending_.insert(pending_.end(), vertices.begin() + static_cast<ptrdiff_t>(i),
                      vertices.begin() + static_cast<ptrdiff_t>(i + 3));
      i += 3;
    }
  }
  flush(texture);
}

void QuadBatch::copy_rotated(SDL_Texture* texture, SDL_FPoint center, SDL_FPoint size, double degrees,
                             SDL_Color tint) {
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  const SDL_Rect src{0, 0, w, h};
  const SDL_FRect dst{center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
  copy(texture, src, dst, SDL_FLIP_NONE, tint, degrees);
}

}  // namespace pf::detail
