/*
 * Declares the functions that write the sound effects and the music to an Output.
 */
#pragma once
#include "output.h"

namespace assetgen {

void write_effects(Output& out);
void write_music(Output& out);

}  // namespace assetgen
