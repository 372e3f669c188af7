#include "backplot/arc_chords.h"

#include <cfloat>

namespace corvelle::backplot {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// The two walk states nearest an angle, on the circle.
struct Nearest {
  explicit Nearest(double target) : Target(target) {}
  double Target;
  double Distance[2] = {DBL_MAX, DBL_MAX};
  ChordState State[2];
  void Offer(const ChordState& s) {
    double d = s.Angle - Target;
    d = d < 0.0 ? -d : d;
    if (kTwoPi - d < d) d = kTwoPi - d;
    if (d < Distance[0]) {
      Distance[1] = Distance[0];
      State[1] = State[0];
      Distance[0] = d;
      State[0] = s;
    } else if (d < Distance[1]) {
      Distance[1] = d;
      State[1] = s;
    }
  }
};

}  // namespace

void ChordBounds(const ArcChords& arc, double lo[3], double hi[3]) {
  for (int a = 0; a < 3; ++a) {
    lo[a] = DBL_MAX;
    hi[a] = -DBL_MAX;
  }
  if (arc.Count == 0) return;
  const auto widen = [&](const ChordState& s) {
    double at[3];
    ChordPoint(arc, s, at);
    for (int a = 0; a < 3; ++a) {
      if (at[a] < lo[a]) lo[a] = at[a];
      if (at[a] > hi[a]) hi[a] = at[a];
    }
  };
  // The two nearest each quarter turn: two angles about as near on either
  // side of it are both looked at, the next one is a whole chord further.
  Nearest quarters[4] = {Nearest(0.0), Nearest(kTwoPi / 4), Nearest(kTwoPi / 2),
                         Nearest(kTwoPi * 3 / 4)};
  ChordState s = ChordStart(arc);
  for (std::uint32_t k = 1; k <= arc.Count; ++k) {
    AdvanceChord(arc, s);
    if (k == 1 || k == arc.Count) widen(s);
    for (Nearest& q : quarters) q.Offer(s);
  }
  for (const Nearest& q : quarters)
    for (int i = 0; i < 2; ++i)
      if (q.Distance[i] != DBL_MAX) widen(q.State[i]);
}

}  // namespace corvelle::backplot
