#pragma once
// A program's run as a conversion's check compares it: one step for each
// move or hole, in the order a control runs them, with what the control cuts
// it with (the feed and its mode, the spindle, coolant, the tool, the plane),
// and the marks where a reading stops following what the control does.
//
// Steps are kept packed, each as the fields that changed since the step
// before (positions as whole numbers of a hundredth of the output's last
// decimal): a few bytes a move. The packed bytes go to a temporary file a
// megabyte at a time, so the run of a 100 MB program is not held in memory
// beside its output; where no such file can be made they stay in memory.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ncmodel/modal_walker.h"

namespace corvelle::analysis {

enum class StepKind : std::uint8_t {
  Rapid,
  Feed,
  // A move before the program names a motion code: the place it goes to is
  // known, the way there is not (either straight kind matches it).
  Move,
  ArcClockwise,
  ArcCounterClockwise,
  Hole,
  // G28, G30: End is the point the tool goes by; the reference point is the
  // control's.
  ReferenceReturn,
  // Marks, no motion. The output names a block for the user here: one of
  // its writer's "Not converted" lines.
  Named,
  // A block carried to the control as it stands, which the reading does
  // not look into (APT CL's INSERT).
  Carried,
  // A block the reading does not follow: a code no output models (its
  // place or call unknown to the reading), or a call that could not be
  // followed.
  Unfollowed,
};

inline bool IsMark(StepKind kind) { return kind >= StepKind::Named; }
inline bool IsArc(StepKind kind) {
  return kind == StepKind::ArcClockwise || kind == StepKind::ArcCounterClockwise;
}

// Bits of RunStep::Coolant.
inline constexpr std::uint8_t kMistCoolant = 1;
inline constexpr std::uint8_t kFloodCoolant = 2;

struct RunStep {
  StepKind Kind = StepKind::Rapid;
  std::uint8_t Plane = 17;
  FeedRateMode FeedMode = FeedRateMode::PerMinute;
  bool SurfaceSpeed = false;
  std::int8_t Spindle = 0;  // 1 clockwise, -1 counter-clockwise, 0 stopped
  std::uint8_t Coolant = 0;
  // The axes (bit 0 X, 1 Y, 2 Z) whose place at the step's end only the
  // control knows: no block has named them since the program's start, a
  // reference return, a move in machine coordinates or a change of work
  // offset. The reading's number for them is a guess.
  std::uint8_t Unknown = 0x7;
  // The program's numbers are inches where it says so; the step holds them
  // in millimetres (places, feeds), and the numbers it was given in were
  // written in inches.
  bool Inch = false;
  // The block's words name its place only in a mode or frame the program
  // set before it (G91, a G92 shift, a G52 offset, a rotation): the block
  // as it stands goes elsewhere without them.
  bool Framed = false;
  // The line of the text read (the source's) or of the output.
  std::int32_t Line = 0;
  double End[3] = {0.0, 0.0, 0.0};
  double Centre[3] = {0.0, 0.0, 0.0};  // arcs: absolute centre
  // Holes: End is the place at the level the hole starts from; the R level,
  // the bottom, and the level the tool is left at.
  double RLevel = UnsetValue, Bottom = UnsetValue, Return = UnsetValue;
  double Feed = UnsetValue;
  double Speed = UnsetValue;
  double Clamp = UnsetValue;  // the spindle's top speed (G50 S, G96 D, MAXRPM)
  double Tool = UnsetValue;
};

// Takes the steps of a run as they are made.
class StepSink {
 public:
  virtual ~StepSink() = default;
  virtual void Take(const RunStep& step) = 0;
};

// The packed steps of one run, in order. Appending and reading back are
// each done once, in order: Rewind ends the appending.
class RunTrace final : public StepSink {
 public:
  // `decimals`: the output's decimals; positions keep two more.
  explicit RunTrace(int decimals);
  ~RunTrace() override;
  RunTrace(const RunTrace&) = delete;
  RunTrace& operator=(const RunTrace&) = delete;

  void Append(const RunStep& step);
  void Take(const RunStep& step) override { Append(step); }
  std::size_t Count() const { return count_; }
  // Bytes the packed steps take, wherever they are kept.
  std::size_t Bytes() const { return bytes_; }
  // Bytes of them held in memory now.
  std::size_t HeldBytes() const;

  // Reads the steps back from the first; false after the last.
  void Rewind();
  bool Next(RunStep& step);

  // The quantum positions are kept in, and the value a number reads back as.
  double Quantum() const { return quantum_; }

 private:
  void Spill();
  void StartOver();
  bool Refill();
  std::int64_t Fix(double v) const;

  double quantum_;
  double perQuantum_;
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
  // Appending: the block being filled, whole steps only. The blocks before
  // it are in the file (`fileBlocks_` their sizes), then in `held_` from
  // the first block the file could not take on.
  std::vector<std::uint8_t> block_;
  std::vector<std::vector<std::uint8_t>> held_;
  std::FILE* file_ = nullptr;
  bool fileTried_ = false;
  bool fileFull_ = false;
  std::size_t fileBytes_ = 0;
  std::vector<std::size_t> fileBlocks_;
  // Reading: the block in hand, where, and what comes next (the file's
  // blocks not yet read, then the held blocks, then the last block).
  std::vector<std::uint8_t> reading_;
  const std::vector<std::uint8_t>* readFrom_ = nullptr;
  std::size_t readAt_ = 0;
  std::size_t nextFileBlock_ = 0;
  std::size_t nextHeld_ = 0;
  bool lastRead_ = false;
  // The step before, as packed and as read.
  RunStep last_;
  std::int64_t lastFixed_[13] = {};
};

}  // namespace corvelle::analysis
