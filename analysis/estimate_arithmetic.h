#pragma once
// Checked arithmetic of the time estimate. The backplot masks the processor's
// floating-point traps for the rest of the run, so a failed step is never
// signalled: every division is tested here, before and after.
#include <cmath>

#include "ncmodel/motion_record.h"

namespace corvelle::analysis {

// numerator / divisor into `out`; false (out untouched) when the divisor is
// 0, either operand is unset or not finite, or the quotient is not finite.
inline bool CheckedDivide(double numerator, double divisor, double& out) {
  if (divisor == 0.0 || IsUnset(divisor) || IsUnset(numerator) || !std::isfinite(divisor) ||
      !std::isfinite(numerator))
    return false;
  const double q = numerator / divisor;
  if (!std::isfinite(q)) return false;
  out = q;
  return true;
}

// a * b into `out`; false when either is unset or the product is not finite.
inline bool CheckedMultiply(double a, double b, double& out) {
  if (IsUnset(a) || IsUnset(b)) return false;
  const double p = a * b;
  if (!std::isfinite(p)) return false;
  out = p;
  return true;
}

}  // namespace corvelle::analysis
