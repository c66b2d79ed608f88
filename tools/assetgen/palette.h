#pragma once
// The candy colours shared by board and UI pictures.
#include "canvas.h"

namespace assetgen::palette {

inline constexpr Rgba kStrawberry = hex(0xF0354B);
inline constexpr Rgba kTangerine = hex(0xFF8C32);
inline constexpr Rgba kLemon = hex(0xFFD23C);
inline constexpr Rgba kLime = hex(0x5FD35A);
inline constexpr Rgba kMint = hex(0x2FD6B0);
inline constexpr Rgba kSky = hex(0x3FA9F5);
inline constexpr Rgba kGrape = hex(0x9B5DE5);
inline constexpr Rgba kBubblegum = hex(0xFF5FB0);
inline constexpr Rgba kCream = hex(0xFFF4E6);
inline constexpr Rgba kWhite = hex(0xFFFFFF);
inline constexpr Rgba kInk = hex(0x2A1033);
inline constexpr Rgba kGold = hex(0xFFC234);
inline constexpr Rgba kGoldDark = hex(0xB9761A);

// Eight ball colours, index = colour number of "ball_<n>".
inline constexpr Rgba kCandy[8] = {kStrawberry, kTangerine, kLemon, kLime, kMint, kSky, kGrape, kBubblegum};

}  // namespace assetgen::palette
