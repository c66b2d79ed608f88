#pragma once
// A small engine demo shown until the game's screens exist: balls dropping through pins.
#include <cstdint>

namespace pf {
class Templates;
struct Engine;
}

namespace app {

inline constexpr const char* kDemoTemplate = "Demo/PinDrop";

struct DemoStats {
  int balls_dropped = 0;
  int balls_on_floor = 0;  // through the pins, down on the floor
  uint64_t contacts = 0;
};

void register_demo(pf::Templates& templates);
DemoStats demo_stats(pf::Engine& engine);

}  // namespace app
