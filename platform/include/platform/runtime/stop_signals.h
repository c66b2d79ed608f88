#pragma once
// SIGINT, SIGTERM and SIGHUP end a run the orderly way: the front ends see the request
// between frames, finish the frame, save and write what was asked, and exit 0. Further
// SIGTERMs and SIGHUPs are ignored while the run finishes; a second SIGINT (Ctrl-C twice)
// ends the process at once.
namespace pf {

// Installs the handlers; safe to call more than once.
void catch_stop_signals();
// The signal that asked the run to stop, or 0.
int stop_signal();
// "SIGINT", "SIGTERM", "SIGHUP" (or "a signal"), for log lines.
const char* stop_signal_name(int signal);

}  // namespace pf
