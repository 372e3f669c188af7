// The words of a conversational line the reading does not follow: a word it
// has no rule for (an M code without a bit, a rotary axis, a tool's delta, a
// length or angle of an approach), a keyword it does not know (STOP, PLANE,
// CALL PGM, TOOL DEF), a departure (DEP, which the reading makes no move
// for), a polar arc it gives no end point, a cycle it does not build. They
// are told to the account and marked on the line's record, so that a
// converter names the line (see ConversationalReadOptions::MarkNotFollowed).
//
// Lines that change nothing a control runs are read whole: the program's
// head and end, the blank's shape (BLK FORM, for a drawing) and a structure
// line ("* - ROUGHING").
#include "ncmodel/conv_reader_state.h"

namespace corvelle {

namespace {

using K = ConversationalKeyword;

// The M codes a line acts on: those with a record bit, the modal cycle call
// and its end, and the machine positions.
bool MCodeFollowed(double v) {
  static constexpr double kFollowed[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 13, 14, 30, 89, 91, 92, 99};
  for (const double f : kFollowed)
    if (v == f) return true;
  return false;
}

// A word a line acts on wherever it stands: an axis, the speed, the feed,
// a radius, a polar angle or radius, an M code with a rule.
bool PlainWordFollowed(const ConversationalWord& w) {
  if (!w.LettersFirst) return false;
  if (w.Letter == kPolarAngleMark || w.Letter == kPolarRadiusMark) return true;
  if (w.LetterCount != 1) return false;
  switch (w.Letter) {
    case 'X':
    case 'Y':
    case 'Z':
      return true;
    case 'S':
    case 'F':
    case 'R':
      return !w.Incremental;
    case 'M':
      return !w.Incremental && MCodeFollowed(w.Value);
    default:
      return false;
  }
}

// A keyword the reading follows wherever it stands. (A straight line under
// a modal cycle call is looked at again; whether a polar arc, a departure, a
// tool's or a cycle's words are followed depends on the line.)
bool PlainKeyword(K kind) {
  switch (kind) {
    case K::L:
    case K::LP:
    case K::Appr:
    case K::CC:
    case K::C:
    case K::CR:
    case K::RND:
    case K::CHF:
    case K::FMax:
    case K::Max:
    case K::LeftCompensation:
    case K::RightCompensation:
    case K::Lbl:
    case K::Rep:
    case K::Name:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ConversationalReader::NoteToken(std::size_t i, const ConversationalWord* word) {
  if (i == 0 && !IsUnset(rec_.SequenceNumber)) return;
  unusualTokens_ = word != nullptr ? !PlainWordFollowed(*word) : !PlainKeyword(kinds_[i]);
}

bool ConversationalReader::LineReadWhole(std::size_t lead) const {
  if (headLine_) return true;
  if (lead >= tokens_.size()) return false;
  const std::string_view t = tokens_[lead];
  const std::string_view next = lead + 1 < tokens_.size() ? tokens_[lead + 1] : std::string_view{};
  return (TokenIs(t, "END") && TokenIs(next, "PGM")) ||
         (TokenIs(t, "BLK") && TokenIs(next, "FORM")) || t == "*";
}

// The cycle a CYCL token at `cycl` defines or calls is one the reading
// builds: the drilling cycles (1, 2, 200..208), the datum shift (7) and the
// dwell (9), in the new form or the old.
bool ConversationalReader::CycleFollowed(std::size_t cycl) const {
  if (cycl + 1 >= tokens_.size()) return false;
  if (kinds_[cycl + 1] == K::Call) return !cycleNotBuilt_;
  const std::size_t at = kinds_[cycl + 1] == K::Def ? cycl + 2 : cycl + 1;
  double n = 0.0;
  if (at >= tokens_.size() || !ParseFloatDot(tokens_[at], n)) return false;
  return (n >= 1.0 && n < 3.0) || (n >= 7.0 && n < 8.0) || (n >= 9.0 && n < 10.0) ||
         (n >= 200.0 && n <= 208.0);
}

bool ConversationalReader::WordFollowed(std::size_t i, bool cycleLine) const {
  const std::string_view token = tokens_[i];
  const K kind = kinds_[i];
  const K before = i > 0 ? kinds_[i - 1] : K::None;
  const K after = i + 1 < tokens_.size() ? kinds_[i + 1] : K::None;
  switch (kind) {
    case K::Dep:
      return false;  // the reading makes no move for a departure
    case K::CP:
      return !polarArcPassed_;
    case K::CT:
      return !apprDep_;  // (in an approach it names the approach's shape)
    case K::Cycl:
    case K::Def:
      if (kind == K::Def && before == K::Tool) return false;  // TOOL DEF
      return cycleLine;
    case K::Tool:
      return after == K::Call;
    case K::Call:
      if (before == K::Cycl) return cycleLine;
      return toolCall_ || after == K::Lbl;
    case K::X:
    case K::Y:
    case K::Z:
      return toolCall_;  // the tool axis; alone elsewhere it names nothing
    case K::F:
      return after == K::Max;
    case K::M99:
      return !cycleNotBuilt_;
    case K::L:
    case K::LP:
    case K::Appr:
      // (Under M89 a positioning calls the cycle: one the reading does not
      // build is not followed.)
      return !modalCallNotBuilt_;
    case K::None:
      break;
    default:
      return true;
  }
  // A word of a cycle's definition is the cycle's (a feed, a dwell, a
  // shift); any other text there is its name.
  if (cycleLine) return true;
  // (The first pass split the token; a letter of 0 is no word. A "/" stands
  // between a repeat's counts.)
  const ConversationalWord& w = words_[i];
  if (w.Letter == 0)
    return token == "=" || token == "~" || token == "/" || TokenIs(token, "DR+") ||
           TokenIs(token, "DR-") || StrToFloatDot(token);
  if (w.Letter == 'Q' && w.LetterCount == 1 && w.LettersFirst)
    return !w.Incremental && after == K::None && i + 1 < tokens_.size() && tokens_[i + 1] == "=";
  if (w.Letter == 'M' && w.Value == 89.0) return !modalCallNotBuilt_;
  return PlainWordFollowed(w);
}

void ConversationalReader::AccountLine() {
  if (!options_.MarkNotFollowed && options_.Account == nullptr) return;
  // Most lines hold plain words and keywords only: the first pass said so.
  if (!unusualTokens_ && !modalCallNotBuilt_ && !cycleNotBuilt_ && !polarArcPassed_) return;
  const std::size_t n = tokens_.size();
  const bool numbered = !IsUnset(rec_.SequenceNumber);
  std::size_t lead = numbered ? 1 : 0;
  if (lead < n && tokens_[lead] == "/") ++lead;
  if (LineReadWhole(lead)) return;
  bool cycleLine = false;
  for (std::size_t i = 0; i < n; ++i)
    if (kinds_[i] == K::Cycl) cycleLine = CycleFollowed(i);
  bool any = false;
  bool moves = false;
  const std::string_view text = lines_[static_cast<std::size_t>(lineIndex_)];
  std::size_t q = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const bool quoted = q < quoted_.size() && quoted_[q] == i;
    if (quoted) ++q;
    const std::string_view token = tokens_[i];
    if (quoted || token.empty() || (i == 0 && numbered)) continue;
    if (i <= 1 && token.front() == '/') continue;  // block delete
    if (WordFollowed(i, cycleLine)) continue;
    if (options_.Account != nullptr)
      options_.Account->NotFollowed(lineIndex_ + 1, text, static_cast<int>(i), token);
    any = true;
    // An M code (not a cycle's call), a delta of the called tool, a stop:
    // the tool stays where it is; anything else may move it.
    const bool mWord = kinds_[i] == K::None && words_[i].Letter == 'M' && words_[i].Value != 89.0;
    if (!mWord && !toolCall_ && !TokenIs(token, "STOP")) moves = true;
  }
  // A line the reading marks already (a Q parameter's place, a machine
  // maker's point) is named for that.
  if (!any || !options_.MarkNotFollowed || (rec_.Errors & ErrorBits::UnreadableValue)) return;
  rec_.Errors |= ErrorBits::NotFollowed | (moves ? ErrorBits::NotFollowedMoves : 0u);
  if (!emit_) {
    // A line that gave no record gives one of no move, to be named.
    DropAxisWords();
    emit_ = true;
  }
}

void ConversationalReader::AccountParameterFunction(std::size_t first) {
  if (options_.Account == nullptr || first >= tokens_.size()) return;
  options_.Account->NotFollowed(lineIndex_ + 1, lines_[static_cast<std::size_t>(lineIndex_)],
                                static_cast<int>(first), tokens_[first]);
}

}  // namespace corvelle
