// APT canned cycles. A CYCLE statement only sets the cycle state; each GOTO
// that follows is a hole and carries the cycle as G-code words would (cycle
// bit, G81..G89 bit, G98/G99, R, Q, L, P, cycle Z and feed). CYCLE/OFF ends
// the cycle and appends a G80 record at once.
#include <vector>

#include "ncmodel/apt_reader.h"
#include "ncmodel/decimal_text.h"

namespace corvelle::apt {

namespace {

struct CycleType {
  std::string_view word;
  int code;
};

// BRKCHP (chip breaking) is read as G87, not as the G73 of some controls.
constexpr CycleType kCycleTypes[] = {
    {"DRILL", 81}, {"CBORE", 82},  {"DEEP", 83},   {"TAP", 84},   {"BORE", 85},
    {"BORE6", 86}, {"BRKCHP", 87}, {"FINBOR", 88}, {"BORE9", 89}, {"PULBOR", 79},
};

bool IsNumberItem(std::string_view item) {
  double value = 0.0;
  return ReadDecimalText(item, value);
}

bool IsFeedUnitWord(std::string_view item) {
  return item == "IPM" || item == "MMPM" || item == "IPR" || item == "MMPR";
}

std::uint32_t CycleBlockFlag(double code) {
  const int c = static_cast<int>(code);
  return c == 79 ? BlockFlagBits::G7x(79) : BlockFlagBits::G8x(c);
}

}  // namespace

void Reader::Cycle() {
  cycle_.Return = 98.0;
  const int n = items_.Count();
  if (n < 2) {
    Mark();
    Complete();
    return;
  }
  cycle_.LastFeed = UnsetValue;
  bool known = false;
  for (const CycleType& t : kCycleTypes) {
    if (items_[1] != t.word) continue;
    cycle_.Code = t.code;
    cycle_.Unread = false;
    known = true;
    Use(1);
    break;
  }
  if (!known) {
    if (items_[1] == "OFF") {
      Use(1);
      EndCycle();
    } else {
      // An unknown type is marked, and so is each hole after it: the
      // cycle an earlier statement set is not the one the post meant.
      cycle_.Unread = true;
      Mark();
      Complete();
    }
  }
  // Parameters a statement does not name keep their values until CYCLE/OFF.
  // A feed-unit word (IPM, MMPM, IPR, MMPR) is followed by the feed, as
  // FEEDR is. Numbers of no minor word (right after the type or after
  // another number) stand in the positional form a post writes,
  // CYCLE/DRILL, depth, MMPM, feed, clearance.
  std::vector<int> positional;
  int feedUnit = 0;  // the item of the feed-unit word; 0: none
  for (int i = 2; i < n; ++i) {
    const std::string_view item = items_[i];
    double* target = nullptr;
    if (item == "DEPTH" || item == "FEDTO")
      target = &cycle_.Depth;
    else if (item == "CLEAR")
      target = &cycle_.Clearance;
    else if (item == "FEEDR" || item == "PITCH")
      target = &cycle_.Feed;
    else if (IsFeedUnitWord(item) && feedUnit == 0) {
      target = &cycle_.Feed;
      feedUnit = i;
      FeedUnit(item);
    } else if (item == "STEP")
      target = &cycle_.Step;
    else if (item == "REPEAT")
      target = &cycle_.Repeat;
    else if (item == "DWELL")
      target = &cycle_.Dwell;
    else if (item == "RETURN") {
      cycle_.Return = 99.0;
      Use(i);
    } else if (IsNumberItem(item) && (i == 2 || IsNumberItem(items_[i - 1])))
      positional.push_back(i);  // (after a word of its own it is that word's value)
    if (target == nullptr) continue;
    Use(i);
    double v = 0.0;
    if (NextValue(i, v) == 1) {
      *target = v;
      ++i;  // the value is the word's, no positional number
    } else {
      Mark();
    }
  }
  PositionalCycleValues(positional, feedUnit);
  // A word of the statement the reading does not follow (RAPTO, a layout
  // of another post) leaves the holes drilled another way than the post
  // meant: the converter's reading names each hole, as it does after a
  // cycle it cannot read.
  if (known && options_.MarkNotFollowed)
    for (int i = 2; i < n && !cycle_.Unread; ++i)
      if (!Used(i) && !items_[i].empty()) cycle_.Unread = true;
}

// The numbers of the positional form: the depth before the feed-unit word,
// the clearance after its feed. Any other shape (a number with no unit word
// beside it, two before it, more after it) is some other post's layout: the
// statement is marked, never read as a guess.
void Reader::PositionalCycleValues(const std::vector<int>& positional, int feedUnit) {
  if (positional.empty()) return;
  const bool classic = feedUnit != 0 && positional.size() <= 2 && positional[0] < feedUnit &&
                       (positional.size() < 2 || positional[1] > feedUnit + 1);
  if (!classic) {
    cycle_.Unread = true;
    Mark();
    Complete();
    return;
  }
  double value = 0.0;
  for (const int i : positional) Use(i);
  ReadDecimalText(items_[positional[0]], value);
  cycle_.Depth = value;
  if (positional.size() < 2) return;
  ReadDecimalText(items_[positional[1]], value);
  cycle_.Clearance = value;
}

void Reader::EndCycle() {
  cycle_ = CycleState{};
  // The next GOTO states G0 or G1 again, and the next record the feed.
  motionMode_ = UnsetValue;
  feedChanged_ = true;
  rec_.Letters = LettersOf("G");
  rec_.GCodes = GCodeBits::G80;
  // Appended at once, without the block-delete and feed letters: the feed
  // letter goes to the next record, which carries the programmed feed again.
  out_.push_back(rec_);
  rec_.Feed = modalFeed_;
}

void Reader::AddCycleValues(double z) {
  rec_.BlockFlags |= CycleBlockFlag(cycle_.Code);
  AddLetters(LettersOf("G"));
  rec_.GCodes |= GCodeBits::G81to89;
  // A hole is drilled along Z, the tool's axis, whatever plane a CIRCLE in
  // ZX or YZ named before: the record names the XY plane again, so that a
  // control never drills along Y or X.
  if (recordPlane_ != 17) rec_.GCodes |= GCodeBits::G17;
  if (!IsUnset(cycle_.Feed) && cycle_.Feed != cycle_.LastFeed) {
    rec_.Feed = cycle_.Feed;
    feedChanged_ = true;
    cycle_.LastFeed = cycle_.Feed;
  }
  if (!IsUnset(cycle_.Clearance) && cycle_.Clearance != cycle_.LastClearance) {
    rec_.R = cycle_.Clearance;
    cycle_.LastClearance = cycle_.Clearance;
    AddLetters(LettersOf("R"));
  }
  if (!IsUnset(cycle_.Depth)) {
    rec_.CycleZ = z - cycle_.Depth;
  }
  if (cycle_.Return != cycle_.LastReturn) {
    cycle_.LastReturn = cycle_.Return;
    AddLetters(LettersOf("G"));
    rec_.GCodes |= cycle_.Return == 98.0 ? GCodeBits::G98 : GCodeBits::G99;
  }
  if (!IsUnset(cycle_.Step)) {
    rec_.Q = cycle_.Step;
    AddLetters(LettersOf("Q"));
  }
  if (cycle_.Repeat != 1.0) {
    rec_.CycleL = cycle_.Repeat;
    AddLetters(LettersOf("L"));
  }
  if (!IsUnset(cycle_.Dwell)) {
    rec_.P = cycle_.Dwell;
    AddLetters(LettersOf("P"));
  }
}

}  // namespace corvelle::apt
