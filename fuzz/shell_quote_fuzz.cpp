// libFuzzer target for ShellQuote, the quoting of the command on the script's fourth line. The
// result must be one bash word that gives back exactly the input: it starts and ends with a
// single quote, every quote that opens a stretch closes it, and read the way bash reads a word
// (inside '...' every byte is literal; outside, \ takes the next byte literally) it is the input
// again. Outside the quotes nothing but such an escape may stand: bash would split or expand a
// bare byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exec/script_file.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& input) {
  std::fprintf(stderr, "shell_quote_fuzz: %s (input of %zu bytes)\n", what, input.size());
  std::abort();
}

// The word as bash takes it apart, or what keeps it from being one closed word of quoted
// stretches and escapes. Double-quoted stretches are read too, as long as nothing in them
// expands, since '"'"' would be as good a way to write a quote as '\''.
struct Reading {
  std::string text;
  const char* problem = nullptr;
};

Reading Unquote(const std::string& word) {
  Reading reading;
  char open = 0;  // the quote whose stretch we are in
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    const char next = word.c_str()[i + 1];  // the terminating NUL after the last byte
    if (open == '\'') {
      if (c == '\'') {
        open = 0;
      } else {
        reading.text += c;
      }
    } else if (open == '"') {
      if (c == '"') {
        open = 0;
      } else if (c == '$' || c == '`') {
        reading.problem = "an expansion inside double quotes";
        return reading;
      } else if (c == '\\' && (next == '$' || next == '`' || next == '"' || next == '\\')) {
        reading.text += word[++i];
      } else if (c == '\\' && next == '\n') {
        reading.problem = "a line joined inside double quotes";
        return reading;
      } else {
        reading.text += c;
      }
    } else if (c == '\'' || c == '"') {
      open = c;
    } else if (c == '\\' && i + 1 < word.size() && next != '\n') {  // \<LF> would join lines
      reading.text += word[++i];
    } else {
      reading.problem = "a bare byte outside the quotes";
      return reading;
    }
  }
  if (open == '\'') reading.problem = "unbalanced single quotes";
  if (open == '"') reading.problem = "an unclosed double quote";
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string word = ShellQuote(input);

  if (word.size() < 2 || word.front() != '\'' || word.back() != '\'') {
    Fail("not enclosed in single quotes", input);
  }
  const Reading reading = Unquote(word);
  if (reading.problem != nullptr) Fail(reading.problem, input);
  if (reading.text != input) Fail("bash would read back other bytes", input);
  return 0;
}
