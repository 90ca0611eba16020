/*
 * Counts characters, not bytes: a five-character hint stays up 3500 ms.
 */
#include "toolkit/tooltips.h"

int HintHideDelayMs(const std::string& hint) {
  return 2500 + 200 * static_cast<int>(g_utf8_strlen(hint.c_str(), -1));
}
