#include "macro/macro_engine.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "macro/macro_text.h"

TMacroEngine::TMacroEngine(TMacroHooks hooks) : hooks_(std::move(hooks)) { NumPrecision.fill(4); }

bool TMacroEngine::EmitLine(const std::string& text) {
  if (!hooks_.emitLine) return false;
  hooks_.emitLine(text);
  return true;
}

std::string TMacroEngine::LanguageTextOr(const TMacroMessage& message) const {
  if (hooks_.languageText) {
    std::string text = hooks_.languageText(message.number);
    if (!text.empty()) return text;
  }
  return message.text;
}

void TMacroEngine::SetStatusText(const std::string& text) {
  statusText_ = text;
  if (hooks_.setStatus) hooks_.setStatus(text);
}

// The host's events are handled on a time slice rather than before every
// token: a loop of 100,000 passes would otherwise spend most of its time
// there. The interrupt flag is still tested at every token.
void TMacroEngine::PollHost() {
  if (!hooks_.pumpEvents || ++pollCount_ % 16 != 0)
    return;  // reading the clock at every token would cost more than the token
  const auto now = std::chrono::steady_clock::now();
  if (now - lastPump_ < std::chrono::milliseconds(10)) return;
  lastPump_ = now;
  hooks_.pumpEvents();
}

std::string TMacroEngine::Number(long double value) const {
  return macro_text::FormatGeneral(value, hooks_.decimalSeparator);
}

std::vector<std::string> TMacroEngine::SplitTokens(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= MacroBody.size()) return {};
  return ::SplitTokens(MacroBody[static_cast<size_t>(index)], Keywords);
}

std::vector<int32_t> TMacroEngine::ClassifyTokens(const std::vector<std::string>& tokens) const {
  return ::ClassifyTokens(tokens, Keywords, OutputSeqNo);
}

// A load replaces the macro; only the alpha variables keep their values.
void TMacroEngine::ResetForLoad(const std::string& path) {
  MacroBody.clear();
  tokenCache_.clear();
  expressionCache_.clear();
  SetStatusText("");
  NumVars.fill(0);
  NumPrecision.fill(4);
  MacroFileName = path;
}

TMacroLoadResult TMacroEngine::LoadMacroFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const std::string reason = std::strerror(errno);
    ResetForLoad(path);
    throw std::runtime_error("Cannot open " + path + ": " + reason);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadMacroText(path, text.str());
}

TMacroLoadResult TMacroEngine::LoadMacroText(const std::string& path, std::string_view text) {
  using namespace macro_messages;
  TMacroLoadResult result;
  ResetForLoad(path);

  TMacroFile file = ParseMacroFile(SplitTextLines(text), ArgLetters);
  if (file.empty) {
    result.empty = true;
    SetStatusText(Text(kEmptyFile));
    return result;
  }
  result.title = file.title;
  result.description = std::move(file.description);
  for (const TMacroParameter& p : file.parameters) {
    if (!p.valid) {
      // Never touches the stores, and gets no grid row either: the run
      // would write its value into #0.
      EmitLine(p.sign == '#' ? kInvalidNumericParameter : kInvalidAlphaParameter);
      continue;
    }
    const size_t n = static_cast<size_t>(p.number);
    if (p.sign == '#') NumPrecision[n] = macro_text::ReadIntegerOr(p.precision, 4);
    if (p.gridRow) {
      TMacroGridRow row;
      if (p.sign) {
        row.variable.assign(1, p.sign);
        row.variable += std::to_string(p.number);
      } else {
        row.variable = "???";
      }
      row.description = p.description;
      if (p.sign) row.value = p.value;
      result.rows.push_back(std::move(row));
    } else if (p.sign == '#') {
      // Macro files always write "." as decimal point.
      double value = 0;
      NumVars[n] = macro_text::ReadNumber(p.value, '.', value) ? value : 0;
    } else if (p.sign == '$') {
      AlphaVars[n] = p.value;
    }
  }
  if (result.rows.empty()) result.rows.emplace_back();
  MacroBody = std::move(file.body);
  return result;
}
