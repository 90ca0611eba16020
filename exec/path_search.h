// Finds a program the way the process component does: for a name without '/', the entries of
// `path_list` (colon-separated, empty ones skipped) are tried in order and the first that holds
// an entry of that name that is not a directory wins; execute permission is not checked. A name
// with '/' is taken as it is. Returns "" when nothing is found or `path_list` is null or empty.
#pragma once

#include <string>

std::string FindExecutable(const std::string& name, const char* path_list);
