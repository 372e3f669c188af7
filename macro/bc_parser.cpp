/*
 * TbcParser holds an expression, tables of variables and functions, and a parse tree built only
 * when needed. Changes that could alter how the text parses set parseNeeded_, and Evaluate
 * rebuilds the tree only then; changing an existing variable's value writes into its cell, which
 * trees already point at. Removals that could leave a tree pointing at a freed cell or function
 * discard the tree. Arithmetic faults from building, folding or evaluating are rethrown as
 * EbcParserError naming the expression.
 */
#include "macro/bc_parser.h"

#include "macro/bc_functions.h"
#include "macro/bc_random.h"
#include "macro/bc_tree_builder.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The form a tree is built from: upper case, no blanks, and square and curly
// brackets as parentheses.
std::string PrepareExpression(const std::string& expression) {
  // Case folding lets names match the upper-case default names; only spaces and tabs count as
  // blanks, so other whitespace is kept.
  std::string s;
  s.reserve(expression.size());
  for (char c : expression) {
    if (IsBlank(c)) continue;
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c == '[' || c == '{')
      c = '(';
    else if (c == ']' || c == '}')
      c = ')';
    s.push_back(c);
  }
  return s;
}

[[noreturn]] void RaiseFault(const EbcArithmeticFault& fault, const std::string& expression) {
  throw EbcParserError(std::string(fault.what()) + " in expression " + expression);
}

}  // namespace

TbcParser::TbcParser() {
  CreateDefaultFuncs();
  CreateDefaultVars();
}

TbcParser::~TbcParser() = default;

void TbcParser::SetExpression(const std::string& expression) {
  expression_ = expression;
  parseNeeded_ = true;
}

TNodePtr TbcParser::CompileExpression(const std::string& expression) const {
  const std::string prepared = PrepareExpression(expression);
  if (prepared.empty()) throw EbcParserError("Expression is empty.");
  try {
    // With optimization on, a constant part such as 1/0 is folded while compiling, so its fault
    // surfaces here.
    TNodePtr tree = TbcTreeBuilder(tables_).Build(prepared);
    if (!tree) throw EbcParserError("Syntax error in expression " + expression);
    if (optimizationOn_) FoldNode(tree);
    return tree;
  } catch (const EbcArithmeticFault& fault) {
    RaiseFault(fault, expression);
  }
}

long double TbcParser::EvaluateTree(const TNode& tree, const std::string& expression) {
  try {
    return tree.GetValue();
  } catch (const EbcArithmeticFault& fault) {
    RaiseFault(fault, expression);
  }
}

void TbcParser::Parse() {
  // The old tree is dropped first, so if compiling throws, tree_ is empty and parseNeeded_ stays
  // true, and the next Evaluate parses again instead of using a stale tree.
  FreeParseTree();
  tree_ = CompileExpression(expression_);
  parseNeeded_ = false;
}

long double TbcParser::Evaluate() {
  if (parseNeeded_) Parse();
  return EvaluateTree(*tree_, expression_);
}

void TbcParser::CheckName(const std::string& name, const char* kind) const {
  // The length is checked before the characters; an empty name passes this test and fails the next
  // one.
  if (name.size() > kMaxNameLength)
    throw EbcParserError(name + " is too long. Maximum variable or function name length is " +
                         std::to_string(kMaxNameLength) + ".");
  bool valid = !name.empty();
  for (size_t i = 0; valid && i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The first character must be a letter or an underscore, compared after folding to upper case.
    valid = (c >= 'A' && c <= 'Z') || c == '_' || (i > 0 && c >= '0' && c <= 'Z');
  }
  if (!valid) throw EbcParserError(name + " is not a valid " + kind + " name.");
}

void TbcParser::SetVariable(const std::string& name, long double value) {
  CheckName(name, "variable");
  if (long double* cell = VariableCell(name)) {
    *cell = value;  // trees built before see it without a new parse
    return;
  }
  // Each value lives in its own heap cell, so its address stays fixed while the sorted table
  // shifts entries, and tree nodes can keep pointing at it. A new variable needs a new parse,
  // because an earlier parse may have failed on that name.
  tables_.vars.Add(name, std::make_unique<long double>(value));
  parseNeeded_ = true;
}

void TbcParser::CreateVar(const std::string& name, long double value) { SetVariable(name, value); }

void TbcParser::AssignVar(const std::string& name, long double value) {
  // An existing variable is updated without CheckName; only a new name is checked.
  if (long double* cell = VariableCell(name)) {
    *cell = value;
    return;
  }
  SetVariable(name, value);
}

long double TbcParser::GetVar(const std::string& name) const {
  const auto* cell = tables_.vars.Find(name);
  if (!cell) throw EbcParserError("Variable " + name + " is not found.");
  return **cell;
}

long double* TbcParser::VariableCell(const std::string& name) {
  auto* cell = tables_.vars.Find(name);
  return cell ? cell->get() : nullptr;
}

// A tree may point at the cell or the function being removed, so it goes
// with it; the next evaluation parses again anyway.
void TbcParser::DeleteVar(const std::string& name) {
  // Nothing is freed when the name is unknown.
  if (tables_.vars.Contains(name)) FreeParseTree();
  tables_.vars.Remove(name);
}

// One- and two-argument functions share their names; the N-argument table is
// looked at only for a new N-argument function.
void TbcParser::CheckNewFunction(const std::string& name, bool nParam) {
  CheckName(name, "function");
  if (tables_.oneParam.Contains(name) || tables_.twoParam.Contains(name) ||
      (nParam && tables_.nParam.Contains(name)))
    throw EbcParserError("Function " + name + " already exists.");
  parseNeeded_ = true;
}

void TbcParser::CreateOneParamFunc(const std::string& name, TOneParamFunc func) {
  CheckNewFunction(name, false);
  tables_.oneParam.Add(name, func);
}

void TbcParser::CreateTwoParamFunc(const std::string& name, TTwoParamFunc func) {
  CheckNewFunction(name, false);
  tables_.twoParam.Add(name, func);
}

void TbcParser::CreateNParamFunc(const std::string& name, TNParamFunc func, int argumentCount) {
  CheckNewFunction(name, true);
  tables_.nParam.Add(name, TbcNParamEntry{func, argumentCount});
}

void TbcParser::DeleteFunc(const std::string& name) {
  // Removes the name from the first table that has it and stops there.
  if (tables_.oneParam.Remove(name) || tables_.twoParam.Remove(name) || tables_.nParam.Remove(name))
    FreeParseTree();
}

void TbcParser::DeleteAllVars() {
  FreeParseTree();
  tables_.vars.Clear();
}

void TbcParser::DeleteAllFuncs() {
  FreeParseTree();
  tables_.oneParam.Clear();
  tables_.twoParam.Clear();
  tables_.nParam.Clear();
}

void TbcParser::CreateDefaultVars() {
  // This 15-digit value, not the full extended pi: stored macro results
  // were computed with it.
  CreateVar("PI", 3.14159265358979L);
  CreateVar("X", 0);
  CreateVar("Y", 0);
}

void TbcParser::CreateDefaultFuncs() {
  using namespace bc_functions;
  CreateOneParamFunc("SQR", &Sqr);
  CreateOneParamFunc("SIN", &Sin);
  CreateOneParamFunc("COS", &Cos);
  CreateOneParamFunc("ATAN", &ATan);
  CreateOneParamFunc("SINH", &SinH);
  CreateOneParamFunc("COSH", &CosH);
  CreateOneParamFunc("COTAN", &CoTan);
  CreateOneParamFunc("TAN", &Tan);
  CreateOneParamFunc("EXP", &Exp);
  CreateOneParamFunc("LN", &Ln);
  CreateOneParamFunc("LOG", &Log);
  CreateOneParamFunc("SQRT", &Sqrt);
  CreateOneParamFunc("ABS", &Abs);
  CreateOneParamFunc("SIGN", &Sign);
  CreateOneParamFunc("TRUNC", &Trunc);
  CreateOneParamFunc("CEIL", &Ceil);
  CreateOneParamFunc("FLOOR", &Floor);
  CreateOneParamFunc("RND", &Rnd);
  CreateOneParamFunc("RANDOM", &Random);
  CreateTwoParamFunc("INTPOW", &IntPow);
  CreateTwoParamFunc("POW", &Pow);
  CreateTwoParamFunc("LOGN", &LogN);
  CreateTwoParamFunc("MIN", &Min);
  CreateTwoParamFunc("MAX", &Max);
  CreateTwoParamFunc("MOD", &Mod);
  CreateNParamFunc("IF", &If, 3);
}

std::vector<std::string> TbcParser::GetVariables() const { return tables_.vars.Names(); }

std::vector<std::string> TbcParser::GetFunctions() const {
  // One-, two- and N-argument names follow one another, each group sorted on its own, so the whole
  // list need not be in order.
  std::vector<std::string> names = tables_.oneParam.Names();
  for (const auto& e : tables_.twoParam.Entries()) names.push_back(e.name);
  for (const auto& e : tables_.nParam.Entries()) names.push_back(e.name);
  return names;
}

bool TbcParser::IsVariable(const std::string& name) const { return tables_.vars.Contains(name); }
bool TbcParser::IsOneParamFunction(const std::string& name) const {
  return tables_.oneParam.Contains(name);
}
bool TbcParser::IsTwoParamFunction(const std::string& name) const {
  return tables_.twoParam.Contains(name);
}
bool TbcParser::IsNParamFunction(const std::string& name) const {
  return tables_.nParam.Contains(name);
}
bool TbcParser::IsFunction(const std::string& name) const {
  return IsOneParamFunction(name) || IsTwoParamFunction(name) || IsNParamFunction(name);
}

bool TbcParser::IsVariableUsed(const std::string& name) {
  // Always parses again, so an invalid expression throws here even if a tree was built before.
  Parse();
  const auto* cell = tables_.vars.Find(name);
  return cell && tree_->IsUsed(cell->get());
}

bool TbcParser::IsFunctionUsed(const std::string& name) {
  Parse();
  // With optimization on, a function that appears only in a folded constant part is no longer in
  // the tree and reports false.
  if (const auto* f = tables_.oneParam.Find(name)) return tree_->IsUsed(FunctionAddress(*f));
  if (const auto* f = tables_.twoParam.Find(name)) return tree_->IsUsed(FunctionAddress(*f));
  return false;
}

void TbcParser::FreeParseTree() {
  tree_.reset();
  // Keeps the flag in step with the tree, so Evaluate never dereferences an empty tree.
  parseNeeded_ = true;
}

void TbcParser::Optimize() {
  try {
    // FoldNode ignores an empty tree, so this does nothing before the first parse.
    FoldNode(tree_);
  } catch (const EbcArithmeticFault& fault) {
    RaiseFault(fault, expression_);
  }
}

void TbcParser::Randomize() { RandomizeRandomGenerator(); }
