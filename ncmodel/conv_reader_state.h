#pragma once
// The working state of one conversational reading, shared by the files that
// handle its stages: the line frame and word passes (conv_reader.cpp), the
// contour elements (conv_contour.cpp), the cycle keywords
// (conv_cycle_keywords.cpp) and the label calls (conv_label_calls.cpp).
// Internal to the NC model: callers use conv_reader.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ncmodel/conv_cycles.h"
#include "ncmodel/conv_labels.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/conv_record_fields.h"
#include "ncmodel/conv_words.h"
#include "ncmodel/motion_record.h"

namespace corvelle {

class ConversationalReader {
 public:
  ConversationalReader(std::string_view text, const ConversationalReadOptions& options,
                       std::vector<CorvelleExportRecMemory>& out);
  ConversationalReadStatus Run();

 private:
  enum class Keyword { None, L, Appr, Dep, LP, CC, C, CP, CR, CT, RND, CHF, ToolCall };
  enum ArcDirection { NoDirection = 0, Clockwise = 2, CounterClockwise = 3 };
  static constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);
  static constexpr std::size_t kMaxCallDepth = 8;

  // A running label call: where to go back to, and the passes still owed.
  struct CallFrame {
    int ReturnLine;
    int TargetLine;
    long long RepeatsLeft;
    ConversationalLabel CallerLabel;
  };
  // A running section repeat (LBL n ... CALL LBL n REP r).
  struct RepeatFrame {
    int CallLine;
    int TargetLine;
    long long RepeatsLeft;
    std::size_t CallDepth;
  };

  // conv_reader.cpp: the line frame.
  void SplitLines(std::string_view text);
  void ReadLine(int index);
  void StartLine(int index);
  void FirstPass();
  void ReadWord(std::size_t i, const ConversationalWord& word, bool cyclLine);
  void DropAxisWords();
  static bool MovesOrShapesContour(ConversationalKeyword kind);
  void SecondPass();
  void ToolChange();
  void Emit();
  void ReserveRecords();

  // conv_followed_words.cpp: the words of the line the reading does not
  // follow, told to the account and marked on the line's record.
  void AccountLine();
  void AccountParameterFunction(std::size_t first);
  // The first pass's note of token i (`word` where it is one): whether the
  // line needs a closer look than its plain words and keywords.
  void NoteToken(std::size_t i, const ConversationalWord* word);
  bool CycleFollowed(std::size_t cycl) const;
  bool WordFollowed(std::size_t i, bool cycleLine) const;
  bool LineReadWhole(std::size_t lead) const;
  bool EndsMainFlow() const;
  void JumpTo(int line) { nextLine_ = line; }

  // conv_contour.cpp: contour elements.
  void StraightLine(Keyword keyword);
  void PolarLine();
  void StraightMoveTail(Keyword keyword, const double target[3], const bool moves[3]);
  void Pole();
  void ArcAboutPole();
  void PolarArc();
  void RadiusArc();
  void TangentArc();
  bool Rounding();
  bool Chamfer(std::size_t i);
  void EmitCornerPlaceholder();
  void CompleteRounding();
  void CompleteChamfer();
  // A corner to round or chamfer: start of the line before it, the corner,
  // and the end of the line after it, on the plane's two axes.
  struct Corner {
    int Plane = 17;
    double S[2], C[2], E[2];
  };
  bool TakeCorner(bool& pending, Keyword keyword, Corner& corner);
  void Rapid();
  void MoveAxes();
  double EndOnAxis(int axis) const;
  void AddDirection();
  void TangentAfterArc(int plane, double centre1, double centre2, bool counterClockwise);
  void TangentAfterArcInDirection(int plane, double centre1, double centre2);
  void ForgetTangent();

  // conv_cycle_keywords.cpp: CYCL, M99 and the pending datum shift.
  void Cycl(std::size_t i);
  void CyclOldForm(std::string_view number);
  void CyclDefinition(std::size_t i);
  void CycleCall();
  void PendingDatumShift();
  bool IsParameterFunction(std::size_t first) const;
  bool AppendCycle(double cycleNumber);

  // conv_label_calls.cpp: LBL definitions, calls, returns and repeats.
  void Label(std::size_t i);
  void LabelCall(std::size_t i, const ConversationalLabel& label);
  double SubprogramOfCurrentLabel() const;
  bool LabelRunning(const ConversationalLabel& label) const;
  void SectionRepeat(long long count, int labelLine);
  void ReturnFromCall();

  // Input and output.
  std::vector<std::string_view> lines_;
  const ConversationalReadOptions& options_;
  std::vector<CorvelleExportRecMemory>& out_;
  std::size_t startSize_;
  bool keepLabels_;

  // The record under construction; every emitted record is a copy.
  CorvelleExportRecMemory rec_;

  // Reader state kept across lines.
  double pos_[3];    // current position
  double start_[3];  // start point of the last straight element
  // A point behind the current position on the direction in which the last
  // element (line or arc) ends: CT continues that direction. Unset when the
  // direction is not known.
  double tangentFrom_[3];
  double pole_[3] = {0.0, 0.0, 0.0};
  double polarAngle_ = 0.0;
  double polarRadius_ = 0.0;
  double lastRawPA_;
  int arcDirection_ = NoDirection;
  int plane_ = 17;
  Keyword lastKeyword_ = Keyword::None;
  double previousFeed_;
  double lastRadius_;
  bool roundingPending_ = false;
  double roundingRadius_ = 0.0;
  bool chamferPending_ = false;
  double chamferLength_ = 0.0;
  // Records a rounding or chamfer rewrites: the straight line that ends at
  // the corner and the RND/CHF line's own record.
  std::size_t cornerRecord_ = kNoRecord;
  std::size_t placeholderRecord_ = kNoRecord;
  bool modalCycleCall_ = false;
  double cycleNumber_;
  double definitionNumber_ = 0.0;
  ConversationalQTable q_;
  bool datumShiftPending_ = false;
  double datum_[3] = {0.0, 0.0, 0.0};  // the datum shift in force
  ConversationalLabel currentLabel_;   // no label: the main program
  ConversationalLabelIndex labels_;
  std::vector<CallFrame> calls_;
  std::vector<RepeatFrame> repeats_;

  // State of the line being read.
  int lineIndex_ = 0;
  int nextLine_ = 0;
  double end_[3];  // block end point from the axis words
  bool toolCall_ = false;
  bool labelCall_ = false;
  bool apprDep_ = false;
  bool incremental_ = false;
  bool emit_ = false;
  // M92: the line's coordinates are a machine maker's reference point,
  // which the workpiece drawing cannot place; the line moves nothing.
  bool machineReferenced_ = false;
  // M91: the line moves to machine positions (marked G53).
  bool machineMove_ = false;
  // An axis word names a Q parameter (X+Q1): where the line goes is the
  // control's to work out.
  bool parameterPlace_ = false;
  bool headLine_ = false;           // the program's BEGIN PGM line
  bool unusualTokens_ = false;      // a token of the line is no plain word or keyword
  bool polarArcPassed_ = false;     // a CP of the line gave no end point
  bool cycleNotBuilt_ = false;      // a cycle call of the line built no cycle
  bool modalCallNotBuilt_ = false;  // ... nor the M89 call of its positioning
  bool straightRecord_ = false;     // this line's record ends at a possible corner
  bool placeholderLine_ = false;    // this line's record is a RND/CHF placeholder
  bool endOfProgram_ = false;
  std::string lineBuffer_;
  std::vector<std::string_view> tokens_;
  std::vector<std::size_t> quoted_;           // tokens written in quotes
  std::size_t firstKeyword_ = 0;              // the token after the line number
  std::vector<ConversationalKeyword> kinds_;  // the keyword of each token
  // Each token as the first pass split it into a word, where it is one
  // (Letter 0 where it is none), for the account of the words.
  std::vector<ConversationalWord> words_;
};

}  // namespace corvelle
