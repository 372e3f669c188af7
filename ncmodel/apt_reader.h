#pragma once
// The state of one APT CL reading and the statement handlers that work on it.
// Internal to the reader: callers use ReadAptClProgram (apt_cl_reader.h).
//
// The reader lives in four files: apt_cl_reader.cpp (the line walk, the
// statement table and the failure handling), apt_control_statements.cpp (the
// statements that do not move the tool), apt_motion_statements.cpp (GOTO,
// FROM, GOHOME, INDIRV, CIRCLE, MOVARC, TLON) and apt_cycles.cpp (CYCLE and
// the cycle values of a hole GOTO).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/apt_statement_items.h"
#include "ncmodel/motion_record.h"

namespace corvelle {
class MotionRecordSink;
}

namespace corvelle::apt {

// The Letters bits of the upper-case letters in `letters`.
constexpr std::uint32_t LettersOf(std::string_view letters) {
  std::uint32_t bits = 0;
  for (char c : letters) bits |= LetterBits::Of(c);
  return bits;
}

// Canned-cycle state: the active cycle and its parameters, and what the last
// hole record carried so that a value is written only where it changes.
struct CycleState {
  double Code = UnsetValue;  // 79 or 81..89 while a cycle is active
  double Depth = UnsetValue;
  double Clearance = UnsetValue;
  double Feed = UnsetValue;
  double Step = UnsetValue;
  double Repeat = 1.0;
  double Dwell = UnsetValue;
  double Return = 98.0;  // 98, or 99 after RETURN
  double LastFeed = UnsetValue;
  double LastClearance = UnsetValue;
  double LastReturn = UnsetValue;
  // The last CYCLE statement was one the reader cannot read (a type or a
  // positional layout it does not know): until CYCLE/OFF or a cycle it
  // reads, each hole is named, never drilled with values it did not state.
  bool Unread = false;
};

// The statement a major word names (the table is in apt_cl_reader.cpp).
enum class MajorWord : int;

// A word of a UNITS or MODE statement and the G words it stands for.
struct GWord {
  std::string_view word;
  std::uint32_t gcodes;
  std::uint32_t gcodes2;
};

class Reader {
 public:
  Reader(const AptReaderOptions& options, std::vector<CorvelleExportRecMemory>& out);

  void ReadText(std::string_view text);
  // Records that the reading stopped because memory ran out.
  void NoteOutOfMemory() noexcept;
  AptReadStatus TakeStatus() noexcept { return std::move(status_); }

  // Record-sink form: the records gather in `out` and go to `sink` once a
  // chunk is full (every one left when `atEnd`). The reader never looks back
  // at a record it has appended, so any line end is a place to hand over.
  void SetSink(MotionRecordSink* sink) { sink_ = sink; }
  bool HandOver(bool atEnd);

 private:
  // The line walk.
  void ReadLine(std::string_view line);
  void ReadStatement(std::string_view statement);
  bool ReadPrintStatement(std::string_view statement);
  void Dispatch(MajorWord kind);
  void CompleteLine();

  // Statements that do not move the tool.
  //
  // ValueStatement: the value after the major word, with `letters`, into
  // `field`; marked when there is none. Completes the record either way.
  bool ValueStatement(std::uint32_t letters, double CorvelleExportRecMemory::*field);
  // An M function alone (OPSTOP, STOP, ENDSUB, END).
  void MFunction(std::uint32_t mcode);
  void LoadTool();
  void Delay();
  void CutterCompensation();
  void AuxiliaryFunction(std::uint32_t contentFlag);
  void CallSubprogram();
  void OptionalSkip();
  void Spindle();
  // Every item that is one of `words` sets its G words and letter G and
  // completes the record.
  void GWordStatement(std::span<const GWord> words);
  void Units();
  void Origin();
  void Mode();
  void Coolant();
  void FeedRate();
  // MAXRPM/ n: the top spindle speed of constant surface speed (a lathe's
  // G50 S); a record of its own.
  void TopSpeed();
  // SEQNO/ n: the next record is the block labelled N n (the label a
  // turning cycle's P or Q names); SEQNO/ OFF: no label.
  void SequenceNumber();

  // Motion statements.
  void GoTo();
  void GoDelta();
  void MoveTo(const double (&point)[3], const double* axis);
  void From();
  void GoHome();
  // 0, 1, 2 when item i is XAXIS, YAXIS, ZAXIS; -1 otherwise.
  int HomeAxisOf(int i);
  void HomeAxes();
  void InDirection();
  void Circle();
  void MoveArc();
  void ToolOnArc();

  // Canned cycles.
  void Cycle();
  void PositionalCycleValues(const std::vector<int>& positional, int feedUnit);
  void EndCycle();
  void AddCycleValues(double z);

  // Item access. A direct read of item i fails the statement when the item
  // is missing or not a number: the statement is then skipped and marked.
  bool Direct(int i, double& value);
  bool DirectPresent(int i) {
    if (i < items_.Count()) {
      Use(i);
      return true;
    }
    return DirectMissing(i);
  }
  // Fails the statement for the missing item i; false.
  bool DirectMissing(int i);
  // Items first..first+2 read directly, as a point or a vector.
  bool DirectPoint(int first, double (&v)[3]);
  void SetPosition(const double (&p)[3]);
  void SetCentre(const double (&c)[3]);
  // Item i is `word` (as written, or in upper case): a word the rule
  // follows.
  bool ItemIs(int i, std::string_view word);
  bool ItemIsUpper(int i, std::string_view upperWord);
  // The value after item i (AptStatementItems::NextValue); a number read is
  // an item the statement's rule follows.
  int NextValue(int i, double& value) {
    const int kind = items_.NextValue(i, value);
    if (kind == 1) Use(i + 1);
    return kind;
  }
  void FailStatement(std::string message);
  void AppendErrorRecord();

  // A feed-unit word (IPM, MMPM per minute; IPR, MMPR per revolution):
  // the feeds after it are read that way, as a control reads them after
  // G94 or G95.
  void FeedUnit(std::string_view word);
  void Mark() { rec_.Errors |= ErrorBits::UnreadableValue; }
  // The words of the statement in hand that its rule follows: item i is
  // used (items from 64 on count as used; no statement a post writes has
  // that many), and the whole statement passed over.
  void Use(int i) {
    if (i < kTrackedItems) used_ |= std::uint64_t{1} << i;
  }
  void UseAll() { used_ = ~std::uint64_t{0}; }
  bool Used(int i) const { return i >= kTrackedItems || (used_ & (std::uint64_t{1} << i)) != 0; }
  void PassOver() { passedOver_ = true; }
  // Reports the words the statement's rule did not follow and marks its
  // record (see AptReaderOptions::MarkNotFollowed). `moves`: what a word
  // passed over does may move the tool or its frame; `arcStatement`: the
  // statement begins an arc that the next GOTO ends, whose record is marked
  // too.
  void AccountStatement(std::string_view statement, bool moves, bool arcStatement);
  void Report(std::string_view statement, int item, std::string_view word);
  void Complete() { recordReady_ = true; }
  void AddLetters(std::uint32_t bits) { rec_.Letters |= bits; }

  const AptReaderOptions options_;
  std::vector<CorvelleExportRecMemory>& out_;
  MotionRecordSink* sink_ = nullptr;
  bool sinkOpen_ = true;
  AptReadStatus status_;

  CorvelleExportRecMemory rec_;  // the record under construction
  bool recordReady_ = false;
  bool continuePending_ = false;
  bool arcPending_ = false;
  bool rapidNext_ = false;
  bool feedChanged_ = false;
  // Feeds are read per revolution (a FEDRAT or CYCLE named IPR or MMPR),
  // and the G94 or G95 bit the next record takes where that changed.
  bool perRevolution_ = false;
  std::uint32_t feedModeBits_ = 0;
  bool optionalSkip_ = false;
  // ORIGIN/ FIXTUR, OFF is in force: GOTO positions are machine positions.
  bool machineFrame_ = false;
  bool statementFailed_ = false;
  double motionMode_ = UnsetValue;  // 0 rapid, 1 feed, 2 clockwise, 3 counter-clockwise
  double modalFeed_ = UnsetValue;
  int circlePlane_ = 17;
  // The plane the records last named (a CIRCLE's, a MODE's): a hole names
  // the XY plane again where another was named.
  int recordPlane_ = 17;
  bool circleClockwise_ = false;         // before the first CIRCLE: counter-clockwise
  double toolDirection_[3] = {0, 0, 0};  // before the first INDIRV: none
  CycleState cycle_;
  double label_ = UnsetValue;             // the SEQNO the next record takes
  double speedBeforeLimit_ = UnsetValue;  // the speed a MAXRPM record does not change

  std::string joined_;  // a statement continued over several lines
  AptStatementItems items_;
  static constexpr int kTrackedItems = 64;
  std::uint64_t used_ = 0;
  bool passedOver_ = false;
  // The statement's GOTO moves with the tool axis off Z: no three-axis
  // output follows it (items 4 to 6 when the GOTO gives the axis).
  bool tiltedAxis_ = false;
  bool tiltedAxisGiven_ = false;
  bool toolAxisTilted_ = false;  // the last GOTO that gave the tool axis gave one off Z
};

}  // namespace corvelle::apt
