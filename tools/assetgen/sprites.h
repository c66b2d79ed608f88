#pragma once
#include "output.h"

namespace assetgen {

void write_board_sprites(Output& out);
void write_background(Output& out);
void write_ui_sprites(Output& out);
void write_panels(Output& out);
void write_start_art(Output& out);
void write_lobby_background(Output& out);
void write_lobby_buttons(Output& out);

}  // namespace assetgen
