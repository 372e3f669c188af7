#include "analysis/code_fates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include "ncmodel/motion_record.h"

namespace corvelle::analysis {

namespace {

using F = CodeFate;
using H = HeldRapid;

constexpr CodeFateEntry Both(CodeFate fate) { return {fate, fate}; }
constexpr CodeFateEntry MillLathe(CodeFate mill, CodeFate lathe) { return {mill, lathe}; }
constexpr CodeFateEntry Word(std::string_view text, int order) {
  return {F::Word, F::Word, text, order};
}
constexpr CodeFateEntry Carry(std::string_view arguments, HeldRapid held, int order) {
  return {F::Carried, F::Carried, arguments, order, held};
}
// A code carried on one machine kind and kept or stepped on the other.
constexpr CodeFateEntry CarryOn(CodeFate mill, CodeFate lathe, std::string_view arguments,
                                HeldRapid held, int order) {
  return {mill, lathe, arguments, order, held};
}

constexpr CodeFateEntry kStep = Both(F::Step);
constexpr CodeFateEntry kKept = Both(F::Kept);
constexpr CodeFateEntry kNamed = Both(F::Named);
constexpr CodeFateEntry kNone = {};

// The places of the words in each output's block (the hundreds of Order):
// G-code: coolant before the tool (1xx), the spindle after its speed mode
// (2xx), the stops, calls and ends after the call (3xx); APT CL: the
// coolant statements (1xx), the spindle's stop after its start (2xx), the
// stops and the end (3xx), and the carried codes in their own order;
// conversational: the M functions in one run.
//
// APT CL keeps the plane, the distance mode, the arc centres, the feed per
// minute, the cycle's end and return level and the units in its own
// statements; a lathe's G7 and G8 are told as the source told them and its
// G68 is a turret's mirror no reading follows (the block is carried); a
// mill's G68 and G69 are worked into the positions. The conversational
// output keeps its motion codes in L and C lines, its plane and units in
// its own words; a turning program's notation is the head's note and its
// feed per minute (G98) the output's own.
// clang-format off
constexpr CodeFateRow kRows[] = {
    // G    value  MBit   G-code  APT CL                                        conversational
    {'G', 0,    0, kStep, kKept,                                           kKept},
    {'G', 1,    0, kStep, kKept,                                           kKept},
    {'G', 2,    0, kStep, kKept,                                           kKept},
    {'G', 3,    0, kStep, kKept,                                           kKept},
    {'G', 4,    0, kStep, kStep,                                           kStep},
    {'G', 7,    0, kNone, CarryOn(F::Carried, F::Step, "", H::GoesFirst, 1), MillLathe(F::Named, F::Kept)},
    {'G', 8,    0, kNone, CarryOn(F::Carried, F::Step, "P", H::GoesFirst, 2), MillLathe(F::Named, F::Kept)},
    {'G', 9,    0, kNone, kStep,                                           kNamed},
    {'G', 10,   0, kNone, kStep,                                           kNamed},
    {'G', 11,   0, kNone, Carry("", H::Waits, 3),                          kNamed},
    {'G', 15,   0, kNone, Carry("", H::GoesFirst, 4),                      kNamed},
    {'G', 17,   0, kStep, kKept,                                           kKept},
    {'G', 18,   0, kStep, kKept,                                           kKept},
    {'G', 19,   0, kStep, kKept,                                           kKept},
    {'G', 20,   0, kStep, kKept,                                           kKept},
    {'G', 21,   0, kStep, kKept,                                           kKept},
    {'G', 23,   0, kNone, Carry("", H::Waits, 5),                          kNamed},
    {'G', 28,   0, kStep, kStep,                                           kNamed},
    {'G', 30,   0, kNone, kStep,                                           kNamed},
    {'G', 40,   0, kStep, kStep,                                           kStep},
    {'G', 41,   0, kStep, kStep,                                           kStep},
    {'G', 42,   0, kStep, kStep,                                           kStep},
    {'G', 43,   0, kNone, Carry("H", H::WaitsWithoutZ, 6),                 kStep},
    {'G', 44,   0, kNone, Carry("H", H::WaitsWithoutZ, 7),                 kNamed},
    {'G', 49,   0, kNone, Carry("", H::WaitsWithoutZ, 8),                  kNamed},
    {'G', 50,   0, kNone, Carry("", H::GoesFirst, 9),                      kNamed},
    {'G', 52,   0, kNone, kStep,                                           kStep},
    {'G', 53,   0, kStep, kStep,                                           kStep},
    {'G', 54,   0, kStep, kStep,                                           kNamed},
    {'G', 54.1, 0, kNone, kStep,                                           kNamed},
    {'G', 55,   0, kStep, kStep,                                           kNamed},
    {'G', 56,   0, kStep, kStep,                                           kNamed},
    {'G', 57,   0, kStep, kStep,                                           kNamed},
    {'G', 58,   0, kStep, kStep,                                           kNamed},
    {'G', 59,   0, kStep, kStep,                                           kNamed},
    {'G', 61,   0, kNone, Carry("", H::Waits, 10),                         kNamed},
    {'G', 62,   0, kNone, Carry("", H::Waits, 11),                         kNamed},
    {'G', 63,   0, kNone, Carry("", H::Waits, 12),                         kNamed},
    {'G', 64,   0, kNone, Carry("PQ", H::Waits, 13),                       kNamed},
    {'G', 67,   0, kNone, Carry("", H::GoesFirst, 14),                     kNamed},
    {'G', 68,   0, kNone, MillLathe(F::Kept, F::Unlisted),                 MillLathe(F::Kept, F::Named)},
    {'G', 69,   0, kNone, CarryOn(F::Kept, F::Carried, "", H::GoesFirst, 17), MillLathe(F::Kept, F::Named)},
    {'G', 73,   0, kNone, kStep,                                           kNamed},
    {'G', 74,   0, kNone, kStep,                                           kNamed},
    {'G', 76,   0, kNone, kStep,                                           kNamed},
    {'G', 79,   0, kStep, kStep,                                           kNamed},
    {'G', 80,   0, kStep, kKept,                                           kKept},
    {'G', 81,   0, kStep, kStep,                                           kNamed},
    {'G', 82,   0, kStep, kStep,                                           kNamed},
    {'G', 83,   0, kStep, kStep,                                           kNamed},
    {'G', 84,   0, kStep, kStep,                                           kNamed},
    {'G', 85,   0, kStep, kStep,                                           kNamed},
    {'G', 86,   0, kStep, kStep,                                           kNamed},
    {'G', 87,   0, kStep, kStep,                                           kNamed},
    {'G', 88,   0, kStep, kStep,                                           kNamed},
    {'G', 89,   0, kStep, kStep,                                           kNamed},
    {'G', 90,   0, kStep, kKept,                                           kKept},
    {'G', 90.1, 0, kNone, kKept,                                           kKept},
    {'G', 91,   0, kStep, kKept,                                           kKept},
    {'G', 91.1, 0, kNone, kKept,                                           kKept},
    {'G', 92,   0, kStep, kStep,                                           kStep},
    {'G', 93,   0, kNone, kStep,                                           kStep},
    {'G', 94,   0, kStep, kKept,                                           kKept},
    {'G', 95,   0, kStep, kStep,                                           kStep},
    {'G', 96,   0, kStep, Carry("S", H::Waits, 15),                        kNamed},
    {'G', 97,   0, kStep, Carry("", H::Waits, 16),                         kNamed},
    {'G', 98,   0, kStep, kKept,                                           MillLathe(F::Named, F::Kept)},
    {'G', 99,   0, kStep, kKept,                                           MillLathe(F::Named, F::Step)},
    // M    value  MBit              G-code           APT CL                                conversational
    {'M', 0,   MCodeBits::M0,   Word("M0 ", 301),   Word("STOP", 301),                         Word("M00", 1)},
    {'M', 1,   MCodeBits::M1,   Word("M1 ", 302),   Word("OPSTOP", 302),                       Word("M01", 2)},
    {'M', 2,   MCodeBits::M2,   Word("M2 ", 303),   Word("END", 303),                          Word("M02", 3)},
    {'M', 3,   MCodeBits::M3,   Word("M3 ", 201),   kStep,                                     Word("M03", 4)},
    {'M', 4,   MCodeBits::M4,   Word("M4 ", 202),   kStep,                                     Word("M04", 5)},
    {'M', 5,   MCodeBits::M5,   Word("M5 ", 203),   Word("SPINDL/ OFF", 201),                  Word("M05", 6)},
    {'M', 6,   MCodeBits::M6,   kStep,              kStep,                                     kStep},
    {'M', 7,   MCodeBits::M7,   Word("M7 ", 304),   Word("COOLNT/ MIST", 101),                 kNamed},
    {'M', 8,   MCodeBits::M8,   Word("M8 ", 101),   Word("COOLNT/ ON", 102),                   Word("M08", 7)},
    {'M', 9,   MCodeBits::M9,   Word("M9 ", 102),   Word("COOLNT/ OFF", 103),                  Word("M09", 8)},
    {'M', 13,  MCodeBits::M13,  Word("M13 ", 103),  Word("SPINDL/ ON\r\nCOOLNT/ ON", 104),     Word("M13", 9)},
    {'M', 14,  MCodeBits::M14,  Word("M14 ", 104),  Word("SPINDL/ CCLW\r\nCOOLNT/ ON", 105),   Word("M14", 10)},
    {'M', 19,  MCodeBits::M19,  Word("M19 ", 305),  kNone,                                     kNamed},
    {'M', 20,  MCodeBits::M20,  Word("M20 ", 306),  kNone,                                     kNamed},
    {'M', 25,  MCodeBits::M25,  Word("M25 ", 307),  kNone,                                     kNamed},
    {'M', 26,  MCodeBits::M26,  Word("M26 ", 308),  kNone,                                     kNamed},
    {'M', 30,  MCodeBits::M30,  Word("M30 ", 312),  Word("END", 303),                          Word("M02", 3)},
    {'M', 97,  MCodeBits::M97,  Word("M97 ", 309),  kStep,                                     kStep},
    {'M', 98,  MCodeBits::M98,  kStep,              kStep,                                     kStep},
    {'M', 99,  MCodeBits::M99,  Word("M99 ", 311),  kStep,                                     kStep},
    {'M', 198, MCodeBits::M198, Word("M198 ", 310), kStep,                                     kStep},
};
// clang-format on

// The rows by tenths of the value (G90.1 is 901), made once: the writers
// ask for the codes of every block that names one.
constexpr int kTenths = 2000;
constexpr std::uint8_t kNoRow = 0xFF;
static_assert(std::size(kRows) < kNoRow);

struct RowsByTenths {
  std::uint8_t G[kTenths];
  std::uint8_t M[kTenths];
  constexpr RowsByTenths() : G(), M() {
    for (int i = 0; i < kTenths; ++i) G[i] = M[i] = kNoRow;
    for (std::size_t k = 0; k < std::size(kRows); ++k) {
      const int at = static_cast<int>(kRows[k].Value * 10.0 + 0.5);
      (kRows[k].Letter == 'G' ? G : M)[at] = static_cast<std::uint8_t>(k);
    }
  }
};
constexpr RowsByTenths kByTenths;

std::vector<const CodeFateRow*> Ordered(CodeOutput out) {
  std::vector<const CodeFateRow*> rows;
  for (const CodeFateRow& row : kRows) {
    const CodeFateEntry& e = row.In(out);
    if (e.Mill == F::Word || e.Lathe == F::Word) rows.push_back(&row);
  }
  std::stable_sort(rows.begin(), rows.end(), [out](const CodeFateRow* a, const CodeFateRow* b) {
    return a->In(out).Order < b->In(out).Order;
  });
  return rows;
}

}  // namespace

const CodeFateRow* CodeFateRowOf(char letter, double value) {
  if (letter != 'G' && letter != 'M') return nullptr;
  if (!(value >= 0.0) || value >= kTenths / 10.0) return nullptr;
  const double tenths = std::round(value * 10.0);
  if (std::fabs(value * 10.0 - tenths) > 1e-6) return nullptr;
  const int at = static_cast<int>(tenths);
  if (at >= kTenths) return nullptr;
  const std::uint8_t k = letter == 'G' ? kByTenths.G[at] : kByTenths.M[at];
  return k == kNoRow ? nullptr : &kRows[k];
}

CodeFate CodeFateOf(char letter, double value, CodeOutput out, bool lathe) {
  const CodeFateRow* row = CodeFateRowOf(letter, value);
  return row == nullptr ? F::Unlisted : row->In(out).For(lathe);
}

std::span<const CodeFateRow* const> OrderedRows(CodeOutput out) {
  static const std::vector<const CodeFateRow*> rows[3] = {
      Ordered(CodeOutput::GCode), Ordered(CodeOutput::AptCl), Ordered(CodeOutput::Conversational)};
  return rows[static_cast<int>(out)];
}

std::span<const CodeFateRow> CodeFateRows() { return kRows; }

}  // namespace corvelle::analysis
