#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "macro/bc_parser.h"
#include "macro/macro_hooks.h"
#include "macro/macro_loader.h"
#include "macro/macro_messages.h"
#include "macro/macro_tokenizer.h"

// One record of a run's label table.
struct labelentry {
  int32_t labelNumber = 0;  // the number after N or after END
  int32_t bodyLine = 0;     // body line index of the labelled line
  int32_t labelKind = 0;    // 1 N-label, 2 END label
  int32_t loopStart = -1;   // END label: line of the running WHILE/DO, or -1
};

// A row of the parameter grid as the run reads it: the variable ("#24",
// "$3" or "???") and the value the user entered.
struct TMacroGridRow {
  std::string variable;
  std::string description;
  std::string value;
};

// What a load gives the dialog to show.
struct TMacroLoadResult {
  bool empty = false;  // the file holds no line: nothing else is set
  std::string title;
  std::vector<std::string> description;
  std::vector<TMacroGridRow> rows;  // at least one (empty) row
};

// An error that ends a run at once and reaches the caller, as a parser
// error does: a label number that is no integer, a variable sign without a
// number after it.
class EMacroRunError : public std::runtime_error {
 public:
  explicit EMacroRunError(const std::string& message) : std::runtime_error(message) {}
};

// A macro line cut into tokens and classified.
struct TMacroTokenLine {
  std::vector<std::string> tokens;
  std::vector<int32_t> kinds;
};

// The macro processor without its window: variable stores, the loaded macro,
// its run and everything a run emits. The dialog and the command-line runner
// are its hosts (TMacroHooks).
class TMacroEngine {
 public:
  static constexpr int kStopLine = 999999999;
  static constexpr int kNumVarCount = 1001;   // #0 to #1000
  static constexpr int kAlphaVarCount = 101;  // $0 to $100

  explicit TMacroEngine(TMacroHooks hooks = {});

  TMacroHooks& Hooks() { return hooks_; }

  // Loading (the file list's choice). Warnings go out through EmitLine.
  // LoadMacroFile raises std::runtime_error when the file cannot be read.
  TMacroLoadResult LoadMacroFile(const std::string& path);
  TMacroLoadResult LoadMacroText(const std::string& path, std::string_view text);

  // One run of the loaded macro with the grid's values. Parser errors and
  // EMacroRunError end it and reach the caller; lines emitted before stay.
  void RunMacro(const std::vector<TMacroGridRow>& grid, bool verbose);
  bool IsRunning() const { return runDepth_ > 0; }
  // Sets InterruptRequested (the Interrupt button).
  void RequestInterrupt() { InterruptRequested = true; }

  // The stages of a run, public for the dialog and the tests.
  std::vector<std::string> SplitTokens(int index) const;
  std::vector<int32_t> ClassifyTokens(const std::vector<std::string>& tokens) const;
  int ExecuteLine(int index, const TMacroTokenLine& line);
  bool OutputNcLine(size_t from, const TMacroTokenLine& line);
  long double EvaluateExpression(const std::string& text);
  std::string FormatNumericVar(const std::string& number) const;
  std::string FormatAlphaVar(const std::string& number) const;
  long double CompareAlphaExpression(const std::string& text) const;
  static std::string VarReferenceAt(const std::string& text, size_t p);

  bool EmitLine(const std::string& text);
  std::string LanguageTextOr(const TMacroMessage& message) const;
  void SetStatusText(const std::string& text);
  const std::string& StatusText() const { return statusText_; }

  // The variable stores, read and set between runs.
  double NumVar(int n) const { return NumVars.at(n); }
  int32_t NumVarPrecision(int n) const { return NumPrecision.at(n); }
  void SetNumVar(int n, double value) { NumVars.at(n) = value; }
  void SetNumVar(int n, double value, int32_t precision) {
    NumVars.at(n) = value;
    NumPrecision.at(n) = precision;
  }
  const std::string& AlphaVar(int n) const { return AlphaVars.at(n); }
  void SetAlphaVar(int n, std::string value) { AlphaVars.at(n) = std::move(value); }

  // The loaded macro: its body lines and the label table of the last run.
  const std::vector<std::string>& Body() const { return MacroBody; }
  const std::vector<labelentry>& LabelTable() const { return Labels; }
  // True while an interrupt asked for has not yet ended the run.
  bool InterruptPending() const { return InterruptRequested; }

 private:
  // An expression rewritten into the parser's syntax, with the numeric
  // variables it reads. Numeric expressions keep their parse tree, so a
  // loop parses each of its expressions once; RND and RANDOM are never
  // folded into the tree, so every evaluation still draws its number.
  struct TCachedExpression {
    std::string rewritten;
    bool alpha = false;
    std::vector<std::pair<size_t, long double*>> variables;  // #n and the cell of Vn
    TNodePtr tree;
  };

  void ResetForLoad(const std::string& path);
  void PrepareBody();
  void BuildLabelTable();
  std::shared_ptr<const TMacroTokenLine> TokenLine(int index);
  void PollHost();
  int ExecuteStatements(int index, const TMacroTokenLine& line);
  int ExecuteKeyword(int index, const TMacroTokenLine& line, size_t& j, bool& next);
  int AssignmentTarget(int index, const TMacroTokenLine& line, size_t j, int32_t signKind,
                       int count, const TMacroMessage& invalid, int64_t& n);
  std::string BodyLine(int index) const;
  int AssignNumeric(int index, const TMacroTokenLine& line, size_t j);
  int AssignAlpha(int index, const TMacroTokenLine& line, size_t j);
  int Display(int index, const TMacroTokenLine& line, size_t j);
  int StopWithLabelError(int index, const TMacroMessage& message, int32_t number);
  const TCachedExpression& CompileMacroExpression(const std::string& text);
  std::string Text(const TMacroMessage& message) const { return LanguageTextOr(message); }
  std::string Number(long double value) const;

  // State, as the dialog's fields.
  std::string ArgLetters = "ABCIJKDEF~H~M~~~QRSTUVWXYZ";
  std::array<std::string, kAlphaVarCount> AlphaVars;
  std::array<double, kNumVarCount> NumVars{};
  std::array<int32_t, kNumVarCount> NumPrecision{};
  std::vector<std::string> MacroBody;
  std::vector<labelentry> Labels;
  TMacroKeywords Keywords = DefaultMacroKeywords();
  bool Verbose = false;
  bool InterruptRequested = false;
  std::string MacroFileName;
  bool OutputSeqNo = false;
  // The expression parser. Cached parse trees read its variable cells, so
  // its variables must not be deleted while a macro is loaded.
  TbcParser Solver;

  TMacroHooks hooks_;
  std::string statusText_;
  int runDepth_ = 0;
  unsigned pollCount_ = 0;
  std::chrono::steady_clock::time_point lastPump_;

  // Per run: the tokens of every body line, cut once; the label table
  // indexed by number and by line.
  std::vector<std::shared_ptr<const TMacroTokenLine>> tokenCache_;
  std::unordered_map<int32_t, int32_t> lastNLabel_;
  std::unordered_map<int32_t, std::vector<size_t>> endLabels_;
  std::unordered_map<int32_t, size_t> firstEndAtLine_;

  // Parse trees per expression text, kept while the macro stays loaded.
  std::unordered_map<std::string, std::unique_ptr<TCachedExpression>> expressionCache_;
};
