#pragma once
// The few facts a writer needs before it reaches them, gathered by one cheap
// first reading of the program: the length offset and the spindle speed that
// follow each tool change, the units of the head line, whether a number was
// read without a decimal point, and the blocks whose conversational cycle
// call cannot become a G-code cycle. The writing reading then never looks
// ahead and never holds the program's records; these facts stay small (a few
// per tool change).
#include <cstddef>
#include <span>
#include <vector>

#include "analysis/record_reading.h"
#include "ncmodel/motion_record.h"

namespace corvelle::analysis {

// What a tool change has when nothing follows it.
inline constexpr double kNothingFollows = -1.0;

class WriterLookAhead {
 public:
  // The next record of the reading (records count from 0).
  void Take(const CorvelleExportRecMemory& record);
  // After the last record.
  void Finish();

  // The H of the first G43 block with an H word after the tool change in
  // record `index`, before the next tool change and before the last record;
  // kNothingFollows when there is none.
  double OffsetAfterToolChange(std::size_t index) const;
  // The S of the first record with an S word after the tool change in record
  // `index`, under the same bounds; kNothingFollows when there is none.
  double SpeedAfterToolChange(std::size_t index) const;
  // Does a cycle record that the conversational reader could not turn into a
  // G-code cycle (cycle number 1, 2 or 200..208) follow record `index` among
  // the records of its own source line?
  bool UnconvertedCycleFollows(std::size_t index) const;
  // 20 or 21: the first G20/G21 of the program; 0 when it has none.
  int FirstUnits() const { return firstUnits_; }
  bool AnyWithoutDecimalPoint() const { return withoutPoint_; }

 private:
  struct Follow {
    std::size_t ToolChange = 0;
    double Offset = kNothingFollows, Speed = kNothingFollows;
    std::size_t OffsetAt = 0, SpeedAt = 0;  // record the value came from
    bool HasOffset = false, HasSpeed = false;
  };
  // A run of records of one source line holding an unconverted cycle.
  struct LineRun {
    std::size_t First = 0;
    std::size_t LastCycle = 0;
  };
  const Follow* FollowOf(std::size_t index) const;

  std::size_t count_ = 0;
  std::vector<Follow> follows_;  // one per tool change, in record order
  bool open_ = false;            // the last tool change still looks ahead
  std::vector<LineRun> cycleRuns_;
  std::size_t runFirst_ = 0;
  int runLine_ = 0;
  int firstUnits_ = 0;
  bool withoutPoint_ = false;
};

// The look-ahead of a program: through `reading` when there is one, else of
// the held `records`.
WriterLookAhead LookAheadOf(const RecordReading& reading,
                            std::span<const CorvelleExportRecMemory> records);

}  // namespace corvelle::analysis
