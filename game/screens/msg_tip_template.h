#pragma once
// The message panel as a part of a screen template: a dimmed backdrop that takes every
// pointer, the panel picture, the message and the GO, NO and OK buttons.
namespace pf {
class Object;
}
class Cs_MsgTip;

// Adds the panel (named "Tip", hidden) under `screen`, drawn above everything else there.
Cs_MsgTip& BuildMsgTip(pf::Object& screen);
