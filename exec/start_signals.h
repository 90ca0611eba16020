// The signal dispositions the program was started with, recorded as it loads, before any
// library (GTK ignores SIGPIPE for itself) changes them. Children start with these.
#pragma once

#include <signal.h>

// The signals that were at their default action at start; all others were ignored then.
const sigset_t& SignalsDefaultAtStart();
