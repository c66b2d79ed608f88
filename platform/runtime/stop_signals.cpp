#include "platform/runtime/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace pf {
namespace {

volatile std::sig_atomic_t received = 0;

// The first signal asks for the orderly finish, which is bounded: later SIGTERMs and SIGHUPs
// (a service manager or a closing terminal repeating itself) are ignored so the store is
// closed and the summary printed. A second Ctrl-C is a person insisting: it ends the process.
extern "C" void on_stop_signal(int signal) {
  if (received == 0) {
    received = signal;
    return;
  }
  if (signal == SIGINT) {
    ::signal(SIGINT, SIG_DFL);
    ::raise(SIGINT);
  }
}

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

int stop_signal() { return received; }

const char* stop_signal_name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace pf
