// A generated CAM-like program (lines, arcs and helices in G17, G18 and G19
// given by relative centres or by radius, drilling cycles) whose true end
// points and centres are known: the reader must find them again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ncmodel/gcode_reader.h"

namespace corvelle {
namespace {

struct Expected {
  double x, y, z;
  bool arc = false;
  int plane = 17;
  double ca = 0, cb = 0;  // centre on the plane's two axes
};

struct Program {
  std::string text;
  std::vector<Expected> blocks;
};

double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }

Program Generate(unsigned seed, int blocks, bool absoluteCentres) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coord(-50.0, 50.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Program p;
  char buf[160];
  double pos[3] = {0, 0, 0};
  auto line = [&](const char* text, Expected e) {
    p.text += text;
    p.text += "\r\n";
    p.blocks.push_back(e);
  };
  line("G90 G17 G0 X0. Y0. Z0.", {0, 0, 0});
  int plane = 17;
  for (int n = 0; n < blocks; ++n) {
    const double pick = unit(rng);
    if (pick < 0.3) {
      for (double& c : pos) c = Round4(coord(rng));
      std::snprintf(buf, sizeof buf, "G1 X%.4f Y%.4f Z%.4f F500.", pos[0], pos[1], pos[2]);
      line(buf, {pos[0], pos[1], pos[2]});
    } else if (pick < 0.9) {
      // An arc in a random plane: (a, b) are the plane's axes, h the third.
      const int newPlane = 17 + static_cast<int>(rng() % 3);
      if (newPlane != plane) {
        plane = newPlane;
        std::snprintf(buf, sizeof buf, "G%d", plane);
        line(buf, {pos[0], pos[1], pos[2]});
      }
      const int ia = plane == 19 ? 1 : 0;
      const int ib = plane == 17 ? 1 : 2;
      const int ih = 3 - ia - ib;
      const double r = 2.0 + 20.0 * unit(rng);
      const double start = std::atan2(0.3, 1.0) + 6.28 * unit(rng);
      const double ca = pos[ia] - r * std::cos(start);
      const double cb = pos[ib] - r * std::sin(start);
      const bool byRadius = unit(rng) < 0.4;
      // Radius arcs stay clear of half circles, where the centre is ill-defined.
      const double sweep = (byRadius ? 0.5 + 2.0 * unit(rng) : 0.3 + 5.5 * unit(rng)) *
                           (unit(rng) < 0.5 ? 1.0 : -1.0);
      const double end[2] = {Round4(ca + r * std::cos(start + sweep)),
                             Round4(cb + r * std::sin(start + sweep))};
      const bool clockwise = sweep < 0;
      const double helix = unit(rng) < 0.3 ? Round4(pos[ih] - 2.0 * unit(rng)) : pos[ih];
      const char axis[3] = {'X', 'Y', 'Z'};
      const char centre[3] = {'I', 'J', 'K'};
      double next[3];
      next[ia] = end[0];
      next[ib] = end[1];
      next[ih] = helix;
      Expected e{next[0], next[1], next[2], true, plane};
      if (byRadius) {
        // The written radius takes the shorter arc: G2/G3 chosen so that the
        // control's rule for the plane gives this centre.
        const int g = (plane == 18) ? (clockwise ? 3 : 2) : (clockwise ? 2 : 3);
        const double chord = std::hypot(end[0] - pos[ia], end[1] - pos[ib]);
        const double rr = Round4(r);
        if (chord / 2.0 > rr - 0.01) continue;  // nearly a half circle
        std::snprintf(buf, sizeof buf, "G%d %c%.4f %c%.4f %c%.4f R%.4f", g, axis[ia], end[0],
                      axis[ib], end[1], axis[ih], helix, std::fabs(sweep) <= M_PI ? rr : -rr);
        // With a rounded radius the exact centre moves a little; recompute it
        // from the written numbers as the midpoint offset along the normal.
        const double mx = (pos[ia] + end[0]) / 2.0, my = (pos[ib] + end[1]) / 2.0;
        const double dx = end[0] - pos[ia], dy = end[1] - pos[ib];
        const double d = std::hypot(dx, dy);
        const double h = std::sqrt(rr * rr - d * d / 4.0);
        const double n1x = -dy / d, n1y = dx / d;
        const double c1x = mx + h * n1x, c1y = my + h * n1y;
        const double c2x = mx - h * n1x, c2y = my - h * n1y;
        const bool first = std::hypot(c1x - ca, c1y - cb) < std::hypot(c2x - ca, c2y - cb);
        e.ca = first ? c1x : c2x;
        e.cb = first ? c1y : c2y;
      } else {
        const double ri = absoluteCentres ? Round4(ca) : Round4(ca - pos[ia]);
        const double rj = absoluteCentres ? Round4(cb) : Round4(cb - pos[ib]);
        std::snprintf(buf, sizeof buf, "G%d %c%.4f %c%.4f %c%.4f %c%.4f %c%.4f", clockwise ? 2 : 3,
                      axis[ia], end[0], axis[ib], end[1], axis[ih], helix, centre[ia], ri,
                      centre[ib], rj);
        e.ca = absoluteCentres ? ri : pos[ia] + ri;
        e.cb = absoluteCentres ? rj : pos[ib] + rj;
      }
      line(buf, e);
      pos[0] = next[0];
      pos[1] = next[1];
      pos[2] = next[2];
    } else {
      // A few holes: the cycle depth is no end point, Z stays.
      const double x = Round4(coord(rng)), y = Round4(coord(rng));
      std::snprintf(buf, sizeof buf, "G81 X%.4f Y%.4f Z-7.5 R1. F100.", x, y);
      line(buf, {x, y, pos[2]});
      const double x2 = Round4(coord(rng));
      std::snprintf(buf, sizeof buf, "X%.4f", x2);
      line(buf, {x2, y, pos[2]});
      line("G80", {x2, y, pos[2]});
      pos[0] = x2;
      pos[1] = y;
    }
  }
  return p;
}

TEST(GCodeReaderGeometry, GeneratedProgramReadsBack) {
  // Relative and absolute centres, both detected by the reader itself.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    const Program p = Generate(seed, 2000, seed % 2 == 0);
    GCodeReadRequest request;
    request.Text = std::string_view(p.text).substr(0, p.text.size() - 2);
    request.Options = 0x70000;  // centre mode decided by the reader
    std::vector<CorvelleExportRecMemory> records;
    BuildMotionRecords(NcContext(), request, records);
    ASSERT_EQ(records.size(), p.blocks.size());
    int arcs = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const CorvelleExportRecMemory& r = records[i];
      const Expected& e = p.blocks[i];
      SCOPED_TRACE(testing::Message() << "seed " << seed << " line " << r.Line);
      ASSERT_NEAR(r.X, e.x, 1e-9);
      ASSERT_NEAR(r.Y, e.y, 1e-9);
      ASSERT_NEAR(r.Z, e.z, 1e-9);
      ASSERT_EQ(r.Errors, 0u);
      if (!e.arc) continue;
      ++arcs;
      double ca = r.I, cb = r.J;
      if (e.plane == 18) cb = r.K;
      if (e.plane == 19) {
        ca = r.J;
        cb = r.K;
      }
      ASSERT_NEAR(ca, e.ca, 1e-6);
      ASSERT_NEAR(cb, e.cb, 1e-6);
    }
    EXPECT_GT(arcs, 1000);
  }
}

// G90.1 and G91.1 say how the centre words are read from there on, over
// whatever reading the program was taken to have (our absolute-centre
// output wraps a circle whose centre only the control knows in them).
TEST(GCodeReaderGeometry, G90_1AndG91_1NameTheCentreReading) {
  struct Case {
    const char* Name;
    ReaderOptions Options;  // the reading the program is taken to have
    const char* Text;
    double CentreX;  // of the last block, a circle from X10
  };
  constexpr ReaderOptions kAbsoluteReading = ReaderOptionBits::ArcCentreAbsolute;
  constexpr ReaderOptions kRelativeReading = ReaderOptionBits::ArcCentreRelative;
  constexpr ReaderOptions kInverseReading = ReaderOptionBits::ArcCentreRelativeInverse;
  const Case cases[] = {
      {"G91.1 in an absolute reading", kAbsoluteReading,
       "G90 G17 G0 X10. Y0\r\nG2 I15. J0\r\nG91.1\r\nG2 I5. J0", 15.0},
      {"G90.1 after G91.1", kAbsoluteReading, "G90 G17 G0 X10. Y0\r\nG91.1\r\nG90.1\r\nG2 I15. J0",
       15.0},
      {"G90.1 in a relative reading", kRelativeReading, "G90 G17 G0 X10. Y0\r\nG90.1 G2 I15. J0",
       15.0},
      {"no switch: the reading holds", kRelativeReading, "G90 G17 G0 X10. Y0\r\nG2 I5. J0", 15.0},
      // The inverse sign belongs to relative centres only: an absolute
      // centre is read as written, on the G90.1 block and after it.
      {"G90.1 in an inverse reading", kInverseReading, "G90 G17 G0 X10. Y0\r\nG90.1 G2 I15. J0",
       15.0},
      {"G90.1 before the arc, inverse reading", kInverseReading,
       "G90 G17 G0 X10. Y0\r\nG90.1\r\nG2 I15. J0", 15.0},
      {"G91.1 in an inverse reading", kInverseReading,
       "G90 G17 G0 X10. Y0\r\nG90.1\r\nG91.1 G2 I-5. J0", 15.0},
      {"no switch: inverse", kInverseReading, "G90 G17 G0 X10. Y0\r\nG2 I-5. J0", 15.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GCodeReadRequest request;
    request.Text = c.Text;
    request.Options = c.Options;
    std::vector<CorvelleExportRecMemory> records;
    BuildMotionRecords(NcContext(), request, records);
    ASSERT_FALSE(records.empty());
    EXPECT_NEAR(records.back().I, c.CentreX, 1e-9);
    EXPECT_NEAR(records.back().X, 10.0, 1e-9);
  }
}

// The reading guessed from the program leaves the arcs under G90.1 or G91.1
// out: they name their own. An arc before a repeated call of a body that
// uses G90.1 keeps the relative reading a control gives it (its start lies
// on its own axis line, so its geometry tells nothing).
TEST(GCodeReaderGeometry, ArcsUnderG90_1DoNotDecideTheGuessedReading) {
  const std::string body = "O100\r\nG0 X60 Y0\r\nG90.1 G2 X70 Y0 I65 J0\r\nG91.1\r\nM99";
  for (const char* call : {"M98 P100 L2", "M98 P100 L4"}) {
    SCOPED_TRACE(call);
    const std::string text = "G21 G17 G90 G0 X40 Y0 Z0 F100\r\nG3 X40 Y10 I0 J5\r\n" +
                             std::string(call) + "\r\nM30\r\n" + body;
    GCodeReadRequest request;
    request.Text = text;
    request.Options = 0x70000;  // as the analysis reads: the reading is guessed
    std::vector<CorvelleExportRecMemory> records;
    BuildMotionRecords(NcContext(), request, records);
    ASSERT_GT(records.size(), 2u);
    EXPECT_NEAR(records[1].I, 40.0, 1e-9);
    EXPECT_NEAR(records[1].J, 5.0, 1e-9);
    // The body's arcs keep their absolute centre.
    for (const CorvelleExportRecMemory& r : records) {
      if (r.Line == 7) {
        EXPECT_NEAR(r.I, 65.0, 1e-9);
      }
    }
  }
}

}  // namespace
}  // namespace corvelle
