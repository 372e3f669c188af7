#pragma once
// The small programs whose readings once took minutes and gigabytes, kept in
// tests/data/ncmodel/bounded/ for every consumer's bounded-work tests.
#include <fstream>
#include <sstream>
#include <string>

namespace corvelle::testing {

inline std::string BoundedFixture(const char* name) {
  std::ifstream in(std::string(CORVELLE_TEST_DATA) + "/ncmodel/bounded/" + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace corvelle::testing
