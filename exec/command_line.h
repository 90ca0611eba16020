// Splits a process command line into words: blank, tab, CR and LF separate (runs count as one);
// a ' or " opens a stretch closed only by the same quote (unclosed: to the end); a word that
// starts and ends with the same quote loses that outer pair; no escapes, no expansion; empty
// words are dropped.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> SplitCommandLine(const std::string& command_line);
