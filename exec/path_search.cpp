#include "exec/path_search.h"

#include <sys/stat.h>

#include <string_view>

std::string FindExecutable(const std::string& name, const char* path_list) {
  if (name.find('/') != std::string::npos) return name;
  if (path_list == nullptr || name.empty()) return "";
  std::string_view rest(path_list);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty entry would mean the current directory to a shell; here it means nothing, so a
    // stray colon in PATH never runs a program from wherever the user happens to be.
    if (entry.empty()) continue;
    std::string candidate(entry);
    if (candidate.back() != '/') candidate += '/';
    candidate += name;
    // stat follows links: a dangling one is no program, a link to a directory is a directory.
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return candidate;
  }
  return "";
}
