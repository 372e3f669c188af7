#include "analysis/writer_look_ahead.h"

#include <algorithm>
#include <cmath>

#include "analysis/record_walk.h"
#include "analysis/writer_words.h"

namespace corvelle::analysis {

namespace {

bool IsUnconvertedCycleNumber(double n) {
  return n == 1.0 || n == 2.0 || (n >= 200.0 && n <= 208.0);
}

// Records to look at for the program's own number (a PARTNO, BEGIN PGM).
constexpr std::size_t kProgramNumberRecords = 3;

// Can every value of the record be written? Unset values never are; a value
// that is not finite (a number no control takes) cannot be.
bool Writable(const CorvelleExportRecMemory& r) {
  if (r.Errors & ErrorBits::NumberTooLong) return false;
  const double values[] = {r.Feed,        r.Speed, r.Tool,   r.X,      r.Y, r.Z,
                           r.I,           r.J,     r.K,      r.U,      r.V, r.W,
                           r.R,           r.P,     r.CycleZ, r.CycleL, r.Q, r.SequenceNumber,
                           r.OffsetNumber};
  for (const double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// The turning cycles whose P and Q name the first and last block of the
// contour they cut (finishing, stock removal along Z and along X, pattern
// repeat); G74..G76 take P and Q as depths.
constexpr std::uint32_t kContourCycles = BlockFlagBits::G7x(70) | BlockFlagBits::G7x(71) |
                                         BlockFlagBits::G7x(72) | BlockFlagBits::G7x(73);

bool Contains(const std::vector<double>& list, double v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

void WriterLookAhead::OpenSection(std::size_t index, double number, bool label) {
  Section s;
  s.First = index;
  s.Number = number;
  s.Label = label;
  sections_.push_back(s);
}

void WriterLookAhead::Take(const CorvelleExportRecMemory& r) {
  const std::size_t index = count_++;
  if (unwritableLine_ == 0 && !Writable(r)) unwritableLine_ = r.Line;
  axesGiven_ |= analysis::AxesGiven(r);

  // Program sections and the calls that name them.
  if (index == 0) OpenSection(0, UnsetValue, false);
  if (HasLetter(r, 'O') && !IsUnset(r.SequenceNumber)) {
    OpenSection(index, r.SequenceNumber, false);
    // A label after a call opens the called program, not this one.
    if (programRecord_ == kNoRecord && index < kProgramNumberRecords && calledPrograms_.empty() &&
        calledLabels_.empty()) {
      programRecord_ = index;
      programNumber_ = r.SequenceNumber;
      programSubprogram_ = r.Subprogram;
    }
  } else if (HasLetter(r, 'N') && !IsUnset(r.SequenceNumber) && !calledLabels_.empty() &&
             Contains(calledLabels_, r.SequenceNumber)) {
    OpenSection(index, r.SequenceNumber, true);
  }
  if (HasLetter(r, 'P') && !IsUnset(r.P)) {
    if (r.MCodes & (MCodeBits::M98 | MCodeBits::M198)) calledPrograms_.push_back(r.P);
    if (r.MCodes & MCodeBits::M97) calledLabels_.push_back(r.P);
  }
  if (r.MCodes & MCodeBits::M99) sections_.back().Returns = true;
  if (r.MCodes & (MCodeBits::M2 | MCodeBits::M30)) sections_.back().Ends = true;
  if (firstUnits_ == 0 && (r.GCodes2 & (GCode2Bits::G20 | GCode2Bits::G21)))
    firstUnits_ = (r.GCodes2 & GCode2Bits::G20) ? 20 : 21;
  if (r.Errors & ErrorBits::NoDecimalPoint) withoutPoint_ = true;
  if ((r.BlockFlags & kContourCycles) && (r.GCodes2 & GCode2Bits::Unmodelled)) {
    if (HasLetter(r, 'P') && !IsUnset(r.P)) contourLabels_.push_back(r.P);
    if (HasLetter(r, 'Q') && !IsUnset(r.Q)) contourLabels_.push_back(r.Q);
  }
  // A speed the spindle turns at: not a lathe's top speed, nor a surface
  // speed.
  if (r.GCodes & GCodeBits::G96) surfaceSpeed_ = true;
  if (r.GCodes & GCodeBits::G97) surfaceSpeed_ = false;
  const bool turningSpeed =
      HasLetter(r, 'S') && !surfaceSpeed_ && !(r.BlockFlags & BlockFlagBits::SpeedLimit);

  if (r.MCodes & MCodeBits::M6) {
    // A tool change ends the look-ahead of the one before it.
    Follow f;
    f.ToolChange = index;
    follows_.push_back(f);
    open_ = true;
  } else if (open_) {
    Follow& f = follows_.back();
    if (!f.HasOffset && (r.GCodes & GCodeBits::G43) && HasLetter(r, 'H') &&
        (r.ContentFlags & ContentFlagBits::HValue)) {
      f.HasOffset = true;
      f.Offset = r.OffsetNumber;
      f.OffsetAt = index;
    }
    if (!f.HasSpeed && turningSpeed) {
      f.HasSpeed = true;
      f.Speed = r.Speed;
      f.SpeedAt = index;
    }
  }

  if (index == 0 || r.Line != runLine_) {
    runFirst_ = index;
    runLine_ = r.Line;
  }
  if ((r.GCodes & GCodeBits::G81to89) && IsUnconvertedCycleNumber(r.OffsetNumber)) {
    if (!cycleRuns_.empty() && cycleRuns_.back().First == runFirst_)
      cycleRuns_.back().LastCycle = index;
    else
      cycleRuns_.push_back({runFirst_, index});
  }
}

void WriterLookAhead::Finish() {
  for (Section& s : sections_) {
    const auto& calls = s.Label ? calledLabels_ : calledPrograms_;
    s.Subprogram = (!IsUnset(s.Number) && Contains(calls, s.Number)) || (s.Returns && !s.Ends);
  }
  // Kept while the output is written: blocks grown by doubling may be twice
  // what they hold.
  follows_.shrink_to_fit();
  cycleRuns_.shrink_to_fit();
  std::sort(contourLabels_.begin(), contourLabels_.end());
  // The last record is never looked at: a value found there follows nothing.
  if (count_ == 0) return;
  const std::size_t last = count_ - 1;
  for (Follow& f : follows_) {
    if (f.HasOffset && f.OffsetAt == last) {
      f.HasOffset = false;
      f.Offset = kNothingFollows;
    }
    if (f.HasSpeed && f.SpeedAt == last) {
      f.HasSpeed = false;
      f.Speed = kNothingFollows;
    }
  }
}

const WriterLookAhead::Follow* WriterLookAhead::FollowOf(std::size_t index) const {
  const auto it = std::lower_bound(follows_.begin(), follows_.end(), index,
                                   [](const Follow& f, std::size_t i) { return f.ToolChange < i; });
  return it != follows_.end() && it->ToolChange == index ? &*it : nullptr;
}

double WriterLookAhead::OffsetAfterToolChange(std::size_t index) const {
  const Follow* f = FollowOf(index);
  return f && f->HasOffset ? f->Offset : kNothingFollows;
}

double WriterLookAhead::SpeedAfterToolChange(std::size_t index) const {
  const Follow* f = FollowOf(index);
  return f && f->HasSpeed ? f->Speed : kNothingFollows;
}

bool WriterLookAhead::IsContourLabel(double n) const {
  return std::binary_search(contourLabels_.begin(), contourLabels_.end(), n);
}

bool WriterLookAhead::InSubprogram(std::size_t index) const {
  const auto it = std::upper_bound(sections_.begin(), sections_.end(), index,
                                   [](std::size_t i, const Section& s) { return i < s.First; });
  return it != sections_.begin() && (it - 1)->Subprogram;
}

bool WriterLookAhead::AnySubprogram() const {
  return std::any_of(sections_.begin(), sections_.end(),
                     [](const Section& s) { return s.Subprogram; });
}

bool WriterLookAhead::UnconvertedCycleFollows(std::size_t index) const {
  // The run that starts at or before `index`: its cycle must come later.
  const auto it = std::upper_bound(cycleRuns_.begin(), cycleRuns_.end(), index,
                                   [](std::size_t i, const LineRun& run) { return i < run.First; });
  if (it == cycleRuns_.begin()) return false;
  const LineRun& run = *(it - 1);
  return index < run.LastCycle;
}

WriterLookAhead LookAheadOf(const RecordReading& reading,
                            std::span<const CorvelleExportRecMemory> records) {
  class Gather final : public MotionRecordSink {
   public:
    explicit Gather(WriterLookAhead& ahead) : ahead_(ahead) {}
    bool TakeRecords(const CorvelleExportRecMemory* records, std::size_t count) override {
      for (std::size_t i = 0; i < count; ++i) ahead_.Take(records[i]);
      return true;
    }

   private:
    WriterLookAhead& ahead_;
  };
  WriterLookAhead ahead;
  Gather gather(ahead);
  HandOverRecords(reading, records, gather);
  ahead.Finish();
  return ahead;
}

}  // namespace corvelle::analysis
