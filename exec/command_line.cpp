/*
 * Reads the line once, collecting characters into a word until a separator outside a quote ends
 * it; FinishWord then drops an enclosing quote pair and any word left empty.
 */
#include "exec/command_line.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsQuote(char c) { return c == '\'' || c == '"'; }

void FinishWord(std::string& word, std::vector<std::string>& words) {
  // Only a pair that encloses the whole word goes; quotes inside a word are part of it.
  if (word.size() >= 2 && IsQuote(word.front()) && word.back() == word.front()) {
    word = word.substr(1, word.size() - 2);
  }
  if (!word.empty()) words.push_back(word);
  word.clear();
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& command_line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char open_quote = 0;
  for (char c : command_line) {
    // Inside a quote, separators join the word too, and only the same quote character ends the
    // stretch.
    if (open_quote != 0) {
      word += c;
      if (c == open_quote) open_quote = 0;
    } else if (IsSeparator(c)) {
      if (in_word) FinishWord(word, words);
      in_word = false;
    } else {
      word += c;
      in_word = true;
      if (IsQuote(c)) open_quote = c;
    }
  }
  // A word still open at the end is kept, even one inside an unclosed quote.
  if (in_word) FinishWord(word, words);
  return words;
}
