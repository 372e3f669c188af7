// Evaluating macro expressions with the expression parser.
#include <cmath>

#include "macro/macro_engine.h"
#include "macro/macro_rewrite.h"
#include "macro/macro_stop.h"
#include "macro/macro_text.h"

// Compiles each distinct text once and keeps it under that text, so a repeated IF or WHILE reuses
// its tree. The entry is held by pointer, so the reference returned stays valid as more entries
// are added.
const TMacroEngine::TCachedExpression& TMacroEngine::CompileMacroExpression(
    const std::string& text) {
  auto found = expressionCache_.find(text);
  if (found != expressionCache_.end()) return *found->second;

  auto entry = std::make_unique<TCachedExpression>();
  std::string s = RewriteMacroExpression(text);
  std::vector<size_t> numbers;
  // Each '#' becomes 'V', so "#12+1" reaches the solver as "V12+1" over a solver variable V12. A
  // '#' without digits stands for variable 0, and one beyond the store stops the run.
  for (size_t p = s.find('#'); p != std::string::npos; p = s.find('#', p + 1)) {
    const std::string_view digits = macro_text::DigitsAt(s, p + 1);
    int32_t n = 0;
    if (!digits.empty() && (!macro_text::ReadInteger(digits, n) || n >= kNumVarCount))
      throw TMacroStop(Text(macro_messages::kNumVarInvalid));
    numbers.push_back(static_cast<size_t>(n));
    s[p] = 'V';
  }
  for (size_t n : numbers) {
    std::string name(1, 'V');
    name += std::to_string(n);
    Solver.CreateVar(name, NumVars[n]);
    entry->variables.emplace_back(n, Solver.VariableCell(name));
  }
  // Text holding a '$' or a quote is compared as text, so it gets no tree.
  entry->alpha = s.find('$') != std::string::npos || s.find('"') != std::string::npos;
  if (!entry->alpha) entry->tree = Solver.CompileExpression(s);
  entry->rewritten = std::move(s);
  return *expressionCache_.emplace(text, std::move(entry)).first->second;
}

long double TMacroEngine::EvaluateExpression(const std::string& text) {
  const TCachedExpression& e = CompileMacroExpression(text);
  // The cells still hold the values from compile time, so the current variables are copied in
  // before each evaluation.
  for (const auto& [n, cell] : e.variables) *cell = NumVars[n];
  if (e.alpha) return CompareAlphaExpression(e.rewritten);
  return TbcParser::EvaluateTree(*e.tree, e.rewritten);
}

// The first two '$' references give the two sides. The quoted characters, joined, replace the
// right side, or fill the left when no reference came first. For ($1="AB") with $1 holding AB, c
// is 0 and '=' gives 1.
long double TMacroEngine::CompareAlphaExpression(const std::string& text) const {
  const size_t end = text.empty() ? 0 : text.size() - 1;  // the last character is left out
  std::string left, right;
  bool hasLeft = false, hasRight = false;
  for (size_t i = 0; i < end && !hasRight; ++i) {
    if (text[i] != '$') continue;
    const std::string value = FormatAlphaVar(VarReferenceAt(text, i).substr(1));
    if (!hasLeft) {
      left = value;
      hasLeft = true;
    } else {
      right = value;
      hasRight = true;
    }
  }
  std::string literal;
  bool inQuote = false;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '"')
      inQuote = !inQuote;
    else if (inQuote)
      literal.push_back(text[i]);
  }
  if (!literal.empty()) {
    if (hasLeft) {
      right = literal;
      hasRight = true;
    } else {
      left = literal;
      hasLeft = true;
    }
  }
  if (!hasLeft || !hasRight) return 0.0L;
  // std::string compares bytes as unsigned characters.
  const int c = left.compare(right);
  auto holds = [&text](const char* op) { return text.find(op) != std::string::npos; };
  if ((holds("<>") && c != 0) || (holds(">=") && c >= 0) || (holds("<=") && c <= 0) ||
      (holds("=") && c == 0) || (holds(">") && c > 0) || (holds("<") && c < 0))
    return 1.0L;
  return 0.0L;
}
