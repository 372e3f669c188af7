#pragma once

#include <string_view>

#include "macro/bc_nodes.h"
#include "macro/bc_tables.h"

// Turns a prepared expression (upper case, no blanks, only round
// parentheses) into a parse tree over the given tables.
class TbcTreeBuilder {
 public:
  // Deeper nesting than this is a syntax error: it keeps a hostile or
  // runaway expression from exhausting the stack.
  static constexpr int kMaxDepth = 1000;
  // Every level of the tree scans its whole text, so a long text nested
  // deeply costs length x depth. Beyond this many characters scanned the
  // text is refused as a syntax error instead of freezing the program; a
  // real macro expression stays far below it.
  static constexpr size_t kMaxScannedCharacters = size_t(1) << 22;

  explicit TbcTreeBuilder(const TbcTables& tables) : tables_(tables) {}

  // The tree, or null when the text is not a valid expression. Raises
  // EbcParserError for a function name that is too long.
  TNodePtr Build(std::string_view s);

  // The 1-based position of the operator at which s splits, or 0.
  static size_t FindLastOper(std::string_view s);

 private:
  bool CreateParseTree(std::string_view s, TNodePtr& node, int depth);
  bool BuildOneParam(std::string_view s, size_t p, TNodePtr& node, int depth, bool& matched);
  bool BuildTwoParam(std::string_view s, size_t p, TNodePtr& node, int depth, bool& matched);
  bool BuildNParam(std::string_view s, TNodePtr& node, int depth, bool& matched);

  const TbcTables& tables_;
  size_t scanBudget_ = kMaxScannedCharacters;
};
