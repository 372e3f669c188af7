#pragma once
// Values that put a fixed-point number text to the test: the numbers
// programs carry, ties and near-ties of the decimals, the ends of the quick
// conversion's reach (ncmodel/number_text.h), small values, values that
// round to zero and any bit pattern. Drawn from one seeded sequence, so that
// a failure repeats.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace corvelle::testing {

class FixedTextValues {
 public:
  enum Kind { Coordinate, NearTie, QuickReachEnd, Small, RoundsToZero, AnyBits, kKinds };

  explicit FixedTextValues(std::uint64_t seed) : seed_(seed) {}

  std::uint64_t Next() {
    seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed_ >> 11;
  }

  // A value of `kind` for `decimals` (0 to 9).
  double Value(int kind, int decimals) {
    switch (kind) {
      case Coordinate:  // anything up to a million
        return static_cast<double>(Next() % 2000000000) / 1000.0 - 1e6;
      case NearTie:
        return (static_cast<double>(Next() % 200000) - 100000.0 + 0.5) / std::pow(10.0, decimals) +
               (static_cast<double>(Next() % 3) - 1.0) * 1e-12;
      case QuickReachEnd:  // around 2^40 once scaled
        return std::ldexp(1.0, 40) / std::pow(10.0, decimals) *
               (0.999 + static_cast<double>(Next() % 2000) / 1e6);
      case Small:
        return static_cast<double>(static_cast<std::int64_t>(Next() % 100000000) - 50000000) *
               0.000123;
      case RoundsToZero:
        return -static_cast<double>(Next() % 1000) * 1e-7;
      default: {
        const std::uint64_t bits = Next() << 11 | Next() % 2048;
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
    }
  }

 private:
  std::uint64_t seed_;
};

}  // namespace corvelle::testing
