#include "exec/command_line.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

TEST(CommandLineTest, SplitsAsTheProcessComponentDoes) {
  struct Case {
    const char* line{};
    Words words;
  };
  const Case cases[] = {
      // separators: exactly blank, tab, CR and LF; runs count once; ends are skipped
      {"", {}},
      {" \t\r\n", {}},
      {"a  b", {"a", "b"}},
      {"  a\tb\r\nc  ", {"a", "b", "c"}},
      {"a\vb\fc", {"a\vb\fc"}},
      {"xterm -hold -sb -right -geometry 180x50 -e /tmp/./Kestrova.sh",
       {"xterm", "-hold", "-sb", "-right", "-geometry", "180x50", "-e", "/tmp/./Kestrova.sh"}},
      // quoted stretches keep separators; a pair enclosing the whole word goes
      {"\"a b\" c", {"a b", "c"}},
      {"'a b' c", {"a b", "c"}},
      {"x\"a b\"y", {"x\"a b\"y"}},
      {"x'a b'", {"x'a b'"}},
      {"'a b'x", {"'a b'x"}},
      {"\"a\"\"b\"", {"a\"\"b"}},
      {"'a'b'c'", {"a'b'c"}},
      // only the same quote closes
      {"\"it's\" x", {"it's", "x"}},
      {"'say \"hi\"' x", {"say \"hi\"", "x"}},
      {"\"a' b", {"\"a' b"}},
      {"\"a'", {"\"a'"}},
      // an unclosed quote runs to the end, separators and all
      {"'a b", {"'a b"}},
      {"x 'a  b \t", {"x", "'a  b \t"}},
      {"a\"b c\n", {"a\"b c\n"}},
      {"a '", {"a", "'"}},
      {"\"", {"\""}},
      {"'a' 'b", {"a", "'b"}},
      {"'a b '", {"a b "}},
      // words that are empty after the pair goes are dropped
      {"\"\"", {}},
      {"'' \"\" x", {"x"}},
      {"a \"\" b", {"a", "b"}},
      // no escapes and no expansion
      {"a\\ b", {"a\\", "b"}},
      {"\"a\\\" b\"", {"a\\", "b\""}},
      {"$HOME *.txt ~ `x`", {"$HOME", "*.txt", "~", "`x`"}},
      {"chmod 700 /tmp/Kestrova.sh", {"chmod", "700", "/tmp/Kestrova.sh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line: [" << c.line << "]");
    EXPECT_EQ(SplitCommandLine(c.line), c.words);
  }
}

}  // namespace
