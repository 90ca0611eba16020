// libFuzzer target for SplitCommandLine. The words are checked against the rules in
// exec/command_line.h from the outside: each word must stand, in order, in the input exactly as
// it was written there (itself, or inside the pair of quotes that was taken off), it must not be
// empty, and the written form must hold no separator outside a quoted stretch. Between words
// there may only be separators and words that the rules drop ('' and "").
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "exec/command_line.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsQuote(char c) { return c == '\'' || c == '"'; }

[[noreturn]] void Fail(const char* what, const std::string& input, size_t at) {
  std::fprintf(stderr, "command_line_fuzz: %s (at byte %zu of %zu)\n", what, at, input.size());
  std::abort();
}

// Whether `written` can be one whole word standing at `at`: no separator outside a quoted
// stretch, and it ends where the word ends (at a separator, or at the end of the input; a quote
// left open runs on to the end of the input).
bool IsWholeWordAt(const std::string& input, size_t at, const std::string& written) {
  if (written.empty() || input.compare(at, written.size(), written) != 0) return false;
  char open = 0;
  for (char c : written) {
    if (open != 0) {
      if (c == open) open = 0;
    } else if (IsSeparator(c)) {
      return false;
    } else if (IsQuote(c)) {
      open = c;
    }
  }
  const size_t end = at + written.size();
  if (open != 0) return end == input.size();
  return end == input.size() || IsSeparator(input[end]);
}

// Skips separators and the words that are empty once their pair of quotes is gone.
size_t SkipGap(const std::string& input, size_t at) {
  for (;;) {
    while (at < input.size() && IsSeparator(input[at])) ++at;
    if (IsWholeWordAt(input, at, "''") || IsWholeWordAt(input, at, "\"\"")) {
      at += 2;
      continue;
    }
    return at;
  }
}

bool EnclosedInOnePair(const std::string& word) {
  return word.size() >= 2 && IsQuote(word.front()) && word.back() == word.front();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> words = SplitCommandLine(input);

  size_t at = 0;
  for (const std::string& word : words) {
    if (word.empty()) Fail("empty word", input, at);
    at = SkipGap(input, at);
    // A word that is still enclosed in a pair cannot have been written that way: the pair
    // would have been taken off.
    std::vector<std::string> written_forms;
    if (!EnclosedInOnePair(word)) written_forms.push_back(word);
    written_forms.push_back('\'' + word + '\'');
    written_forms.push_back('"' + word + '"');
    bool found = false;
    for (const std::string& written : written_forms) {
      if (IsWholeWordAt(input, at, written)) {
        at += written.size();
        found = true;
        break;
      }
    }
    if (!found) Fail("word not written whole here, or holding a bare separator", input, at);
  }
  if (SkipGap(input, at) != input.size()) Fail("input left over after the last word", input, at);
  return 0;
}
