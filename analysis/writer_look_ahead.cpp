#include "analysis/writer_look_ahead.h"

#include <algorithm>

#include "analysis/record_walk.h"

namespace corvelle::analysis {

namespace {

bool IsUnconvertedCycleNumber(double n) {
  return n == 1.0 || n == 2.0 || (n >= 200.0 && n <= 208.0);
}

bool HasLetter(const CorvelleExportRecMemory& r, char letter) {
  return (r.Letters & LetterBits::Of(letter)) != 0;
}

}  // namespace

void WriterLookAhead::Take(const CorvelleExportRecMemory& r) {
  const std::size_t index = count_++;
  if (firstUnits_ == 0 && (r.GCodes2 & (GCode2Bits::G20 | GCode2Bits::G21)))
    firstUnits_ = (r.GCodes2 & GCode2Bits::G20) ? 20 : 21;
  if (r.Errors & ErrorBits::NoDecimalPoint) withoutPoint_ = true;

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
    if (!f.HasSpeed && HasLetter(r, 'S')) {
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
