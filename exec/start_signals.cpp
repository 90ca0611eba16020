#include "exec/start_signals.h"

namespace {

sigset_t Record() {
  sigset_t defaults;
  sigemptyset(&defaults);
  // A handler cannot survive an exec, so at load every signal is either default or ignored.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number == SIGKILL || signal_number == SIGSTOP) continue;
    struct sigaction action {};
    if (sigaction(signal_number, nullptr, &action) != 0) continue;  // reserved by the C library
    if (action.sa_handler != SIG_IGN) sigaddset(&defaults, signal_number);
  }
  return defaults;
}

// Dynamic initialisation runs before main, and so before the toolkit starts.
const sigset_t kDefaultAtStart = Record();

}  // namespace

const sigset_t& SignalsDefaultAtStart() { return kDefaultAtStart; }
