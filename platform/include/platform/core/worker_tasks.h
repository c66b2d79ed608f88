#pragma once
// The browser build has one thread: work the desktop hands to a worker thread (the direct
// network's callbacks, opening the sound device, reading sprites ahead) is posted here
// instead, and the frame loop drains it between frames. The desktop build never uses it.
#include "platform/core/main_thread_queue.h"

namespace pf {

// Process-wide; what a task posts runs at the next drain, never in the same one.
MainThreadQueue& worker_tasks();

}  // namespace pf
