// Carrying out one macro line.
#include "macro/macro_engine.h"
#include "macro/macro_stop.h"
#include "macro/macro_text.h"

using namespace macro_messages;

namespace {

// A label number after GOTO, DO or WHILE ... DO must be an integer; anything
// else ends the run as an error.
int32_t LabelNumberOf(const std::string& token) {
  int32_t n = 0;
  if (!macro_text::ReadInteger(token, n))
    throw EMacroRunError("'" + token + "' is not a valid integer value");
  return n;
}

std::string JoinFrom(const std::vector<std::string>& tokens, size_t from) {
  std::string text;
  for (size_t k = from; k < tokens.size(); ++k) text += tokens[k];
  return text;
}

// The number written after a variable sign: its leading digits, 0 when there
// are none; digits beyond the 32-bit range are out of every store.
int64_t TargetNumber(const std::vector<std::string>& tokens, size_t sign) {
  if (sign + 1 >= tokens.size()) return 0;
  const std::string_view digits = macro_text::DigitsAt(tokens[sign + 1], 0);
  if (digits.empty()) return 0;
  int32_t n = 0;
  return macro_text::ReadInteger(digits, n) ? n : INT64_MAX;
}

// DISPLAY substitutes text variables until none is left; a value that
// refers to itself would never end, so the substitution stops here.
constexpr int kMaxDisplayReplacements = 1000;

}  // namespace

int TMacroEngine::ExecuteLine(int index, const TMacroTokenLine& line) {
  try {
    return ExecuteStatements(index, line);
  } catch (const TMacroStop& stop) {
    EmitLine(stop.what());
    return kStopLine;
  }
}

int TMacroEngine::ExecuteStatements(int index, const TMacroTokenLine& line) {
  const auto& tokens = line.tokens;
  const auto& kinds = line.kinds;
  const int result = index + 1;
  bool afterN = false;
  OutputNcLine(0, line);
  size_t j = 0;
  while (j < tokens.size()) {
    PollHost();
    if (InterruptRequested) {
      InterruptRequested = false;
      SetStatusText(Text(kInterrupted));
      return kStopLine;
    }
    switch (kinds[j]) {
      case mtkNWord:
        afterN = true;
        ++j;
        break;
      case mtkNumber:
        ++j;
        if (afterN) {
          afterN = false;
          OutputNcLine(j, line);
        }
        break;
      case mtkKeyword: {
        bool next = false;
        const int target = ExecuteKeyword(index, line, j, next);
        if (next) return target;
        break;
      }
      case mtkAlphaAssign:
        return AssignAlpha(index, line, j);
      case mtkNumAssign:
        return AssignNumeric(index, line, j);
      default:
        ++j;
        break;
    }
  }
  return result;
}

// The body line as rewritten; empty when a load during the run shortened
// the body.
std::string TMacroEngine::BodyLine(int index) const {
  return static_cast<size_t>(index) < MacroBody.size() ? MacroBody[static_cast<size_t>(index)]
                                                       : std::string();
}

int TMacroEngine::StopWithLabelError(int index, const TMacroMessage& message, int32_t number) {
  EmitLine(BodyLine(index));
  EmitLine(Text(kErrorLine) + std::to_string(index) + Text(message) + std::to_string(number) + ")");
  return kStopLine;
}

// Carries out the statement of the keyword at j. Sets next when the line is
// done (the result is the next line); otherwise the main loop goes on at j.
int TMacroEngine::ExecuteKeyword(int index, const TMacroTokenLine& line, size_t& j, bool& next) {
  const auto& tokens = line.tokens;
  const auto& kinds = line.kinds;
  const int result = index + 1;
  const std::string& keyword = tokens[j];
  next = true;
  ++j;
  const bool hasBracket = j < tokens.size() && kinds[j] == mtkBracket;
  const bool hasNumber = j < tokens.size() && kinds[j] == mtkNumber;

  if (keyword == Keywords[0]) {  // IF
    if (!hasBracket) {
      EmitLine(Text(kIfWithoutExpression));
      return result;
    }
    const double v = static_cast<double>(EvaluateExpression(tokens[j]));
    if (Verbose) EmitLine(Text(kIfExpression) + tokens[j] + Text(kEvaluatedAs) + Number(v));
    next = v == 0;
    return result;
  }
  if (keyword == Keywords[1]) {  // GOTO
    if (!hasNumber) {
      EmitLine(Text(kGotoWithoutLabel));
      return result;
    }
    const int32_t n = LabelNumberOf(tokens[j]);
    const auto found = lastNLabel_.find(n);
    if (found != lastNLabel_.end()) return found->second;
    return StopWithLabelError(index, kGotoNoLabel, n);
  }
  if (keyword == Keywords[2]) {  // WHILE
    double v = 0;
    if (hasBracket) {
      v = static_cast<double>(EvaluateExpression(tokens[j]));
      if (Verbose) EmitLine(Text(kWhileEvaluated) + Number(v));
    } else {
      // Without a condition the loop is left rather than run for ever.
      EmitLine(kWhileWithoutExpression);
    }
    if (v != 0) {
      next = false;
      return result;
    }
    size_t k = j + 1;
    while (k < tokens.size() && kinds[k] != mtkNumber) ++k;
    if (k >= tokens.size()) {
      EmitLine(Text(kDoWithoutLabel));
      return result;
    }
    const int32_t n = LabelNumberOf(tokens[k]);
    const auto ends = endLabels_.find(n);
    if (ends == endLabels_.end()) return StopWithLabelError(index, kWhileNoLabel, n);
    int target = result;
    for (size_t e : ends->second) {
      Labels[e].loopStart = -1;
      target = Labels[e].bodyLine + 1;
    }
    return target;
  }
  if (keyword == Keywords[6]) {  // DO
    if (!hasNumber) {
      EmitLine(Text(kDoWithoutLabel));
      return result;
    }
    const int32_t n = LabelNumberOf(tokens[j]);
    const auto ends = endLabels_.find(n);
    if (ends == endLabels_.end()) return StopWithLabelError(index, kDoNoEnd, n);
    for (size_t e : ends->second) Labels[e].loopStart = index;
    return result;
  }
  if (keyword == Keywords[7]) {  // END
    const auto found = firstEndAtLine_.find(index);
    if (found != firstEndAtLine_.end() && Labels[found->second].loopStart != -1)
      return Labels[found->second].loopStart;
    return result;
  }
  if (keyword == Keywords[3]) {  // THEN
    OutputNcLine(j, line);
    ++j;
    while (j < tokens.size() && kinds[j] != mtkNumAssign) ++j;
    next = false;
    return result;
  }
  if (keyword == Keywords[5]) {  // ERRORMSG
    SetStatusText(Text(kErrorPrefix) + JoinFrom(tokens, j));
    return kStopLine;
  }
  if (keyword == Keywords[4])  // DISPLAY
    return Display(index, line, j);
  next = false;
  return result;
}

int TMacroEngine::Display(int index, const TMacroTokenLine& line, size_t j) {
  // Numeric references in one pass: a value never holds '#', so going on
  // after it finds what a search from the beginning would.
  const std::string joined = JoinFrom(line.tokens, j);
  std::string text;
  text.reserve(joined.size());
  for (size_t p = 0; p < joined.size(); ++p) {
    if (joined[p] != '#') {
      text.push_back(joined[p]);
      continue;
    }
    const std::string digits = VarReferenceAt(joined, p).substr(1);
    const std::string value = FormatNumericVar(digits);
    if (value == "ERR") {
      EmitLine(Text(kNumVarInvalid));
      return kStopLine;
    }
    text += value;
    p += digits.size();
  }
  auto replaceAll = [&text](const std::string& word, const std::string& by) {
    for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + by.size()))
      text.replace(p, word.size(), by);
  };
  replaceAll("$date", hooks_.dateText ? hooks_.dateText() : std::string());
  replaceAll("$time", hooks_.timeText ? hooks_.timeText() : std::string());
  std::string name = MacroFileName;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  replaceAll("$name", macro_text::UpperCase(name));
  // Text before the first '$' holds none, so each search may start where
  // the last replacement began.
  int replacements = 0;
  for (size_t p = text.find('$'); p != std::string::npos && replacements < kMaxDisplayReplacements;
       p = text.find('$', p), ++replacements) {
    const std::string digits = VarReferenceAt(text, p).substr(1);
    text.replace(p, digits.size() + 1, FormatAlphaVar(digits));
  }
  EmitLine(text);
  return index + 1;
}

// The variable an assignment at j writes: the first sign of its kind on the
// line and the number after it. Returns 0 with n set, or the next line when
// the line has no target (an error line) or the number is outside the store
// (the run stops).
int TMacroEngine::AssignmentTarget(int index, const TMacroTokenLine& line, size_t j,
                                   int32_t signKind, int count, const TMacroMessage& invalid,
                                   int64_t& n) {
  size_t sign = 0;
  while (sign < j && line.kinds[sign] != signKind) ++sign;
  if (sign == j) {
    EmitLine(BodyLine(index));
    EmitLine(Text(kErrorLine) + std::to_string(index) + Text(kNoTarget));
    return index + 1;
  }
  n = TargetNumber(line.tokens, sign);
  if (n < 1 || n >= count) {
    EmitLine(Text(invalid));
    return kStopLine;
  }
  return 0;
}

int TMacroEngine::AssignNumeric(int index, const TMacroTokenLine& line, size_t j) {
  const auto& tokens = line.tokens;
  const auto& kinds = line.kinds;
  int64_t n = 0;
  if (const int done =
          AssignmentTarget(index, line, j, mtkNumVarSign, kNumVarCount, kNumVarInvalid, n))
    return done;
  std::string value;
  for (size_t k = j + 1; k < tokens.size(); ++k) {
    const int32_t kind = kinds[k];
    if (kind != mtkNumVarSign && kind != mtkNumber && kind != mtkBracket &&
        kind != mtkArithOperator)
      break;
    value += tokens[k];
  }
  NumVars[static_cast<size_t>(n)] = static_cast<double>(EvaluateExpression(value));
  if (Verbose)
    EmitLine(Text(kVar) + std::to_string(n) + Text(kAssignedValue) +
             Number(NumVars[static_cast<size_t>(n)]));
  return index + 1;
}

int TMacroEngine::AssignAlpha(int index, const TMacroTokenLine& line, size_t j) {
  const auto& tokens = line.tokens;
  const auto& kinds = line.kinds;
  int64_t n = 0;
  if (const int done =
          AssignmentTarget(index, line, j, mtkAlphaVarSign, kAlphaVarCount, kAlphaVarInvalid, n))
    return done;
  std::string value;
  if (j + 1 < tokens.size() && kinds[j + 1] == mtkQuoted) {
    value = tokens[j + 1];
  } else if (j + 1 < tokens.size() && kinds[j + 1] == mtkAlphaVarSign) {
    if (j + 2 >= tokens.size()) throw EMacroRunError("Variable sign $ without a variable number");
    value = FormatAlphaVar(tokens[j + 2]);
  } else {
    EmitLine(Text(kAlphaDataMissing));
    return index + 1;
  }
  if (!value.empty() && value.back() == '"') value.pop_back();
  if (!value.empty() && value.front() == '"') value.erase(0, 1);
  AlphaVars[static_cast<size_t>(n)] = value;
  if (Verbose) EmitLine(Text(kAlphaVar) + std::to_string(n) + Text(kAssignedValue) + value);
  return index + 1;
}
