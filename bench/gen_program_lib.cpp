/*
 * Builds deterministic G-code text line by line into a string reserved up front, formatting each
 * block with snprintf into a fixed buffer and appending exactly the length it returns.
 * GenerateProgram picks the kind of block from the line index modulo 16 and tracks the tool
 * position as it goes, so the length and time of each feed move can be added to the stats in the
 * same pass that writes the move. GenerateStraightProgram writes zigzag rows of one-point G1
 * blocks. WriteProgram writes GenerateProgram's text in binary mode, so the CR LF line ends reach
 * the file unchanged.
 */
#include "gen_program_lib.h"

#include <cmath>
#include <cstdio>

namespace corvelle::bench {

namespace {

constexpr double kArcRadius = 2.5;
constexpr double kPi = 3.14159265358979323846;

struct Position {
  double X = 0.0, Y = 0.0, Z = 0.0;
};

// Adds one feed move of `length` at `feed` (per minute) to the stats.
void AddFeedMove(GeneratedProgramStats& s, double length, double feed) {
  s.FeedLength += length;
  s.FeedMinutes += length / feed;
}

}  // namespace

std::string GenerateProgram(std::size_t lines, GeneratedProgramStats* statsOut) {
  GeneratedProgramStats stats;
  std::string out;
  // About 34 bytes a line is reserved, so appends rarely reallocate.
  out.reserve(lines * 34);
  char buf[128];
  out += "%\r\n";
  std::size_t n = 1;
  if (lines > 1) out += "O1000 (GENERATED SURFACING)\r\n";
  // written counts the "%" line and the O line, so the body starts at index 2.
  std::size_t written = 2;
  std::size_t pass = 0;
  Position at;
  bool positionKnown = false;
  double feed = 0.0;
  while (written < lines) {
    const std::size_t k = written;
    // x steps by 0.25 over 400 positions (0 to 99.75); y and z change only with pass, which goes
    // up at each tool change.
    const double x = (k % 400) * 0.25;
    const double y = (pass % 200) * 0.5;
    const double z = -0.1 * (pass % 7);
    int len = 0;
    // Block kind by index modulo 16: 0 a tool change, 5 a G2, 9 a G3, 12 a comment, all others a
    // G1; for example k = 21 gives 5, a G2.
    switch (k % 16) {
      case 0:
        len = std::snprintf(buf, sizeof buf, "N%zu T%zu M6 (TOOL CHANGE)\r\n", n, 1 + pass % 12);
        ++pass;
        ++stats.ToolChanges;
        break;
      case 5: {
        // Clockwise half circle about the point 2.5 ahead in X.
        feed = 200 + static_cast<int>(k % 5) * 10;
        len = std::snprintf(buf, sizeof buf, "N%zu G2 X%.3f Y%.3f I2.5 J0. F%d\r\n", n,
                            at.X + 2 * kArcRadius, at.Y, static_cast<int>(feed));
        // A half circle of radius 2.5 is pi times 2.5, about 7.854 long.
        AddFeedMove(stats, kPi * kArcRadius, feed);
        at.X += 2 * kArcRadius;
        break;
      }
      case 9: {
        // Counterclockwise half-circle helix to the point 5 further in Y.
        const double zEnd = z - 0.25;
        len = std::snprintf(buf, sizeof buf, "N%zu G3 X%.3f Y%.3f Z%.3f R2.5\r\n", n, at.X,
                            at.Y + 2 * kArcRadius, zEnd);
        // The G3 line has no F word, so it is timed at the feed last set; the helix length is the
        // hypotenuse of the half-circle arc and its Z drop.
        AddFeedMove(stats, std::hypot(kPi * kArcRadius, zEnd - at.Z), feed);
        at.Y += 2 * kArcRadius;
        at.Z = zEnd;
        break;
      }
      case 12:
        len = std::snprintf(buf, sizeof buf, "(PASS %zu)\r\n", pass);
        break;
      default: {
        feed = 300 + static_cast<int>(k % 3) * 50;
        len = std::snprintf(buf, sizeof buf, "N%zu G1 X%.3f Y%.3f Z%.3f F%d\r\n", n, x, y, z,
                            static_cast<int>(feed));
        const Position to{x, y, z};
        // The first G1 starts from an unknown position, so its length is left out of the stats.
        if (positionKnown)
          AddFeedMove(stats,
                      std::sqrt((to.X - at.X) * (to.X - at.X) + (to.Y - at.Y) * (to.Y - at.Y) +
                                (to.Z - at.Z) * (to.Z - at.Z)),
                      feed);
        at = to;
        positionKnown = true;
        break;
      }
    }
    out.append(buf, static_cast<std::size_t>(len));
    n += 1;
    ++written;
  }
  // M30 closes the program only when more than two lines were asked for.
  if (lines > 2) out += "M30\r\n";
  if (statsOut) *statsOut = stats;
  return out;
}

std::string GenerateStraightProgram(std::size_t lines) {
  constexpr std::size_t kRowPoints = 500;
  constexpr double kStepOver = 0.4;
  constexpr double kPointSpacing = 0.2;
  std::string out;
  out.reserve(lines * 26);
  char buf[128];
  std::size_t n = 1;
  auto line = [&](int len) {
    out.append(buf, static_cast<std::size_t>(len));
    ++n;
  };
  out += "%\r\n";
  line(std::snprintf(buf, sizeof buf, "N%zu T1 M6 (FACE MILL)\r\n", n));
  line(std::snprintf(buf, sizeof buf, "N%zu G0 G90 X0. Y0. Z1. S8000 M3\r\n", n));
  std::size_t row = 0;
  // A row starts only while more than five line numbers remain, leaving room for its plunge,
  // points, retract and the closing M30.
  while (n + 5 < lines) {
    const double y = static_cast<double>(row) * kStepOver;
    const bool forward = row % 2 == 0;
    line(std::snprintf(buf, sizeof buf, "N%zu G1 Z-0.2 F200.\r\n", n));
    for (std::size_t i = 1; i <= kRowPoints && n + 3 < lines; ++i) {
      // Forward rows go from 0.2 up to 100, backward rows from 99.8 down to 0; at i = 1 that is
      // 0.2 forward and 99.8 backward.
      const double x = static_cast<double>(forward ? i : kRowPoints - i) * kPointSpacing;
      // The row's wave keeps every point a point of its own.
      const double dy = 0.01 * static_cast<double>(i % 7);
      // Only a row's first point carries F800, which the later points of the row inherit.
      if (i == 1)
        line(std::snprintf(buf, sizeof buf, "N%zu X%.3f Y%.3f F800.\r\n", n, x, y + dy));
      else
        line(std::snprintf(buf, sizeof buf, "N%zu X%.3f Y%.3f\r\n", n, x, y + dy));
    }
    line(std::snprintf(buf, sizeof buf, "N%zu G0 Z1.\r\n", n));
    ++row;
  }
  out += "M30\r\n";
  return out;
}

bool WriteProgram(const std::string& path, std::size_t lines) {
  const std::string text = GenerateProgram(lines);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose runs even after a short write, and its result counts too, so a failed final flush also
  // returns false.
  return std::fclose(f) == 0 && ok;
}

}  // namespace corvelle::bench
