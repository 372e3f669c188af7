#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The kind the tokenizer gives every token of a macro line (code 10 is not
// used).
enum MacroTokenKind : int32_t {
  mtkKeyword = 1,
  mtkNumVarSign = 2,
  mtkBracket = 3,
  mtkNumber = 4,
  mtkArithOperator = 5,
  mtkRelational = 6,
  mtkNumAssign = 7,
  mtkComment = 8,
  mtkOther = 9,
  mtkNWord = 11,
  mtkAlphaVarSign = 12,
  mtkQuoted = 13,
  mtkAlphaAssign = 14,
};

// Statement keywords, slots 0 to 7; slots 8 and 9 stay empty.
using TMacroKeywords = std::array<std::string, 10>;
TMacroKeywords DefaultMacroKeywords();

// Cuts one body line into tokens: blanks go except in DISPLAY and ERRORMSG
// texts, comments and quotations; letters, digits with points, and runs of
// other signs form tokens; a bracket expression and a quotation are one
// token each; a keyword at the start of a run of letters is cut off.
std::vector<std::string> SplitTokens(std::string_view line, const TMacroKeywords& keywords);

// One kind per token. With outputSeqNo set, an N is an N-word only on a line
// that holds a keyword or a comment or no more than two tokens; otherwise it
// is output with its block.
std::vector<int32_t> ClassifyTokens(const std::vector<std::string>& tokens,
                                    const TMacroKeywords& keywords, bool outputSeqNo);

// A number token of the macro text: always "." as decimal point, whatever
// the user's locale.
bool IsMacroNumberToken(std::string_view token);
