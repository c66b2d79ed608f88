#include "system_font.h"

#include <fontconfig/fontconfig.h>

namespace pf::detail {
namespace {

// Traditional Chinese first; these two must both be covered by a usable font.
constexpr const char* kFontconfigPattern = "sans-serif:lang=zh-tw";
constexpr FcChar32 kProbeHan = 0x9EDE;  // 點
constexpr FcChar32 kProbeLatin = 'A';

}  // namespace

// A private configuration, destroyed after the one lookup: the process-wide one would stay
// allocated for the whole run.
std::optional<FontChoice> system_font() {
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
    if (!face_opens(reinterpret_cast<const char*>(file), index)) continue;
    found = FontChoice{reinterpret_cast<const char*>(file), index};
  }
  FcFontSetDestroy(sorted);
  FcConfigDestroy(config);
  return found;
}

}  // namespace pf::detail
