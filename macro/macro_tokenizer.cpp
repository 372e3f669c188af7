/*
 * Cuts one macro line into tokens and gives each token a kind. SplitTokens trims the line, drops
 * blanks outside comments, quotations and DISPLAY or ERRORMSG text, and classes each character. It
 * then groups runs of one class into tokens, takes a bracket expression or a quotation whole, cuts
 * a keyword off the front of a letter run, and finally splits a sign off an assignment.
 * ClassifyTokens maps that list to MacroTokenKind values in one pass with the same keyword table,
 * and the first "(" token makes the rest of the line comment.
 */
#include "macro/macro_tokenizer.h"

#include "macro/macro_text.h"

namespace {

// Only equality between these values matters: SplitTokens compares the class of each character
// with that of the run being built.
enum CharClass {
  ccLetter = 1,
  ccNumSign = 2,
  ccOpenBracket = 3,
  ccCloseBracket = 4,
  ccOther = 5,
  ccDigit = 6,
  ccOpenQuote = 7,
  ccCloseQuote = 8,
  ccBlank = 9,
  ccAlphaSign = 12,
};

bool IsKeyword(const std::string& token, const TMacroKeywords& keywords) {
  // The empty keyword slots can never match, because an empty token is refused here and a
  // non-empty token never equals "".
  if (token.empty()) return false;
  for (const std::string& k : keywords)
    if (token == k) return true;
  return false;
}

// Blanks stay in DISPLAY and ERRORMSG texts, quotations and comments only.
std::string CompactLine(const std::string& line) {
  // Every blank from the first ERRORMSG on (or the first DISPLAY when there is none) is kept;
  // earlier blanks go, so "# 1 = 5" becomes "#1=5".
  size_t keep = line.find("ERRORMSG");
  if (keep == std::string::npos) keep = line.find("DISPLAY");
  std::string out;
  out.reserve(line.size());
  bool inParens = false;
  bool inQuote = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // The state is updated before the blank test, so a blank right after "(" is kept and one right
    // after ")" is dropped. Parentheses do not nest: the first ")" ends the comment.
    if (c == '(')
      inParens = true;
    else if (c == ')')
      inParens = false;
    else if (c == '"')
      inQuote = !inQuote;
    if (c != ' ' || (keep != std::string::npos && i >= keep) || inQuote || inParens)
      out.push_back(c);
  }
  return out;
}

std::vector<int> CharClasses(const std::string& s) {
  std::vector<int> classes(s.size());
  // Quotes alternate open and close across the whole line, so a quotation group in SplitTokens
  // always ends at the next quote.
  bool nextQuoteOpens = true;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    int cls = ccOther;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      cls = ccLetter;
    else if ((c >= '0' && c <= '9') || c == '.')
      cls = ccDigit;
    else if (c == '#')
      cls = ccNumSign;
    else if (c == '$')
      cls = ccAlphaSign;
    else if (c == '[')
      cls = ccOpenBracket;
    else if (c == ']')
      cls = ccCloseBracket;
    else if (c == ' ')
      cls = ccBlank;
    else if (c == '"') {
      cls = nextQuoteOpens ? ccOpenQuote : ccCloseQuote;
      nextQuoteOpens = !nextQuoteOpens;
    }
    classes[i] = cls;
  }
  return classes;
}

// "#1=-5" must assign -5: the sign after "=" is split off so that "=" keeps
// its meaning. Only directly after "#" and its number, so that other runs of
// signs (in comments, say) stay as they were.
void SplitSignFromAssignment(std::vector<std::string>& tokens) {
  // Worked: "#1=-5" gives "#", "1", "=-", "5", and the sign is split off into "#", "1", "=", "-",
  // "5". The test starts at the third token because it looks two tokens back for "#".
  for (size_t k = 2; k < tokens.size(); ++k) {
    std::string& t = tokens[k];
    if (t.size() >= 2 && t[0] == '=' && (t[1] == '-' || t[1] == '+') && tokens[k - 2] == "#") {
      std::string rest = t.substr(1);
      t.resize(1);
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(rest));
    }
  }
}

}  // namespace

TMacroKeywords DefaultMacroKeywords() {
  return {"IF", "GOTO", "WHILE", "THEN", "DISPLAY", "ERRORMSG", "DO", "END", "", ""};
}

std::vector<std::string> SplitTokens(std::string_view rawLine, const TMacroKeywords& keywords) {
  std::vector<std::string> tokens;
  const std::string line = CompactLine(macro_text::Trim(rawLine));
  if (line.empty()) return tokens;
  const std::vector<int> classes = CharClasses(line);

  enum { gNone, gBracket, gQuote } group = gNone;
  int depth = 0;
  // The first character is handled before the loop so that a line starting with "[" or a quote
  // opens its group at once.
  std::string current(1, line[0]);
  int currentClass = classes[0];
  if (line[0] == '[') {
    group = gBracket;
    depth = 1;
  } else if (classes[0] == ccOpenQuote) {
    group = gQuote;
    depth = 1;
  }
  for (size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    const int cls = classes[i];
    if (group == gBracket) {
      current.push_back(c);
      depth += c == '[' ? 1 : (c == ']' ? -1 : 0);
    } else if (group == gQuote) {
      current.push_back(c);
      depth += cls == ccOpenQuote ? 1 : (cls == ccCloseQuote ? -1 : 0);
    } else if (cls == currentClass && !current.empty()) {
      if (IsKeyword(current, keywords)) {
        tokens.push_back(current);
        current.assign(1, c);
      } else {
        current.push_back(c);
      }
      continue;
    } else {
      currentClass = cls;
      if (!current.empty()) tokens.push_back(current);
      current.assign(1, c);
      if (c == '[') {
        group = gBracket;
        depth = 1;
      } else if (cls == ccOpenQuote) {
        group = gQuote;
        depth = 1;
      }
      continue;
    }
    // A group closes when its depth returns to zero after its last character, so "[#1+[2]]" is one
    // token.
    if (depth == 0) {
      tokens.push_back(current);
      current.clear();
      group = gNone;
    }
  }
  if (!current.empty()) tokens.push_back(current);
  SplitSignFromAssignment(tokens);
  return tokens;
}

bool IsMacroNumberToken(std::string_view token) {
  double value = 0;
  return macro_text::ReadNumber(token, '.', value);
}

std::vector<int32_t> ClassifyTokens(const std::vector<std::string>& tokens,
                                    const TMacroKeywords& keywords, bool outputSeqNo) {
  // Without outputSeqNo every N or n is an N-word.
  bool nWordAllowed = true;
  if (outputSeqNo) {
    bool hasN = false, hasKeywordOrComment = false;
    for (const std::string& t : tokens) {
      hasN = hasN || t == "N" || t == "n";
      hasKeywordOrComment = hasKeywordOrComment || IsKeyword(t, keywords) || t == "(";
    }
    // Worked: "N", "10" (two tokens) is an N-word line; "N", "10", "G", "1" with no keyword or
    // comment is not, so its N is classed as other and output with the block.
    nWordAllowed = hasN && (hasKeywordOrComment || tokens.size() <= 2);
  }
  std::vector<int32_t> kinds;
  kinds.reserve(tokens.size());
  bool alphaVarSeen = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    int32_t kind = mtkOther;
    // Needs non-empty tokens; SplitTokens never produces an empty one.
    if (t[0] == '"')
      kind = mtkQuoted;
    else if (IsKeyword(t, keywords))
      kind = mtkKeyword;
    else if (t[0] == '#')
      kind = mtkNumVarSign;
    else if (t[0] == '$') {
      kind = mtkAlphaVarSign;
      alphaVarSeen = true;
    } else if (t[0] == '[')
      kind = mtkBracket;
    else if (IsMacroNumberToken(t))
      kind = mtkNumber;
    else if (t == "+" || t == "-" || t == "/" || t == "*")
      kind = mtkArithOperator;
    else if (t == "EQ" || t == "LT" || t == "GT" || t == "LE" || t == "GE" || t == "NE")
      kind = mtkRelational;
    else if (t == "=")
      kind = alphaVarSeen ? mtkAlphaAssign : mtkNumAssign;
    else if ((t == "N" || t == "n") && nWordAllowed)
      kind = mtkNWord;
    else if (t == "(") {
      // The kinds vector holds exactly the tokens before this one, so the resize marks this token
      // and all later ones as comment.
      kinds.resize(tokens.size(), mtkComment);
      return kinds;
    }
    kinds.push_back(kind);
  }
  return kinds;
}
