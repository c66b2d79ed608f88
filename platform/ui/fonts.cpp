#include "platform/ui/fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "glyph_atlas.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace pf {
namespace {

constexpr const char* kFontResource = "Fonts/cjk";
// Traditional Chinese first; these two must both be covered by a usable font.
constexpr const char* kFontconfigPattern = "sans-serif:lang=zh-tw";
constexpr FcChar32 kProbeHan = 0x9EDE;  // 點
constexpr FcChar32 kProbeLatin = 'A';

struct FontState {
  bool looked = false;
  bool system_fallback = true;
  std::optional<FontChoice> choice;
  std::map<int, std::unique_ptr<detail::GlyphAtlas>> atlases;
  std::map<int, bool> failed_sizes;
};

FontState& state() {
  static FontState s;
  return s;
}

bool ttf_ready() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() == 0) return true;
  log_error(std::string("font engine failed to start: ") + TTF_GetError());
  return false;
}

// A collection holds several regional faces; prefer the Traditional Chinese one.
int traditional_face(const std::filesystem::path& file) {
  TTF_Font* first = TTF_OpenFontIndex(file.string().c_str(), 16, 0);
  if (!first) return 0;
  const long faces = TTF_FontFaces(first);
  TTF_CloseFont(first);
  for (long i = 0; i < faces; ++i) {
    TTF_Font* f = TTF_OpenFontIndex(file.string().c_str(), 16, i);
    if (!f) continue;
    const char* family = TTF_FontFaceFamilyName(f);
    const bool tc = family && std::string(family).find(" TC") != std::string::npos;
    TTF_CloseFont(f);
    if (tc) return static_cast<int>(i);
  }
  return 0;
}

// A private configuration, destroyed after the one lookup: the process-wide one would stay
// allocated for the whole run.
std::optional<FontChoice> fontconfig_font() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return std::nullopt;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontconfigPattern));
  if (!pattern) {
    FcConfigDestroy(config);
    return std::nullopt;
  }
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!sorted) {
    FcConfigDestroy(config);
    return std::nullopt;
  }
  std::optional<FontChoice> found;
  for (int i = 0; i < sorted->nfont && !found; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) continue;
    if (!FcCharSetHasChar(chars, kProbeHan) || !FcCharSetHasChar(chars, kProbeLatin)) continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    TTF_Font* probe = TTF_OpenFontIndex(reinterpret_cast<const char*>(file), 16, index);
    if (!probe) continue;
    TTF_CloseFont(probe);
    found = FontChoice{reinterpret_cast<const char*>(file), index};
  }
  FcFontSetDestroy(sorted);
  FcConfigDestroy(config);
  return found;
}

std::optional<FontChoice> look_for_font(bool system_fallback) {
  if (!ttf_ready()) return std::nullopt;
  if (auto file = find_resource(kFontResource, {".ttc", ".otf", ".ttf"})) {
    TTF_Font* probe = TTF_OpenFontIndex(file->string().c_str(), 16, 0);
    if (probe) {
      TTF_CloseFont(probe);
      return FontChoice{*file, traditional_face(*file)};
    }
    log_warning("font " + file->string() + " could not be opened: " + TTF_GetError());
  }
  if (system_fallback) {
    if (auto system = fontconfig_font()) {
      log_warning(std::string("font resource ") + kFontResource + " missing; using system font " +
                  system->file.string());
      return system;
    }
  }
  log_error(std::string("no CJK font: resource ") + kFontResource + " is missing" +
            (system_fallback ? " and fontconfig has none" : " and the system fallback is off") +
            "; labels draw no text");
  return std::nullopt;
}

}  // namespace

std::optional<FontChoice> ui_font() {
  FontState& s = state();
  if (!s.looked) {
    s.looked = true;
    s.choice = look_for_font(s.system_fallback);
  }
  return s.choice;
}

void set_system_font_fallback(bool enabled) { state().system_fallback = enabled; }

void reset_ui_font() {
  FontState& s = state();
  s.atlases.clear();
  s.failed_sizes.clear();
  s.choice.reset();
  s.looked = false;
}

namespace detail {

GlyphAtlas* glyph_atlas(int pixel_size) {
  FontState& s = state();
  auto it = s.atlases.find(pixel_size);
  if (it != s.atlases.end()) return it->second.get();
  const std::optional<FontChoice> font = ui_font();
  if (!font || s.failed_sizes.count(pixel_size)) return nullptr;
  TTF_Font* f = TTF_OpenFontIndex(font->file.string().c_str(), pixel_size, font->face);
  if (!f) {
    log_error("font " + font->file.string() + " could not be opened at size " + std::to_string(pixel_size) +
              ": " + TTF_GetError());
    s.failed_sizes[pixel_size] = true;
    return nullptr;
  }
  auto atlas = std::make_unique<GlyphAtlas>(f);
  GlyphAtlas* raw = atlas.get();
  s.atlases.emplace(pixel_size, std::move(atlas));
  return raw;
}

}  // namespace detail
}  // namespace pf
