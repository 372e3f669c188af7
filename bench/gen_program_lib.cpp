#include "gen_program_lib.h"

#include <cstdio>

namespace corvelle::bench {

std::string GenerateProgram(std::size_t lines) {
  std::string out;
  out.reserve(lines * 34);
  char buf[128];
  out += "%\r\n";
  std::size_t n = 1;
  if (lines > 1) out += "O1000 (GENERATED SURFACING)\r\n";
  std::size_t written = 2;
  std::size_t pass = 0;
  while (written < lines) {
    const std::size_t k = written;
    const double x = (k % 400) * 0.25;
    const double y = (pass % 200) * 0.5;
    const double z = -0.1 * (pass % 7);
    int len = 0;
    switch (k % 16) {
      case 0:
        len = std::snprintf(buf, sizeof buf, "N%zu T%zu M6 (TOOL CHANGE)\r\n", n, 1 + pass % 12);
        ++pass;
        break;
      case 5:
        len = std::snprintf(buf, sizeof buf, "N%zu G2 X%.3f Y%.3f I2.5 J0. F%d\r\n", n, x + 5.0, y,
                            200 + static_cast<int>(k % 5) * 10);
        break;
      case 9:
        len = std::snprintf(buf, sizeof buf, "N%zu G3 X%.3f Y%.3f Z%.3f R2.5\r\n", n, x, y + 5.0,
                            z - 0.25);
        break;
      case 12:
        len = std::snprintf(buf, sizeof buf, "(PASS %zu)\r\n", pass);
        break;
      default:
        len = std::snprintf(buf, sizeof buf, "N%zu G1 X%.3f Y%.3f Z%.3f F%d\r\n", n, x, y, z,
                            300 + static_cast<int>(k % 3) * 50);
        break;
    }
    out.append(buf, static_cast<std::size_t>(len));
    n += 1;
    ++written;
  }
  if (lines > 2) out += "M30\r\n";
  return out;
}

bool WriteProgram(const std::string& path, std::size_t lines) {
  const std::string text = GenerateProgram(lines);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace corvelle::bench
