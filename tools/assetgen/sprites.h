#pragma once
#include <string_view>

#include "output.h"

namespace assetgen {

void write_board_sprites(Output& out);
void write_background(Output& out);
void write_ui_sprites(Output& out);
void write_panels(Output& out);
void write_start_art(Output& out);
// The application icon for a desktop's icon theme: <size>x<size>/apps/<name>.png, 16 to 256.
void write_app_icons(Output& out, std::string_view name);
// The page's icons: 192 and 512 px, a full-bleed 512 px one for launchers that cut their
// own shape, the home-screen icon of phones that take no manifest, and the favicon.
void write_web_icons(Output& out);
void write_lobby_background(Output& out);
void write_lobby_buttons(Output& out);

}  // namespace assetgen
