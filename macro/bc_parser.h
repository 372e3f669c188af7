#pragma once

#include <string>
#include <vector>

#include "macro/bc_nodes.h"
#include "macro/bc_parser_error.h"
#include "macro/bc_tables.h"

// The expression parser of the macro language: turns an infix expression into
// a tree of nodes and evaluates it to an extended-precision value. Variables
// and functions live in case-insensitive tables; comparisons and logical
// operators give 1 for true and 0 for false.
class TbcParser {
 public:
  static constexpr size_t kMaxNameLength = 255;

  TbcParser();
  ~TbcParser();
  TbcParser(const TbcParser&) = delete;
  TbcParser& operator=(const TbcParser&) = delete;

  const std::string& GetExpression() const { return expression_; }
  // Stores the text and marks a parse needed, also when it is unchanged.
  void SetExpression(const std::string& expression);

  // Whether constant parts of the tree are folded after each parse (on at first).
  void SetOptimization(bool on) { optimizationOn_ = on; }
  bool OptimizationOn() const { return optimizationOn_; }

  void Parse();
  // Parses first when needed, then the tree's value.
  long double Evaluate();

  void CreateVar(const std::string& name, long double value);
  void AssignVar(const std::string& name, long double value);
  long double GetVar(const std::string& name) const;
  void DeleteVar(const std::string& name);

  void CreateOneParamFunc(const std::string& name, TOneParamFunc func);
  void CreateTwoParamFunc(const std::string& name, TTwoParamFunc func);
  void CreateNParamFunc(const std::string& name, TNParamFunc func, int argumentCount);
  // Removes the name from the first table that holds it (one-, two-, then
  // N-argument functions).
  void DeleteFunc(const std::string& name);

  void DeleteAllVars();
  void DeleteAllFuncs();
  void CreateDefaultVars();
  void CreateDefaultFuncs();

  std::vector<std::string> GetVariables() const;
  // One-argument, then two-argument, then N-argument function names.
  std::vector<std::string> GetFunctions() const;

  bool IsVariable(const std::string& name) const;
  bool IsOneParamFunction(const std::string& name) const;
  bool IsTwoParamFunction(const std::string& name) const;
  bool IsNParamFunction(const std::string& name) const;
  bool IsFunction(const std::string& name) const;
  // Both parse the expression first, always.
  bool IsVariableUsed(const std::string& name);
  bool IsFunctionUsed(const std::string& name);

  void FreeParseTree();
  void Optimize();
  // Seeds the library's random generator from the time of day.
  void Randomize();

  void SetX(long double value) { AssignVar("X", value); }
  long double GetX() const { return GetVar("X"); }
  void SetY(long double value) { AssignVar("Y", value); }
  long double GetY() const { return GetVar("Y"); }

  // For callers that keep trees of their own, one per expression: the
  // tree of expression, built and folded as Parse does, with the same
  // errors. The tree reads the variable cells of this parser, so it stays
  // valid while no variable is deleted.
  TNodePtr CompileExpression(const std::string& expression) const;
  // The value of such a tree; an arithmetic fault names expression.
  static long double EvaluateTree(const TNode& tree, const std::string& expression);
  // The value cell of a variable, null when it does not exist. Writing it
  // is AssignVar of an existing variable without the name look-up.
  long double* VariableCell(const std::string& name);

 private:
  void CheckName(const std::string& name, const char* kind) const;
  void CheckNewFunction(const std::string& name, bool nParam);
  void SetVariable(const std::string& name, long double value);

  std::string expression_;
  bool parseNeeded_ = true;
  bool optimizationOn_ = true;
  TNodePtr tree_;
  TbcTables tables_;
};
