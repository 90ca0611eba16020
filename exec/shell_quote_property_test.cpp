// ShellQuote against the real bash: thousands of random strings, each quoted as its own word of
// a printf, must come back byte for byte. Any byte may occur but NUL (bash cannot hold it) and
// line feed (it would end the script's line); the draw leans on the bytes that bash treats
// specially, and on bytes that are not valid UTF-8.
#include <glib.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "exec/script_file.h"

namespace {

constexpr unsigned kSeed = 20241111;
constexpr int kRandomStrings = 3000;
// bash -c takes the script as one argument, which Linux limits to 128 KiB.
constexpr size_t kScriptBytes = 64 * 1024;

std::vector<std::string> TestStrings() {
  // clang-format off
  std::vector<std::string> strings = {
      "", "'", "''", "'''", "\\", "\\'", "'\\''", "\"", "$", "`", "!", "!!", "-n", "-e", "--",
      "%s", "%b", " ", "\t", "\r", " leading", "trailing ", "a  b", "\x01", "\x7f", "\x01\x7f",
      "\xff\xfe", "\xc3", "\xc3\x28", "\xe2\x82", "\xed\xa0\x80", "\xc3\xa4\xc3\xb6\xc3\xbc",
      "$(id)", "${HOME}", "`id`", "$'\\x41'", "*", "?", "[a]", "~", "#", "a;b", "a|b", "a&b",
      "<x>", "(x)", "{a,b}", "x\\",
  };
  // clang-format on

  const std::string special = "'\"\\$`!*?[]{}()<>|&;~#=% \t\r\x01\x7f\x80\xc3\xff";
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> coin(0, 1);
  std::uniform_int_distribution<size_t> pick_special(0, special.size() - 1);
  std::uniform_int_distribution<int> pick_byte(1, 255);
  for (int i = 0; i < kRandomStrings; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) {
      int byte = coin(random) != 0 ? static_cast<unsigned char>(special[pick_special(random)])
                                   : pick_byte(random);
      if (byte == '\n') byte = '\'';
      text += static_cast<char>(byte);
    }
    strings.push_back(text);
  }
  return strings;
}

struct BashRun {
  bool ran = false;
  int status = -1;  // raw wait status
  std::string out;
  std::string err;
};

// bash -c `script` with nothing of this process's environment but the locale and a PATH.
BashRun RunBashC(const std::string& script, const char* locale) {
  const std::string lc_all = std::string("LC_ALL=") + locale;
  const char* argv[] = {"/bin/bash", "-c", script.c_str(), nullptr};
  const char* envp[] = {lc_all.c_str(), "PATH=/usr/bin:/bin", nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  BashRun run;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), const_cast<gchar**>(envp), G_SPAWN_DEFAULT,
                    nullptr, nullptr, &out, &err, &run.status, &error)) {
    run.err = error->message;
    g_error_free(error);
    return run;
  }
  run.ran = true;
  run.out = out;
  run.err = err;
  g_free(out);
  g_free(err);
  return run;
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  char digits[4];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x ", c);
    hex += digits;
  }
  return hex;
}

// Runs every string through bash in `locale` and reports the first few that come back changed.
void ExpectBashGivesBack(const std::vector<std::string>& strings, const char* locale) {
  size_t next = 0;
  int mismatches = 0;
  while (next < strings.size()) {
    // One printf per string, so each quoted string is its own word. No string holds a line feed
    // or a NUL, so a line feed ends each copy and the output is one C string.
    const size_t first = next;
    std::string script;
    while (next < strings.size() && script.size() < kScriptBytes) {
      script += "printf '%s\\n' " + ShellQuote(strings[next]) + "\n";
      ++next;
    }
    const BashRun run = RunBashC(script, locale);
    ASSERT_TRUE(run.ran) << run.err;
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0 && run.err.empty())
        << "bash failed on strings " << first << " to " << next - 1 << ": " << run.err;

    std::vector<std::string> back;
    for (size_t at = 0; at < run.out.size();) {
      const size_t end = run.out.find('\n', at);
      if (end == std::string::npos) {
        back.push_back(run.out.substr(at) + " (no line feed after it)");
        break;
      }
      back.push_back(run.out.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_EQ(back.size(), next - first)
        << "bash printed another number of words for strings " << first << " to " << next - 1;
    for (size_t i = first; i < next && mismatches < 5; ++i) {
      if (back[i - first] == strings[i]) continue;
      ++mismatches;
      ADD_FAILURE() << "string " << i << "\n  sent:      " << Hex(strings[i])
                    << "\n  quoted:    " << ShellQuote(strings[i])
                    << "\n  came back: " << Hex(back[i - first]);
    }
  }
}

// The same bytes must survive bash's plain byte reading and its multibyte one.
TEST(ShellQuotePropertyTest, BashGivesBackEveryStringByteForByte) {
  const std::vector<std::string> strings = TestStrings();
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(std::string("LC_ALL=") + locale);
    ExpectBashGivesBack(strings, locale);
  }
}

}  // namespace
