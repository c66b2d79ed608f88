/*
 * Picks the UI font on first use and hands out one glyph atlas per pixel size, all drawn from a
 * single open face. glyph_atlas() asks ui_font() for the choice, which searches the resources
 * first and then the system, and both keep their results in one shared state. Failures are kept
 * too, so a bad font or size is logged once rather than on every request. reset_ui_font() forgets
 * all of that except the fallback setting, and the next request searches again.
 */
#include "platform/ui/fonts.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "font_face.h"
#include "glyph_atlas.h"
#include "system_font.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace pf {

namespace detail {

bool face_opens(const std::filesystem::path& file, int index, std::string* family, long* faces) {
  std::string why;
  const auto face = detail::FontFace::open(file, index, why);
  if (!face) return false;
  if (family) *family = face->family();
  if (faces) *faces = face->face_count();
  return true;
}

}  // namespace detail

namespace {

using detail::face_opens;
using detail::system_font;

constexpr const char* kFontResource = "Fonts/cjk";

struct FontState {
  bool looked = false;
  bool system_fallback = true;
  std::optional<FontChoice> choice;
  // One face for every size; the atlases draw from it, so they go first.
  std::unique_ptr<detail::FontFace> face;
  bool face_failed = false;
  std::map<int, std::unique_ptr<detail::GlyphAtlas>> atlases;
  std::map<int, bool> failed_sizes;
};

FontState& state() {
  static FontState s;
  return s;
}

// A collection holds several regional faces; prefer the Traditional Chinese one.
int traditional_face(const std::filesystem::path& file) {
  long faces = 0;
  if (!face_opens(file, 0, nullptr, &faces)) return 0;
  for (long i = 0; i < faces; ++i) {
    std::string family;
    // The leading space makes TC a separate word: "Sans TC" matches, "SansTC" does not. Without a
    // match face 0 is used.
    if (face_opens(file, static_cast<int>(i), &family) && family.find(" TC") != std::string::npos)
      return static_cast<int>(i);
  }
  return 0;
}

std::optional<FontChoice> look_for_font(bool system_fallback) {
  // What became of the resource font, for the one line that says what stands in for it.
  std::string resource = std::string("font resource ") + kFontResource + " is missing";
  if (auto file = find_resource(kFontResource, {".ttc", ".otf", ".ttf"})) {
    std::string why;
    // Face 0 is opened only as a test and closed at once; glyph_atlas() opens the chosen face
    // again.
    if (detail::FontFace::open(*file, 0, why)) return FontChoice{*file, traditional_face(*file)};
    resource = "font resource " + file->string() + " is unreadable (" + why + ")";
  }
  if (system_fallback) {
    if (auto system = system_font()) {
      log_warning(resource + "; using system font " + system->file.string());
      return system;
    }
  }
  log_error("no CJK font: " + resource +
            (system_fallback ? " and fontconfig has none" : " and the system fallback is off") +
            "; labels draw no text");
  return std::nullopt;
}

}  // namespace

std::optional<FontChoice> ui_font() {
  FontState& s = state();
  if (!s.looked) {
    // Set before the search, so that finding nothing also counts as an answer and is not looked
    // for again.
    s.looked = true;
    s.choice = look_for_font(s.system_fallback);
  }
  return s.choice;
}

// Takes effect only at the next search: once ui_font() has run, reset_ui_font() must be called as
// well.
void set_system_font_fallback(bool enabled) { state().system_fallback = enabled; }

void reset_ui_font() {
  FontState& s = state();
  // Atlases hold a reference to the face, so they go before it; pointers handed out by
  // glyph_atlas() die here.
  s.atlases.clear();
  s.failed_sizes.clear();
  s.face.reset();
  s.face_failed = false;
  s.choice.reset();
  s.looked = false;
}

namespace detail {

GlyphAtlas* glyph_atlas(int pixel_size) {
  FontState& s = state();
  auto it = s.atlases.find(pixel_size);
  if (it != s.atlases.end()) return it->second.get();
  const std::optional<FontChoice> font = ui_font();
  if (!font || s.face_failed || s.failed_sizes.count(pixel_size)) return nullptr;
  std::string why;
  if (!s.face) {
    s.face = FontFace::open(font->file, font->face, why);
    if (!s.face) {
      log_error("font " + font->file.string() + " could not be opened: " + why);
      s.face_failed = true;
      return nullptr;
    }
  }
  auto atlas = GlyphAtlas::create(*s.face, pixel_size, why);
  if (!atlas) {
    log_error("font " + font->file.string() + " could not be opened at size " + std::to_string(pixel_size) +
              ": " + why);
    // Only this size is given up; the face stays open for the others.
    s.failed_sizes[pixel_size] = true;
    return nullptr;
  }
  GlyphAtlas* raw = atlas.get();
  s.atlases.emplace(pixel_size, std::move(atlas));
  return raw;
}

}  // namespace detail
}  // namespace pf
