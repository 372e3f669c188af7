#pragma once
// Golden outputs: a text an engine produced, compared line by line with the
// copy kept under tests/data. Run a test with CORVELLE_UPDATE_GOLDEN=1 to
// write the copies anew (then read the diff before committing them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace corvelle::testing {

// The sample programs as a document holds them: every line ended by CR LF.
inline std::string ReadProgram(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string text;
  for (char c : s.str()) {
    if (c == '\r') continue;
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

inline void ExpectGoldenText(const std::string& relativePath, const std::string& text) {
  const std::string path = std::string(CORVELLE_TEST_DATA) + "/" + relativePath;
  if (std::getenv("CORVELLE_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no golden copy " << path;
  std::ostringstream s;
  s << in.rdbuf();
  const std::string golden = s.str();
  if (golden == text) return;
  // Name the first line that differs: a whole dump in the log helps nobody.
  std::istringstream a(golden), b(text);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, la));
    const bool moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB) break;
    if (la != lb || moreA != moreB) {
      ADD_FAILURE() << relativePath << " line " << line << "\n  golden: " << la
                    << "\n  now:    " << lb;
      return;
    }
  }
}

}  // namespace corvelle::testing
