#include "macro/bc_tree_builder.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "macro/bc_number.h"
#include "macro/bc_parser_error.h"

namespace {

constexpr size_t kMaxNameLength = 255;

bool IsOperChar(char c) {
  switch (c) {
    case '|':
    case '&':
    case '!':
    case '=':
    case '<':
    case '>':
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '^':
      return true;
    default:
      return false;
  }
}

// A lower level binds more loosely.
int OperLevel(char c) {
  switch (c) {
    case '|':
      return 1;
    case '&':
      return 2;
    case '!':
      return 3;
    case '=':
      return 4;
    case '<':
    case '>':
      return 5;
    case '+':
    case '-':
      return 7;
    case '*':
    case '/':
    case '%':
      return 9;
    default:
      return 12;  // '^'
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

bool Balanced(std::string_view s) {
  int depth = 0;
  for (char c : s) {
    if (c == '(')
      ++depth;
    else if (c == ')' && --depth < 0)
      return false;
  }
  return depth == 0;
}

// Removes enclosing parentheses: the text is shortened at both ends while it
// begins with "(" and ends with ")"; it keeps the shortest of those texts whose
// parentheses balance. Prefix depths make every test O(1), so a text inside
// 100,000 parentheses costs one pass, not 100,000.
std::string_view StripParentheses(std::string_view s) {
  const size_t n = s.size();
  size_t layers = 0;
  while (n - 2 * layers > 2 && s[layers] == '(' && s[n - 1 - layers] == ')') ++layers;
  if (layers == 0) return s;
  std::vector<int> depth(n + 1, 0);  // depth before character i
  for (size_t i = 0; i < n; ++i)
    depth[i + 1] = depth[i] + (s[i] == '(' ? 1 : (s[i] == ')' ? -1 : 0));
  // The text without k layers is s[k, n-k); it balances when the depth
  // never drops below depth[k] inside it and ends at depth[k].
  int lowest = INT_MAX;
  for (size_t j = layers; j <= n - layers; ++j) lowest = std::min(lowest, depth[j]);
  for (size_t k = layers; k >= 1; --k) {
    if (k < layers) lowest = std::min({lowest, depth[k], depth[n - k]});
    if (depth[n - k] == depth[k] && lowest >= depth[k]) return s.substr(k, n - 2 * k);
  }
  return s;
}

// Length of the function name at the start of s: "A" to "Z" or "_", then
// characters from "0" to "Z" or "_".
size_t ReadName(std::string_view s) {
  if (s.empty() || !(IsLetter(s[0]) || s[0] == '_')) return 0;
  size_t len = 1;
  while (len < s.size() && ((s[len] >= '0' && s[len] <= 'Z') || s[len] == '_')) ++len;
  if (len > kMaxNameLength)
    throw EbcParserError("Function name in " + std::string(s) +
                         " is too long. Maximum possible name length is " +
                         std::to_string(kMaxNameLength) + ".");
  return len;
}

// For a call "NAME(...)" that ends s: the length of the name, whose "(" must
// leave at least tail characters after it; 0 when s is no such call.
size_t CallNameLength(std::string_view s, size_t tail) {
  if (s.empty() || s.back() != ')') return 0;
  const size_t len = ReadName(s);
  if (len == 0 || s[len] != '(' || len + tail >= s.size()) return 0;
  return len;
}

// The commas that separate the arguments of a call whose text after "("
// starts at start: those at depth 1, except one right before the final ")".
std::vector<size_t> ArgumentCommas(std::string_view s, size_t start) {
  std::vector<size_t> commas;
  int level = 1;
  for (size_t i = start; i < s.size(); ++i) {
    if (s[i] == '(')
      ++level;
    else if (s[i] == ')')
      --level;
    else if (s[i] == ',' && level == 1 && i != s.size() - 2)
      commas.push_back(i);
  }
  return commas;
}

// The two-operand function of the operator at index i, and the length of the
// operator text; null for "!" (no two-operand meaning).
TTwoParamFunc OperatorFunction(std::string_view s, size_t i, size_t& length) {
  using namespace bc_operators;
  length = 1;
  const char next = i + 1 < s.size() ? s[i + 1] : '\0';
  switch (s[i]) {
    case '|':
      return &Or;
    case '&':
      return &And;
    case '=':
      return &Equal;
    case '<':
      if (next == '>') {
        length = 2;
        return &NotEqual;
      }
      if (next == '=') {
        length = 2;
        return &LessEqual;
      }
      return &Less;
    case '>':
      if (next == '=') {
        length = 2;
        return &GreaterEqual;
      }
      return &Greater;
    case '+':
      return &Add;
    case '-':
      return &Subtract;
    case '*':
      return &Multiply;
    case '/':
      return &Divide;
    case '%':
      return &IntDivide;
    case '^':
      return &Power;
    default:
      return nullptr;
  }
}

}  // namespace

TNodePtr TbcTreeBuilder::Build(std::string_view s) {
  TNodePtr node;
  if (!CreateParseTree(s, node, 0)) return nullptr;
  return node;
}

size_t TbcTreeBuilder::FindLastOper(std::string_view s) {
  int depth = 0;
  int run = 0;
  char runStart = '\0';
  int bestLevel = 13;
  size_t bestPos = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (run > 2) return 0;  // three operator characters in a row
    const char c = s[i];
    if (c == '(' || c == ')') {
      depth += c == '(' ? 1 : -1;
      run = 0;
    } else if (IsOperChar(c)) {
      if (depth == 0 && run == 0) {
        const int level = OperLevel(c);
        if (level <= bestLevel) {
          bestLevel = level;
          bestPos = i + 1;
        }
      }
      // "<=", ">=" and "<>" count as one operator character.
      const bool paired = run > 0 && ((c == '=' && (runStart == '<' || runStart == '>')) ||
                                      (c == '>' && runStart == '<'));
      if (!paired) {
        if (run == 0) runStart = c;
        ++run;
      }
    } else if (c == 'E') {
      if (i == 0) {
        run = 0;
      } else if (IsDigit(s[i - 1])) {
        // An exponent unless the digits belong to a name: the sign
        // after the E of 1E-3 must not split the number.
        size_t j = i;
        while (j > 0 && (IsDigit(s[j - 1]) || s[j - 1] == '.')) --j;
        if (j > 0 && (IsLetter(s[j - 1]) || s[j - 1] == '_')) {
          run = 0;
        } else {
          if (run == 0) runStart = c;
          ++run;
        }
      }
    } else {
      run = 0;
    }
  }
  return bestPos;
}

bool TbcTreeBuilder::CreateParseTree(std::string_view s, TNodePtr& node, int depth) {
  if (depth >= kMaxDepth || s.size() > scanBudget_) return false;
  scanBudget_ -= s.size();
  s = StripParentheses(s);
  if (!Balanced(s)) return false;

  long double number = 0;
  if (ParseExpressionNumber(s, number)) {
    node = std::make_unique<TBasicNode>(number);
    return true;
  }
  if (const auto* cell = tables_.vars.Find(s)) {
    node = std::make_unique<TVarNode>(cell->get());
    return true;
  }

  const size_t p = FindLastOper(s);
  bool matched = false;
  if (p <= 1) {
    const bool ok = BuildOneParam(s, p, node, depth, matched);
    if (matched) return ok;
  }
  const bool ok = BuildTwoParam(s, p, node, depth, matched);
  if (matched) return ok;
  return BuildNParam(s, node, depth, matched);
}

bool TbcTreeBuilder::BuildOneParam(std::string_view s, size_t p, TNodePtr& node, int depth,
                                   bool& matched) {
  TOneParamFunc func = nullptr;
  std::string_view argument;
  if (p == 1) {
    switch (s[0]) {
      case '!':
        func = &bc_operators::Not;
        break;
      case '+':
        func = &bc_operators::Plus;
        break;
      case '-':
        func = &bc_operators::Negate;
        break;
      default:
        return false;
    }
    argument = s.substr(1);
  } else {
    const size_t len = CallNameLength(s, 2);
    if (len == 0) return false;
    const auto* found = tables_.oneParam.Find(s.substr(0, len));
    if (!found) return false;
    func = *found;
    argument = s.substr(len + 1, s.size() - len - 2);
  }
  matched = true;
  TNodePtr child;
  if (!CreateParseTree(argument, child, depth + 1)) return false;
  node = std::make_unique<TOneParamNode>(std::move(child), func);
  return true;
}

bool TbcTreeBuilder::BuildTwoParam(std::string_view s, size_t p, TNodePtr& node, int depth,
                                   bool& matched) {
  TTwoParamFunc func = nullptr;
  std::string_view left, right;
  if (p > 0) {
    const size_t i = p - 1;
    if (p == s.size()) return false;
    size_t length = 1;
    func = OperatorFunction(s, i, length);
    if (!func) return false;
    left = s.substr(0, i);
    right = s.substr(i + length);
    if ((s[i] == '<' || s[i] == '>') && (left.empty() || right.empty())) return false;
  } else {
    const size_t len = CallNameLength(s, 1);
    if (len == 0) return false;
    const auto* found = tables_.twoParam.Find(s.substr(0, len));
    if (!found) return false;
    // The last comma splits, so three arguments fail later.
    const std::vector<size_t> commas = ArgumentCommas(s, len + 1);
    if (commas.empty()) return false;
    const size_t split = commas.back();
    func = *found;
    left = s.substr(len + 1, split - len - 1);
    right = s.substr(split + 1, s.size() - split - 2);
  }
  matched = true;
  TNodePtr leftNode, rightNode;
  if (!CreateParseTree(left, leftNode, depth + 1) || !CreateParseTree(right, rightNode, depth + 1))
    return false;
  node = std::make_unique<TTwoParamNode>(std::move(leftNode), std::move(rightNode), func);
  return true;
}

bool TbcTreeBuilder::BuildNParam(std::string_view s, TNodePtr& node, int depth, bool& matched) {
  const size_t len = CallNameLength(s, 1);
  if (len == 0) return false;
  const auto* entry = tables_.nParam.Find(s.substr(0, len));
  if (!entry || entry->count <= 2) return false;
  // The first count - 1 commas close the arguments; further commas stay in
  // the last argument and fail there.
  const std::vector<size_t> commas = ArgumentCommas(s, len + 1);
  const size_t closing = static_cast<size_t>(entry->count - 1);
  if (commas.size() < closing) return false;
  std::vector<std::string_view> arguments;
  size_t start = len + 1;
  for (size_t c = 0; c < closing; ++c) {
    arguments.push_back(s.substr(start, commas[c] - start));
    start = commas[c] + 1;
  }
  arguments.push_back(s.substr(start, s.size() - 1 - start));
  matched = true;
  std::vector<TNodePtr> children;
  for (std::string_view argument : arguments) {
    TNodePtr child;
    if (!CreateParseTree(argument, child, depth + 1)) return false;
    children.push_back(std::move(child));
  }
  node = std::make_unique<TNParamNode>(std::move(children), entry->func);
  return true;
}
