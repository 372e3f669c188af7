#pragma once
// One work budget for every reading made to draw, analyse or preview a
// program. A program of a few lines can call itself into millions of blocks
// and every full circle into a hundred points; without a bound such a
// program takes minutes and gigabytes and ends in an out-of-memory failure.
// Each consumer charges what it keeps (path points, records) as it goes and
// ends its reading when the budget is spent or the user asks to stop; what
// was built until then stays, and Message() says why it ends there.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ncmodel/motion_record.h"
#include "ncmodel/motion_record_sink.h"

namespace corvelle {

// Bytes one reading may keep. The generated program of a million lines
// (38 MB: 8.3 million backplot points, whose path with its step index keeps
// 87 MB, the arcs' inner points kept as their arcs) stays well inside it,
// and the generator's 100 MB program of arcs (21.3 million points, 223 MB)
// inside it too, with what the view keeps of each point charged as well; the
// expanded text a reading also holds is bounded on its own (see
// ExpandSubprograms), so a reading stays below a gigabyte in all.
inline constexpr std::size_t kWorkBudgetBytes = std::size_t{800} << 20;

enum class WorkEnd {
  None,     // still going
  Limit,    // the budget is spent
  Stopped,  // the user asked to stop
  // The reader's own bound on expanded subprogram calls and label repeats
  // ended the records (ErrorBits::ExpansionTooLarge on the last one).
  ExpansionLimit,
  // A subprogram call that never returns (it calls a subprogram that is
  // running already): a control stops there with an alarm
  // (ErrorBits::SubprogramCallsItself on the call's record).
  CallsItself,
};

class WorkBudget {
 public:
  // `stopRequested`, when given, is asked now and then (about every 50 ms of
  // work) whether the user wants the reading to end; it may pump the event
  // loop of a progress window.
  explicit WorkBudget(std::size_t bytes = kWorkBudgetBytes,
                      std::function<bool()> stopRequested = {});

  // Charges `count` more items of `itemBytes` each, made for document line
  // `line`. False once the budget is spent or a stop was asked for: the
  // caller ends its reading there, keeping what it has.
  bool Charge(std::size_t count, std::size_t itemBytes, std::int32_t line);
  // Charge for what `record` made; when the reader marked the record as the
  // last its expansion bound let through, the reading ends there as well,
  // and so it does at a call of a subprogram that is running already where
  // StopAtCallsThatNeverReturn was asked for.
  bool ChargeFor(const CorvelleExportRecMemory& record, std::size_t count, std::size_t itemBytes);
  // Whether the reading is still wanted, for work that charges nothing for a
  // long time (a reader expanding subprogram calls): false once the budget
  // has ended, or when a stop is asked for (then ended as stopped at
  // `line`); the stop question is asked as often as while charging.
  bool StillWanted(std::int32_t line);

  // A reading that times the program (the estimate) ends where a control
  // stops: at a call that never returns. A drawing goes on past it and names
  // the call in its own status text.
  void StopAtCallsThatNeverReturn() { stopAtRecursion_ = true; }

  bool Ended() const { return end_ != WorkEnd::None; }
  WorkEnd End() const { return end_; }
  std::size_t LimitBytes() const { return limit_; }
  std::size_t SpentBytes() const { return spent_; }
  std::size_t RemainingBytes() const { return limit_ - spent_; }
  // Document line of the item that ended the reading; 0 while none did.
  std::int32_t LineReached() const { return line_; }
  // "" while the reading goes on; else a sentence naming the bound (or the
  // stop) and the line reached.
  std::string Message() const;

 private:
  std::size_t limit_;
  std::size_t spent_ = 0;
  std::function<bool()> stopRequested_;
  std::chrono::steady_clock::time_point nextStopCheck_;
  unsigned callsSinceClock_ = 0;
  WorkEnd end_ = WorkEnd::None;
  bool stopAtRecursion_ = false;
  std::int32_t line_ = 0;
};

// A sink that keeps every record in a vector, charging each to a budget, and
// ends the reading when the budget says so. For the consumers that need the
// whole record vector at once (the analysis, the preview).
class BudgetedRecordCollector : public MotionRecordSink {
 public:
  BudgetedRecordCollector(std::vector<CorvelleExportRecMemory>& records, WorkBudget& budget)
      : records_(records), budget_(budget) {}
  bool TakeRecords(const CorvelleExportRecMemory* records, std::size_t count) override;

 private:
  void Grow();

  std::vector<CorvelleExportRecMemory>& records_;
  WorkBudget& budget_;
};

// Charges records already read (those of `records` from index `from` on) and
// drops the ones after the record that ended the budget. For a reader that
// reads a whole program before anything can be handed over (the
// conversational one), so that its records are not copied once more.
void ChargeReadRecords(WorkBudget& budget, std::vector<CorvelleExportRecMemory>& records,
                       std::size_t from = 0);

}  // namespace corvelle
