#pragma once
// The few facts a writer needs before it reaches them, gathered by one cheap
// first reading of the program: the length offset and the spindle speed that
// follow each tool change, the units of the head line, whether a number was
// read without a decimal point, and the blocks whose conversational cycle
// call cannot become a G-code cycle. The writing reading then never looks
// ahead and never holds the program's records; these facts stay small (a few
// per tool change, one per program section).
#include <cstddef>
#include <span>
#include <string>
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
  // `index`, under the same bounds; kNothingFollows when there is none. A
  // lathe's top speed (G50 S) and a surface speed (S under G96) are no
  // spindle speed: they are passed over.
  double SpeedAfterToolChange(std::size_t index) const;
  // Does a cycle record that the conversational reader could not turn into a
  // G-code cycle (cycle number 1, 2 or 200..208) follow record `index` among
  // the records of its own source line?
  bool UnconvertedCycleFollows(std::size_t index) const;
  // 20 or 21: the first G20/G21 of the program; 0 when it has none.
  int FirstUnits() const { return firstUnits_; }
  bool AnyWithoutDecimalPoint() const { return withoutPoint_; }
  // Is record `index` part of a subprogram? A program section starts at an
  // O word (or at an N label that an M97 calls) and is a subprogram when the
  // program calls its number (M98 / M198 P, M97 P) or when it ends in M99
  // without M2 or M30. Its blocks run wherever a call leaves the tool, so
  // nothing in them may depend on where the main program stands.
  bool InSubprogram(std::size_t index) const;
  // Is any record part of a subprogram?
  bool AnySubprogram() const;
  // The record that opens the program: one of the first three records with
  // an O letter; kNoRecord when there is none.
  std::size_t ProgramRecord() const { return programRecord_; }
  double ProgramSequenceNumber() const { return programNumber_; }
  double ProgramSubprogram() const { return programSubprogram_; }
  // The first record that holds a value no control takes (a number word of
  // more digits than a control reads, a value that is not finite); 0 when
  // every record can be written. Its source line, and what is wrong with it.
  int UnwritableLine() const { return unwritableLine_; }
  // The axes (bit 0 X, 1 Y, 2 Z) that some block of the program gives; a
  // lathe program never gives Y.
  std::uint32_t AxesGiven() const { return axesGiven_; }
  // Is `n` the label (N) of a block a lathe's turning cycle names with its
  // P or Q (the first and last block of the contour it cuts)?
  bool IsContourLabel(double n) const;

  static constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);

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
  // A program section: its first record, its number, what it holds.
  struct Section {
    std::size_t First = 0;
    double Number = 0.0;
    bool Label = false;  // an N label (M97) rather than an O number
    bool Returns = false;
    bool Ends = false;
    bool Subprogram = false;
  };
  void OpenSection(std::size_t index, double number, bool label);

  std::vector<Section> sections_;
  std::vector<double> calledPrograms_;
  std::vector<double> calledLabels_;
  std::size_t programRecord_ = kNoRecord;
  double programNumber_ = 0.0;
  double programSubprogram_ = 0.0;
  int unwritableLine_ = 0;
  std::uint32_t axesGiven_ = 0;

  std::size_t count_ = 0;
  std::vector<Follow> follows_;  // one per tool change, in record order
  bool open_ = false;            // the last tool change still looks ahead
  std::vector<LineRun> cycleRuns_;
  std::size_t runFirst_ = 0;
  int runLine_ = 0;
  int firstUnits_ = 0;
  bool withoutPoint_ = false;
  bool surfaceSpeed_ = false;          // G96 in force
  std::vector<double> contourLabels_;  // sorted once the reading is done
};

// The look-ahead of a program: through `reading` when there is one, else of
// the held `records`.
WriterLookAhead LookAheadOf(const RecordReading& reading,
                            std::span<const CorvelleExportRecMemory> records);

}  // namespace corvelle::analysis
