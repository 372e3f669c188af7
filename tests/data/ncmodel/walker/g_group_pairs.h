#pragma once
// Every pair of 33 G codes from all modal groups on one block, with an X, an
// I or an F word, read once after a block that leaves G1 in force and once
// as the first block of a program: 6,534 small programs. The walker, the
// backplot and the preview must give one answer per block.
#include <string>
#include <vector>

namespace corvelle::testing {

inline constexpr int kPairCodes[] = {0,  1,  2,  3,  4,  10, 17, 18, 19, 20, 21,
                                     28, 40, 41, 42, 43, 44, 49, 52, 53, 54, 68,
                                     69, 73, 80, 81, 83, 90, 91, 92, 94, 95, 98};
inline constexpr char kPairWords[] = {'X', 'I', 'F'};

// The block that leaves G1 in force and the tool at X1 Y1.
inline constexpr const char* kMotionModePrefix = "G1 X1. Y1. F100.";

struct PairCase {
  int First = 0;
  int Second = 0;
  char Word = 'X';
  bool MotionMode = false;  // the block follows kMotionModePrefix
  // The program; the block under test is its last line.
  std::string Program() const {
    std::string text = MotionMode ? std::string(kMotionModePrefix) + "\r\n" : std::string();
    text += "G" + std::to_string(First) + " G" + std::to_string(Second) + " " + Word + "5.";
    return text;
  }
  int Line() const { return MotionMode ? 2 : 1; }
  std::string Name() const {
    return "G" + std::to_string(First) + " G" + std::to_string(Second) + " " + Word +
           (MotionMode ? " in G1" : " first");
  }
};

inline std::vector<PairCase> AllPairCases() {
  std::vector<PairCase> cases;
  for (const bool mode : {false, true})
    for (const int a : kPairCodes)
      for (const int b : kPairCodes)
        for (const char w : kPairWords) cases.push_back({a, b, w, mode});
  return cases;
}

}  // namespace corvelle::testing
