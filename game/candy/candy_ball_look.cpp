/*
 * Picks a ball's picture from the number after the last underscore in its object's name.
 */
#include "game/candy/candy_ball_look.h"

#include <charconv>
#include <string>

#include "game/assets/asset_list.h"
#include "game/candy/candy_assets.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/object.h"

void CandyBallLook::on_start() {
  const std::string& name = object().name();
  const size_t cut = name.rfind('_');
  int number = 0;
  // Without an underscore or digits the number stays 0; "Ball_13" gives 13 % 8 = 5.
  if (cut != std::string::npos) std::from_chars(name.data() + cut + 1, name.data() + name.size(), number);
  if (auto* sprite = object().get<pf::SpriteRenderer>())
    sprite->set_sprite(candy_assets::ball_sprite(((number % candy_assets::kBallColours) + candy_assets::kBallColours) % candy_assets::kBallColours));
}
