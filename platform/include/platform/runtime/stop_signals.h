#pragma once
// SIGINT, SIGTERM and SIGHUP end a run the orderly way: the front ends see the request
// between frames, finish the frame, save and write what was asked, and exit 0. A second
// signal of the same kind acts as the system's default (the process ends at once).
namespace pf {

// Installs the handlers; safe to call more than once.
void catch_stop_signals();
// The signal that asked the run to stop, or 0.
int stop_signal();
// "SIGINT", "SIGTERM", "SIGHUP" (or "a signal"), for log lines.
const char* stop_signal_name(int signal);

}  // namespace pf
