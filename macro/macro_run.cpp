// A run of the loaded macro: grid values, directives, label table, loop.
#include "macro/macro_engine.h"
#include "macro/macro_text.h"

namespace {

// Counts nested runs (a run started from the host's events during a run).
struct TRunDepth {
  explicit TRunDepth(int& depth) : depth_(depth) { ++depth_; }
  ~TRunDepth() { --depth_; }
  int& depth_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int32_t LabelNumber(const std::string& digits) { return macro_text::ReadIntegerOr(digits, 0); }

}  // namespace

void TMacroEngine::RunMacro(const std::vector<TMacroGridRow>& grid, bool verbose) {
  TRunDepth depth(runDepth_);
  Verbose = verbose;
  SetStatusText("");
  OutputSeqNo = false;
  InterruptRequested = false;
  lastPump_ = std::chrono::steady_clock::now();

  for (const TMacroGridRow& row : grid) {
    if (row.variable.empty()) continue;
    const int32_t n = macro_text::ReadIntegerOr(row.variable.substr(1), 0);
    if (row.variable[0] == '$') {
      if (n >= 0 && n < kAlphaVarCount) AlphaVars[static_cast<size_t>(n)] = row.value;
    } else if (n >= 0 && n < kNumVarCount) {
      double value = 0;
      NumVars[static_cast<size_t>(n)] =
          macro_text::ReadNumber(row.value, hooks_.decimalSeparator, value) ? value : 0;
    }
  }
  PrepareBody();
  BuildLabelTable();

  int i = 0;
  while (i >= 0 && static_cast<size_t>(i) < MacroBody.size()) {
    const std::shared_ptr<const TMacroTokenLine> line = TokenLine(i);
    if (Verbose) EmitLine(Text(macro_messages::kProcessing) + MacroBody[static_cast<size_t>(i)]);
    i = ExecuteLine(i, *line);
  }
}

// Directives leave the body; every other line loses its blanks up to the
// first comment, quotation, ERRORMSG or DISPLAY text.
void TMacroEngine::PrepareBody() {
  for (std::string& line : MacroBody) {
    const std::string t = macro_text::Trim(line);
    if (t.empty()) continue;
    if (t.find("OUTPUTSEQNO") != std::string::npos) {
      OutputSeqNo = t.find("NOUTPUTSEQNO") == std::string::npos;
      line.clear();
      continue;
    }
    size_t p = t.find("ERRORMSG");
    if (p == std::string::npos) p = t.find("DISPLAY");
    const size_t stop = std::min({t.find('('), t.find('"'), p});
    if (stop == std::string::npos)
      line = macro_text::RemoveBlanks(t);
    else
      line = macro_text::RemoveBlanks(std::string_view(t).substr(0, stop)) + t.substr(stop);
  }
  tokenCache_.assign(MacroBody.size(), nullptr);
}

void TMacroEngine::BuildLabelTable() {
  Labels.clear();
  lastNLabel_.clear();
  endLabels_.clear();
  firstEndAtLine_.clear();
  for (size_t i = 0; i < MacroBody.size(); ++i) {
    const std::string line = macro_text::UpperCase(MacroBody[i]);
    const size_t n = line.find('N');
    if (n != std::string::npos && line.find_first_not_of(' ') == n) {
      const int32_t number = LabelNumber(std::string(macro_text::DigitsAt(line, n + 1)));
      lastNLabel_[number] = static_cast<int32_t>(i);
      Labels.push_back({number, static_cast<int32_t>(i), 1, -1});
    }
    const size_t end = line.find("END");
    if (end != std::string::npos && line.find('(') > end) {
      std::string digits;
      for (size_t k = end + 3; k < line.size(); ++k) {
        if (IsDigit(line[k]))
          digits.push_back(line[k]);
        else if (line[k] != ' ')
          break;
      }
      const int32_t number = LabelNumber(digits);
      endLabels_[number].push_back(Labels.size());
      firstEndAtLine_.emplace(static_cast<int32_t>(i), Labels.size());
      Labels.push_back({number, static_cast<int32_t>(i), 2, -1});
    }
  }
}

// Each body line is cut into tokens once per run; the tokens depend only on
// the line and on OutputSeqNo, which a run fixes before its first line.
std::shared_ptr<const TMacroTokenLine> TMacroEngine::TokenLine(int index) {
  if (tokenCache_.size() != MacroBody.size()) tokenCache_.assign(MacroBody.size(), nullptr);
  auto& cached = tokenCache_[static_cast<size_t>(index)];
  if (!cached) {
    auto line = std::make_shared<TMacroTokenLine>();
    line->tokens = SplitTokens(index);
    line->kinds = ClassifyTokens(line->tokens);
    cached = std::move(line);
  }
  return cached;
}
