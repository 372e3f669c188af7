#include "ncmodel/subprogram_expansion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "ncmodel/block_lines.h"
#include "ncmodel/macro_expression.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/nc_word_tests.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

namespace {

std::size_t FindFrom(std::string_view text, std::string_view word, std::size_t from, bool upper) {
  std::string w(word);
  for (char& c : w)
    c = upper ? static_cast<char>(AsciiUpper(c))
              : static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text.find(w, from);
}

// Lines of a text split at line breaks; a final line break adds no empty line
// unless the text is read as if one more followed.
std::vector<std::string_view> SplitLines(std::string_view text, bool implicitFinalBreak) {
  std::vector<std::string_view> lines;
  lines.reserve(CountBlocks(text, true));
  ForEachBlock(text, true, [&](std::string_view line, std::size_t) {
    lines.push_back(line);
    return true;
  });
  if (!implicitFinalBreak && !lines.empty() && lines.back().empty() && !text.empty() &&
      (text.back() == '\r' || text.back() == '\n'))
    lines.pop_back();
  return lines;
}

// A word value truncated to an integer; values beyond any label number
// (or not a number at all) come out as -1, which matches no label.
long long TruncatedNumber(double v) {
  if (!(v > -1e15 && v < 1e15)) return -1;
  return static_cast<long long>(std::trunc(v));
}

bool IsMValue(int letter, double v, std::initializer_list<double> values) {
  if (AsciiUpper(letter) != 'M') return false;
  return std::find(values.begin(), values.end(), v) != values.end();
}

// Which label numbers are called, by call type, for the label pass.
struct CalledNumbers {
  std::vector<double> type1, type2;
  explicit CalledNumbers(const std::vector<SubCallBlock>& calls) {
    for (const SubCallBlock& c : calls) (CallTypeOf(c) == 1 ? type1 : type2).push_back(c.number);
    std::sort(type1.begin(), type1.end());
    std::sort(type2.begin(), type2.end());
  }
  bool Has(int type, double v) const {
    const auto& list = type == 1 ? type1 : type2;
    return std::binary_search(list.begin(), list.end(), v);
  }
};

// One level of the call stack. Each call keeps its own repeat count and start
// line, so a call inside a repeated subprogram cannot steal the outer call's
// remaining passes.
struct CallFrame {
  std::size_t returnLine;
  int callerNumber;
  long long repeatsLeft;
  std::size_t startLine;
};

// Room for `more` bytes in the expanded text. A text that has grown large
// takes at once all the room it may ever need (`limit`): doubling a text of
// hundreds of megabytes holds the old and the new copy at once and copies
// every byte again, which costs more than the expansion itself. Room never
// written costs address space, not memory.
void ReserveOutput(std::string& out, std::size_t more, std::size_t limit) {
  constexpr std::size_t kLargeText = std::size_t{16} << 20;
  const std::size_t need = out.size() + more;
  if (need <= out.capacity()) return;
  std::size_t room = std::max(need, out.capacity() * 2);
  if (room > kLargeText) room = std::max(need, limit);
  out.reserve(room);
}

// The number of the label the program opens with (its first block with
// words is an O or ':' label); -1 when it opens otherwise.
int MainProgramNumber(const std::vector<std::string_view>& lines, const NcContext& context) {
  ParsedBlockRecord pb;
  for (const std::string_view line : lines) {
    ParseBlockWords(line, 0, context, pb);
    if (pb.WordCount == 0) continue;
    for (int w = 1; w <= pb.WordCount; ++w) {
      const int letter = AsciiUpper(pb.WordLetter[w]);
      if (letter != 'O' && letter != ':') continue;
      const long long number = TruncatedNumber(pb.WordValue[w]);
      return number >= 0 && number <= INT32_MAX ? static_cast<int>(number) : -1;
    }
    return -1;
  }
  return -1;
}

}  // namespace

bool ContainsWordOutsideComments(std::string_view text, std::string_view word,
                                 const NcContext& context) {
  if (word.empty()) return false;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = FindFrom(text, word, from, true);
    if (at == std::string_view::npos) at = FindFrom(text, word, from, false);
    if (at == std::string_view::npos) return false;
    // The word's line, with its macro expressions blanked: a "[" among the
    // comment starters that an expression opens hides no call after it.
    const std::string_view block = BlockAt(text, at);
    std::string blanked;
    const std::string_view line = WithExpressionsBlanked(block, blanked);
    if (!CommentStartsBeforeOnLine(context, line, static_cast<int>(at - OffsetIn(text, block)) + 1))
      return true;
    from = at + 3;
  }
}

int FindSubprogram(const std::vector<SubCallBlock>& calls, double number, int callType) {
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].number == number && CallTypeOf(calls[i]) == callType) return static_cast<int>(i);
  return -1;
}

bool ExpandSubprograms(std::string_view text, std::string& out, std::vector<std::int32_t>& lineMap,
                       ReaderOptions options, const NcContext& context, std::size_t maxLines,
                       bool implicitFinalBreak, std::vector<std::int32_t>* subprogramOfLine,
                       std::size_t maxBytes, const std::function<bool()>& stillWanted) {
  // Each pass below counts its lines and asks now and then.
  std::size_t sinceQuestion = 0;
  const auto abandoned = [&] {
    if (!stillWanted || ++sinceQuestion < kExpansionLinesPerQuestion) return false;
    sinceQuestion = 0;
    return !stillWanted();
  };
  out.clear();
  lineMap.clear();
  if (subprogramOfLine) subprogramOfLine->clear();
  const std::vector<std::string_view> lines = SplitLines(text, implicitFinalBreak);
  ParsedBlockRecord pb;
  // Calls and labels are read past a macro statement's brackets, whatever
  // the comment starters ("#1=[#2+1] M98 P100" calls O100).
  std::string blanked;
  const auto parse = [&](std::string_view line) {
    ParseBlockWords(WithExpressionsBlanked(line, blanked), 0, context, pb);
  };

  // 1. The calls of the program.
  std::vector<SubCallBlock> calls;
  for (std::string_view line : lines) {
    if (abandoned()) return false;
    parse(line);
    for (int w = 1; w <= pb.WordCount; ++w) {
      if (!IsMValue(pb.WordLetter[w], pb.WordValue[w], {98.0, 97.0, 198.0})) continue;
      for (int k = 1; k <= pb.WordCount; ++k)
        if (AsciiUpper(pb.WordLetter[k]) == 'P')
          calls.push_back({pb.WordValue[w], pb.WordValue[k]});
    }
  }

  // 2. Room for the usual case.
  const std::size_t reserveLines = lines.size() + lines.size() / 4;
  lineMap.reserve(reserveLines);
  if (subprogramOfLine) subprogramOfLine->reserve(reserveLines);
  out.reserve(text.size() + text.size() / 4 + 2 * lines.size() + 2);

  // 3. The labelled blocks: where each called subprogram or M97 target starts.
  const CalledNumbers called(calls);
  const bool nLabelsForM98 = (options & ReaderOptionBits::NWordLabels) != 0;
  std::unordered_map<std::int32_t, std::size_t> labelLine;  // last block of each number
  bool open = false;
  SubXBlock openBlock;
  auto record = [&] {
    if (open) labelLine[openBlock.number] = static_cast<std::size_t>(openBlock.line);
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (abandoned()) return false;
    parse(lines[i]);
    for (int w = 1; w <= pb.WordCount; ++w) {
      const int letter = AsciiUpper(pb.WordLetter[w]);
      const double v = pb.WordValue[w];
      const bool label = ((letter == 'O' || letter == ':') && called.Has(1, v)) ||
                         (letter == 'N' && called.Has(2, v)) ||
                         (letter == 'N' && nLabelsForM98 && called.Has(1, v));
      if (label) {
        record();
        open = true;
        const long long number = TruncatedNumber(v);
        openBlock = {
            number >= INT32_MIN && number <= INT32_MAX ? static_cast<std::int32_t>(number) : -1,
            static_cast<std::int32_t>(i)};
      } else if (IsMValue(letter, v, {2.0, 99.0, 30.0})) {
        record();
        open = false;
      }
    }
  }
  record();

  // 4. Expansion.
  const std::size_t limit = std::max(maxLines, lines.size());
  // Every line as it stands, with its CR LF, and the marker always fit.
  const std::size_t byteLimit =
      std::max(maxBytes, text.size() + (2 + 2 * sizeof(std::int32_t)) * (lines.size() + 1) +
                             kMarkerTooLarge.size());
  // What one more output line keeps: its text with CR LF and its entries in
  // the line maps.
  const std::size_t mapBytes = sizeof(std::int32_t) * (subprogramOfLine ? 2 : 1);
  auto kept = [&] { return out.size() + lineMap.size() * mapBytes; };
  std::vector<CallFrame> stack;
  int current = -1;
  // The main program's own number, where it opens with its label (O2 that
  // calls P2 calls itself, as a subprogram calling itself does).
  const int mainNumber = MainProgramNumber(lines, context);
  // A call of a subprogram that is running already (itself, or one of its
  // callers) never returns: a control stops there with an alarm, and the
  // expansion names it there instead of repeating it to the work limit.
  const auto running = [&](long long p, double code) {
    if (p == current || (p == mainNumber && code != 97.0)) return true;
    for (const CallFrame& f : stack)
      if (f.callerNumber == p) return true;
    return false;
  };
  auto emit = [&](std::string_view line, std::size_t sourceLine) {
    ReserveOutput(out, line.size() + 2, byteLimit);
    out.append(line);
    out.append("\r\n");
    lineMap.push_back(static_cast<std::int32_t>(sourceLine));
    if (subprogramOfLine) subprogramOfLine->push_back(current);
  };
  bool expanded = false;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (abandoned()) return expanded;
    if (lineMap.size() >= limit ||
        kept() + lines[i].size() + kMarkerTooLarge.size() + 4 + 2 * mapBytes > byteLimit) {
      emit(kMarkerTooLarge, i + 1);
      break;
    }
    parse(lines[i]);
    emit(lines[i], i + 1);
    bool jump = false;
    std::size_t next = i + 1;
    bool endOfProgram = false;
    for (int w = 1; w <= pb.WordCount; ++w) {
      const double v = pb.WordValue[w];
      if (IsMValue(pb.WordLetter[w], v, {98.0, 97.0, 198.0})) {
        long long p = -1;
        long long repeat = 1;
        for (int k = 1; k <= pb.WordCount; ++k) {
          const int letter = AsciiUpper(pb.WordLetter[k]);
          if (letter == 'P') p = TruncatedNumber(pb.WordValue[k]);
          if (letter == 'L') repeat = TruncatedNumber(pb.WordValue[k]);
        }
        if (p < 0) continue;
        const auto found =
            p > INT32_MAX ? labelLine.end() : labelLine.find(static_cast<std::int32_t>(p));
        if (running(p, v)) {
          emit(kMarkerCallsItself, i + 1);
          // The program no longer runs as written: its readers take the
          // expanded text, which names the call.
          expanded = true;
        } else if (found == labelLine.end()) {
          emit(kMarkerNotFound, i + 1);
        } else if (repeat <= 0) {
          // L0 runs the subprogram no times: the call is skipped.
        } else if (stack.size() < static_cast<std::size_t>(kMaxSubprogramLevels)) {
          stack.push_back({i + 1, current, repeat, found->second});
          current = static_cast<int>(p);
          expanded = true;
          jump = true;
          next = found->second;
        } else {
          emit(kMarkerMaxLevel, i + 1);
        }
      } else if (IsMValue(pb.WordLetter[w], v, {99.0, 30.0, 2.0})) {
        if (stack.empty()) {
          endOfProgram = true;
          continue;
        }
        CallFrame& top = stack.back();
        if (top.repeatsLeft > 1) {
          --top.repeatsLeft;
          next = top.startLine;
        } else {
          current = top.callerNumber;
          next = top.returnLine;
          stack.pop_back();
        }
        jump = true;
      }
    }
    if (endOfProgram) break;
    i = jump ? next : i + 1;
  }
  return expanded;
}

}  // namespace corvelle
