#pragma once
// The motion states a program may leave before a block under test: a rapid,
// a feed, an arc and a drilling cycle in force. A code's block is tried
// after each, for a writer may read it one way after one and another after
// another (its axis words in the modal arc, its Z as a hole's bottom).
#include <vector>

namespace corvelle::analysis::testing {

struct MotionState {
  const char* Name;
  std::vector<const char*> Lines;
};

inline const MotionState kMotionStates[] = {
    {"a rapid", {"G0 X10. Y10. Z5."}},
    {"a feed", {"G1 X20. Y10. Z5. F100."}},
    {"an arc", {"G1 X20. Y10. Z5. F100.", "G2 X30. Y20. I10. J0"}},
    {"a cycle", {"G0 X0 Y0 Z10.", "G98 G81 X5. Y5. Z-2. R2. F100."}},
};

}  // namespace corvelle::analysis::testing
