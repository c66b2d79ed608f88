#pragma once
// Hands the parts laid out alike on both game screens to the screen's controller: the
// buttons call its handlers, and it gets the labels, pictures and panels it drives.
namespace pf {
class Object;
}

namespace play {

class PlayScreen;

// The top bar and the launch controls.
void WireControls(pf::Object& root, PlayScreen& game);
// The waiting overlay, the win panel and the message dialog, over everything else.
void WireOverlays(pf::Object& root, PlayScreen& game);

}  // namespace play
