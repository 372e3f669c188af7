#include "macro/macro_rewrite.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct TWord {
  std::string_view from;
  std::string_view to;
};

constexpr std::array<TWord, 8> kWords = {{
    {"EQ", "="},
    {"LT", "<"},
    {"GT", ">"},
    {"LE", "<="},
    {"GE", ">="},
    {"NE", "<>"},
    {"FUP", "CEIL"},
    {"FIX", "FLOOR"},
}};

}  // namespace

std::string RewriteMacroExpression(std::string s) {
  // A bracket turns into a parenthesis of the same length and touches no
  // word, so all of them can go at once with the same result.
  for (char& c : s) {
    if (c == '[')
      c = '(';
    else if (c == ']')
      c = ')';
  }
  // The passes, with a lower bound per word before which it does not
  // occur: every search starts there instead of at the beginning, so a
  // long text with many words costs no quadratic search time. After an
  // edit a word can newly occur only across the edited stretch ("CEIL"
  // followed by T makes LT), and that stretch is searched at once.
  std::array<size_t, kWords.size()> lowest{};
  bool replaced = true;
  while (replaced) {
    replaced = false;
    for (size_t k = 0; k < kWords.size(); ++k) {
      const size_t p = s.find(kWords[k].from, lowest[k]);
      if (p == std::string::npos) {
        lowest[k] = s.size();
        continue;
      }
      const size_t oldLength = kWords[k].from.size();
      const size_t newLength = kWords[k].to.size();
      s.replace(p, oldLength, kWords[k].to);
      replaced = true;
      for (size_t m = 0; m < kWords.size(); ++m) {
        size_t& bound = lowest[m];
        if (bound >= p + oldLength)
          bound = bound - oldLength + newLength;
        else if (bound > p)
          bound = p;
        const size_t length = kWords[m].from.size();
        const size_t from = p >= length - 1 ? p - (length - 1) : 0;
        if (from < bound) {
          const size_t to = std::min(s.size(), p + newLength + length - 1);
          const size_t q = std::string_view(s).substr(0, to).find(kWords[m].from, from);
          if (q != std::string_view::npos && q < bound) bound = q;
        }
      }
    }
  }
  return s;
}
