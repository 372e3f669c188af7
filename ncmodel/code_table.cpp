#include "ncmodel/code_table.h"

#include <cmath>
#include <iterator>

namespace corvelle {

namespace {

constexpr CodeKind M = CodeKind::Motion;
constexpr CodeKind S = CodeKind::Modal;
constexpr CodeKind W = CodeKind::WordsNoMove;
constexpr CodeKind U = CodeKind::Unmodelled;

// Ascending by value: the value, its kind on a mill, its kind on a lathe.
// G7 and G8 name diameter and radius programming. A lathe reads G50 as its
// coordinate setting (a mill's G92: the reader sets that bit) and G68 as a
// turret's mirror. Its G70..G76 are the turning cycles (finishing, stock
// removal, pattern repeat, grooving, threading): their words are the
// cycle's data and the contour's labels, and the tool ends where the cycle
// started, so no output models them and every output carries them whole.
// Its G77..G79 are the box cycles of the controls that name them so. A
// mill reads G73, G74 and G76 as drilling cycles where the options say so,
// and G70, G71, G72, G75, G77..G79 as the settings older controls name with
// them. G50.1 X0 ends mirroring about the axis it names: its axis words are
// data, as G51.1's are. G5.1 is a contour-control mode on some controls and
// a spline through its X, Y, I, J on others: no output models it. G92.1
// cancels the G92 shift (the walk follows it); its axis words name the
// axes, no place.
// clang-format off
constexpr CodeRow kRows[] = {
    {0, M, M},    {1, M, M},    {2, M, M},    {3, M, M},    {4, W, W},
    {5, U, U},    {5.1, U, U},  {7, S, S},    {7.1, U, U},  {8, S, S},
    {9, S, S},    {10, W, W},   {11, S, S},   {12, U, U},   {12.1, U, U},
    {13, U, U},   {13.1, U, U}, {15, S, S},   {16, U, U},   {17, S, S},
    {18, S, S},   {19, S, S},   {20, S, S},   {21, S, S},   {22, W, W},
    {23, S, S},   {27, U, U},   {28, W, W},   {29, U, U},   {30, W, W},
    {31, U, U},   {32, U, U},   {33, U, U},   {38.2, U, U}, {38.3, U, U},
    {38.4, U, U}, {38.5, U, U}, {40, S, S},   {41, S, S},   {42, S, S},
    {43, S, S},   {44, S, S},   {49, S, S},   {50, S, W},   {50.1, W, W},
    {51, U, U},   {51.1, U, U}, {52, W, W},   {53, W, W},   {54, S, S},
    {54.1, S, S}, {55, S, S},   {56, S, S},   {57, S, S},   {58, S, S},
    {59, S, S},   {61, S, S},   {62, S, S},   {63, S, S},   {64, S, S},
    {65, U, U},   {66, U, U},   {67, S, S},   {68, W, U},   {69, S, S},
    {70, S, U},   {71, S, U},   {72, S, U},   {73, M, U},   {74, M, U},
    {75, S, U},   {76, M, U},   {77, S, M},   {78, S, M},   {79, S, M},
    {80, S, S},   {81, M, M},   {82, M, M},   {83, M, M},   {84, M, M},
    {85, M, M},   {86, M, M},   {87, M, M},   {88, M, M},   {89, M, M},
    {90, S, S},   {90.1, S, S}, {91, S, S},   {91.1, S, S}, {92, W, W},
    {92.1, W, W}, {93, S, S},   {94, S, S},   {95, S, S},   {96, S, S},   {97, S, S},
    {98, S, S},   {99, S, S},
};
// clang-format on

// The kinds by tenths of the value (G38.2 is 382), made once from the rows:
// the reader asks for every G word of a program.
struct KindsByTenths {
  static constexpr int kSize = 1000;
  CodeKind Mill[kSize];
  CodeKind Lathe[kSize];
  constexpr KindsByTenths() : Mill(), Lathe() {
    for (int i = 0; i < kSize; ++i) Mill[i] = Lathe[i] = CodeKind::Unmodelled;
    for (const CodeRow& row : kRows) {
      const int at = static_cast<int>(row.Value * 10.0 + 0.5);
      Mill[at] = row.Mill;
      Lathe[at] = row.Lathe;
    }
  }
};
constexpr KindsByTenths kKinds;

}  // namespace

CodeKind GCodeKind(double value, bool lathe) {
  // Values are compared at one decimal: G38.2 and G90.1 are codes of their
  // own, a G1.23 is none.
  if (!(value >= 0.0) || value >= KindsByTenths::kSize / 10.0) return CodeKind::Unmodelled;
  // The nearest tenth of a value in [0, 100): a half added and cut off, as
  // std::round gives it wherever the value lies near a tenth (elsewhere
  // both miss by more than the tolerance), without a library call for
  // every G word the reader meets.
  const double scaled = value * 10.0;
  const int at = static_cast<int>(scaled + 0.5);
  if (std::fabs(scaled - at) > 1e-6) return CodeKind::Unmodelled;
  if (at >= KindsByTenths::kSize) return CodeKind::Unmodelled;
  return lathe ? kKinds.Lathe[at] : kKinds.Mill[at];
}

// An M code switches a machine function or calls a subprogram: it gives
// the block's axis words no other meaning, so they move as they would
// without it.
CodeKind MCodeKind(double) { return CodeKind::Modal; }

const CodeRow* GCodeRows(int& count) {
  count = static_cast<int>(std::size(kRows));
  return kRows;
}

}  // namespace corvelle
