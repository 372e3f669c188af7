#include "ncmodel/apt_statement_items.h"

#include <array>

#include "ncmodel/decimal_text.h"

namespace corvelle {

namespace {

enum class ItemChar : unsigned char {
  Text,       // belongs to an item (NUL and codes 128..255 included)
  Separator,  // codes 1..32, '(' and ')'
  Comma,      // ',' and '/'
};

constexpr std::array<ItemChar, 256> MakeClasses() {
  std::array<ItemChar, 256> t{};
  for (int c = 1; c <= 32; ++c) t[static_cast<std::size_t>(c)] = ItemChar::Separator;
  t['('] = ItemChar::Separator;
  t[')'] = ItemChar::Separator;
  t[','] = ItemChar::Comma;
  t['/'] = ItemChar::Comma;
  return t;
}

constexpr std::array<ItemChar, 256> kClass = MakeClasses();

inline ItemChar ClassOf(char c) { return kClass[static_cast<unsigned char>(c)]; }

// Inside a quoted item the brackets and the slash read as they would outside
// one: brackets become blanks, the slash a comma.
inline char MapQuoted(char c) {
  if (c == '(' || c == ')') return ' ';
  if (c == '/') return ',';
  return c;
}

}  // namespace

void AptStatementItems::Split(std::string_view s) {
  items_.clear();
  quoted_.clear();
  // Quoted texts are never longer than the statement: with this capacity the
  // views into quoted_ stay valid while it fills.
  quoted_.reserve(s.size());
  const std::size_t n = s.size();
  std::size_t i = 0;
  const auto skipSeparators = [&] {
    while (i < n && ClassOf(s[i]) == ItemChar::Separator) ++i;
  };
  skipSeparators();
  while (i < n) {
    if (s[i] == '"') {
      const std::size_t from = quoted_.size();
      ++i;
      while (i < n) {
        if (s[i] == '"') {
          if (i + 1 < n && s[i + 1] == '"') {
            quoted_.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        quoted_.push_back(MapQuoted(s[i]));
        ++i;
      }
      items_.emplace_back(quoted_.data() + from, quoted_.size() - from);
    } else {
      const std::size_t from = i;
      while (i < n) {
        const ItemChar k = ClassOf(s[i]);
        if (k == ItemChar::Separator || k == ItemChar::Comma) break;
        ++i;
      }
      items_.push_back(s.substr(from, i - from));
    }
    skipSeparators();
    if (i < n && ClassOf(s[i]) == ItemChar::Comma) {
      if (i == n - 1) items_.emplace_back();  // a trailing comma leaves an empty item
      ++i;
      skipSeparators();
    }
  }
}

int AptStatementItems::NextValue(int i, double& value, std::string_view& text) const {
  if (i + 1 >= Count()) return 0;
  const std::string_view item = (*this)[i + 1];
  if (ReadDecimalText(item, value)) return 1;
  text = item;
  return 2;
}

int AptStatementItems::NextValue(int i, double& value) const {
  std::string_view ignored;
  return NextValue(i, value, ignored);
}

}  // namespace corvelle
