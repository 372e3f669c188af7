#pragma once
// Cycles of conversational programs turned into the G-code drilling form the
// consumers of motion records already know: an optional retract move, one
// G81-89 cycle record and one G80 record; the datum shift becomes a G92
// record.
#include <array>
#include <cstdint>
#include <vector>

#include "ncmodel/motion_record.h"

namespace corvelle {

// Q parameters Q0..Q409 of one reading, all unset at the start.
class ConversationalQTable {
 public:
  static constexpr int kSize = 410;
  ConversationalQTable() { values_.fill(UnsetValue); }
  double Get(int n) const { return n >= 0 && n < kSize ? values_[n] : UnsetValue; }
  // Entries outside 0..409 are not written.
  void Set(int n, double value) {
    if (n >= 0 && n < kSize) values_[n] = value;
  }
  void Clear(int n) { Set(n, UnsetValue); }

 private:
  std::array<double, kSize> values_{};
};

// The drilling-cycle bit of BlockFlags for a cycle number, 0 for none.
std::uint32_t ConversationalCycleBit(double cycleNumber);

// Appends the records of one call of cycle `cycleNumber` at `position`
// (X, Y, Z; unset coordinates allowed) behind the records in `records`.
// `templ` is the record the new ones are copied from (the caller's last
// record, or a fresh one). Drilling cycles (200..208, the old cycles 1 and 2)
// give retract, cycle and G80 records; cycle 7 gives the datum-shift record
// (a G92 naming where the tool stands in the shifted coordinates), moves
// `position` into them, keeps the new shift in `datum` (from the workpiece
// datum, 0 at the start) and resets Q404..Q406. Returns false, appending
// nothing, for any other number.
bool AppendConversationalCycle(std::vector<CorvelleExportRecMemory>& records,
                               CorvelleExportRecMemory templ, ConversationalQTable& q,
                               double cycleNumber, double position[3], double datum[3]);

// A record as a cycle call builds it when no record precedes it.
CorvelleExportRecMemory FreshCycleTemplate();

}  // namespace corvelle
