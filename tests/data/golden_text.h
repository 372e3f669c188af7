#pragma once
// Golden outputs: a text an engine produced, compared line by line with the
// copy kept under tests/data. Run a test with CORVELLE_WRITE_GOLDEN=1 to
// write the copies anew (then read the diff before committing them).
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/golden/golden_files.h"

namespace corvelle::testing {

// A coordinate of a golden dump: ten significant digits, "-" when unset.
inline std::string GoldenNumber(double v) {
  if (v == DBL_MAX) return "-";
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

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

// The text against its copy under tests/data, by the one comparison every
// golden test uses (CORVELLE_WRITE_GOLDEN=1 writes the copies anew).
inline void ExpectGoldenText(const std::string& relativePath, const std::string& text) {
  golden::ExpectMatchesFile(std::string(CORVELLE_TEST_DATA) + "/" + relativePath, text);
}

}  // namespace corvelle::testing
