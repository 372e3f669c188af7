// Writing NC blocks and variables.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "macro/macro_engine.h"
#include "macro/macro_stop.h"
#include "macro/macro_text.h"

namespace {

// The number of a variable reference. Digits beyond the 32-bit range count
// as out of every store; any other unreadable text counts as 0.
int64_t ReferenceNumber(const std::string& text) {
  // For example, "99999999999" gives INT64_MAX, outside every store, not variable 0.
  int32_t n = 0;
  if (macro_text::ReadInteger(text, n)) return n;
  if (!text.empty() && macro_text::DigitsAt(text, 0).size() == text.size()) return INT64_MAX;
  return 0;
}

}  // namespace

std::string TMacroEngine::VarReferenceAt(const std::string& text, size_t p) {
  return macro_text::VarReferenceAt(text, p);
}

std::string TMacroEngine::FormatNumericVar(const std::string& number) const {
  const int64_t n = ReferenceNumber(number);
  // Out of range gives "ERR", which Display and OutputNcLine test for; an alpha number out of
  // range throws TMacroStop instead.
  if (n < 0 || n >= kNumVarCount) return "ERR";
  double v = NumVars[static_cast<size_t>(n)];
  const int p = std::max(0, NumPrecision[static_cast<size_t>(n)]);
  static const double kLimits[] = {1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10, 1e-11};
  const double limit = p < 10 ? kLimits[p] : 1.0 / std::pow(10.0, p + 2);
  // Magnitudes under a hundredth of the last digit shown print as 0, so no negative zero appears:
  // at precision 4 the limit is 1e-6, and -0.0000003 prints as 0.0000. NaN prints as 0 too.
  if (std::isnan(v) || std::fabs(v) < limit) v = 0;
  // to_chars writes exactly what "%.*f" writes, at a fraction of its cost.
  char buffer[400];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, p);
  if (written.ec == std::errc()) return std::string(buffer, written.ptr);
  // Used only when to_chars fails, as for a text longer than the buffer.
  return macro_text::Trim(macro_text::Format("%.*f", p, v));
}

std::string TMacroEngine::FormatAlphaVar(const std::string& number) const {
  const int64_t n = ReferenceNumber(number);
  if (n < 0 || n >= kAlphaVarCount) throw TMacroStop(Text(macro_messages::kAlphaVarInvalid));
  // Variable 0, which an empty number also reads as, always gives one blank.
  if (n == 0) return " ";
  return macro_text::Trim(AlphaVars[static_cast<size_t>(n)]);
}

// Nothing is written when any token from 'from' on is a keyword, relational, assignment or N-word,
// since the statement code handles those. The result tells whether a block was written.
bool TMacroEngine::OutputNcLine(size_t from, const TMacroTokenLine& line) {
  const auto& tokens = line.tokens;
  const auto& kinds = line.kinds;
  for (size_t k = from; k < kinds.size(); ++k) {
    switch (kinds[k]) {
      case mtkKeyword:
      case mtkRelational:
      case mtkNumAssign:
      case mtkNWord:
      case mtkAlphaAssign:
        return false;
      default:
        break;
    }
  }
  std::string text;
  for (size_t k = from; k < tokens.size(); ++k) {
    switch (kinds[k]) {
      case mtkOther:
      case mtkArithOperator:
      case mtkNumber:
        text += tokens[k];
        break;
      case mtkNumVarSign: {
        if (++k >= tokens.size()) throw EMacroRunError("Variable sign # without a variable number");
        const std::string value = FormatNumericVar(tokens[k]);
        if (value == "ERR") {
          EmitLine(macro_messages::kBlockNumVarInvalid);
          return false;
        }
        text += value;
        break;
      }
      case mtkAlphaVarSign:
        if (++k >= tokens.size()) throw EMacroRunError("Variable sign $ without a variable number");
        text += FormatAlphaVar(tokens[k]);
        break;
      case mtkBracket: {
        long double v = EvaluateExpression(tokens[k]);
        // Four decimals with blanks trimmed, and magnitudes under 1e-6 and NaN as 0: 2.5 gives
        // 2.5000.
        if (std::isnan(v) || fabsl(v) < 0.000001L) v = 0;
        text += macro_text::Trim(macro_text::Format("% 5.4Lf", v));
        break;
      }
      default:
        break;  // comments and quoted texts are dropped
    }
  }
  // A block with nothing printable, such as one of comments only, is not emitted.
  if (text.empty()) return false;
  EmitLine(text);
  return true;
}
