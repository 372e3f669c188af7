#include "ncmodel/work_budget.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace corvelle {

namespace {

// How often the stop question is asked, at most; and how many charges pass
// between looks at the clock.
constexpr std::chrono::milliseconds kStopCheckInterval{50};
constexpr unsigned kChargesPerClockLook = 1024;

}  // namespace

WorkBudget::WorkBudget(std::size_t bytes, std::function<bool()> stopRequested)
    : limit_(bytes),
      stopRequested_(std::move(stopRequested)),
      nextStopCheck_(std::chrono::steady_clock::now() + kStopCheckInterval) {}

bool WorkBudget::Charge(std::size_t count, std::size_t itemBytes, std::int32_t line) {
  if (end_ != WorkEnd::None) return false;
  const std::size_t bytes = count * itemBytes;
  if (bytes > limit_ - spent_) {
    end_ = WorkEnd::Limit;
    line_ = line;
    return false;
  }
  spent_ += bytes;
  if (stopRequested_ && ++callsSinceClock_ >= kChargesPerClockLook) {
    callsSinceClock_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextStopCheck_) {
      nextStopCheck_ = now + kStopCheckInterval;
      if (stopRequested_()) {
        end_ = WorkEnd::Stopped;
        line_ = line;
        return false;
      }
    }
  }
  return true;
}

bool WorkBudget::StillWanted(std::int32_t line) {
  if (end_ != WorkEnd::None) return false;
  if (!stopRequested_) return true;
  // The question may pump a progress window's events: no more often than
  // while charging.
  const auto now = std::chrono::steady_clock::now();
  if (now < nextStopCheck_) return true;
  nextStopCheck_ = now + kStopCheckInterval;
  if (!stopRequested_()) return true;
  end_ = WorkEnd::Stopped;
  line_ = line;
  return false;
}

bool WorkBudget::ChargeFor(const CorvelleExportRecMemory& record, std::size_t count,
                           std::size_t itemBytes) {
  if (!Charge(count, itemBytes, record.Line)) return false;
  if (stopAtRecursion_ && (record.Errors & ErrorBits::SubprogramCallsItself))
    end_ = WorkEnd::CallsItself;
  else if (record.Errors & ErrorBits::ExpansionTooLarge)
    end_ = WorkEnd::ExpansionLimit;
  else
    return true;
  line_ = record.Line;
  return false;
}

std::string WorkBudget::Message() const {
  const std::string line = std::to_string(line_);
  switch (end_) {
    case WorkEnd::Limit: {
      const std::string bound = limit_ >= (std::size_t{1} << 20)
                                    ? std::to_string(limit_ >> 20) + " MB"
                                    : std::to_string(limit_) + " bytes";
      return "Work limit of " + bound + " reached at line " + line +
             ": the program is shown up to there";
    }
    case WorkEnd::ExpansionLimit:
      return "Limit of expanded subprogram calls and repeats reached at line " + line +
             ": the program is shown up to there";
    case WorkEnd::CallsItself:
      return "Subroutine calls itself at line " + line + ": the program is shown up to there";
    case WorkEnd::Stopped:
      return "Stopped at line " + line + ": the program is shown up to there";
    case WorkEnd::None:
      break;
  }
  return {};
}

void ChargeReadRecords(WorkBudget& budget, std::vector<CorvelleExportRecMemory>& records,
                       std::size_t from) {
  for (std::size_t i = from; i < records.size(); ++i) {
    if (!budget.Charge(1, sizeof(CorvelleExportRecMemory), records[i].Line)) {
      records.resize(i);
      return;
    }
    if (!budget.ChargeFor(records[i], 0, 0)) {
      records.resize(i + 1);
      return;
    }
  }
}

void BudgetedRecordCollector::Grow() {
  // A vector of records that has grown large takes at once the room for all
  // the records the budget still allows: doubling hundreds of megabytes holds
  // two copies and touches every page again. Room never written costs
  // address space, not memory.
  constexpr std::size_t kLargeRecords = (std::size_t{64} << 20) / sizeof(CorvelleExportRecMemory);
  if (records_.size() < kLargeRecords) return;
  try {
    records_.reserve(records_.size() + 1 +
                     budget_.RemainingBytes() / sizeof(CorvelleExportRecMemory));
  } catch (const std::bad_alloc&) {
    // No such room: the vector grows as it must.
  } catch (const std::length_error&) {
  }
}

bool BudgetedRecordCollector::TakeRecords(const CorvelleExportRecMemory* records,
                                          std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!budget_.Charge(1, sizeof(CorvelleExportRecMemory), records[i].Line)) return false;
    if (records_.size() == records_.capacity()) Grow();
    records_.push_back(records[i]);
    if (!budget_.ChargeFor(records[i], 0, 0)) return false;
  }
  return true;
}

}  // namespace corvelle
