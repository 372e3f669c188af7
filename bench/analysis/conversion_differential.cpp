// The converter's differential run: a few hundred random milling programs
// (work offsets G54..G59 switched, subprogram calls with G91 bodies, G53
// retracts, G91 sections, drilling cycles, arcs in three planes) are taken
// through every output kind and back into G-code, and each result is run by
// LinuxCNC's rs274 beside its source, with every work offset set apart. A
// program is exact when the interpreter makes the same moves from both
// (ends and arc centres within the written decimals), wrong otherwise.
// Outside CI's time budget: run it by hand,
//
//   bench_conversion_differential [programs] [seed]
//
// It prints exact / wrong per output kind and the first wrong program of
// each kind.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/conversion_cases.h"
#include "tests/analysis/rs274_offsets.h"
#include "tests/support/rs274_canon.h"

namespace {

namespace an = corvelle::analysis;
using corvelle::analysis::rs274::Motion;
using corvelle::analysis::rs274::OffsetsSetApart;
using corvelle::testing::CanonMove;
using corvelle::testing::Rs274Run;

constexpr int kDecimals = 4;
// Four decimals written, four printed by rs274, and G91 sums of rounded
// increments.
constexpr double kTolerance = 5e-4;

std::string Fixed(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", v);
  return buffer;
}

// A random program and what it holds.
struct Generated {
  std::string Text;
  bool OffsetSwitches = false;  // G54..G59 named
  bool Cycles = false;          // drilling cycles
};

class ProgramGenerator {
 public:
  explicit ProgramGenerator(unsigned seed) : random_(seed) {}

  // `offsets`: the program may switch work offsets (conversational output
  // runs as written only without).
  Generated Make(bool offsets, bool cycles) {
    offsets_ = offsets;
    cycles_ = cycles;
    lines_.clear();
    generated_ = {};
    generated_.OffsetSwitches = offsets;
    at_[0] = at_[1] = 0.0;
    at_[2] = 20.0;
    zKnown_ = true;
    lines_.push_back("%");
    lines_.push_back("O1000");
    // A G54 named is a datum shift in conversational output, completed by
    // hand: the programs kept to G54 leave it to the control's start.
    lines_.push_back(offsets ? "G21 G17 G90 G40 G80 G54 F300." : "G21 G17 G90 G40 G80 F300.");
    lines_.push_back("G0 X0 Y0 Z20.");
    const int blocks = Between(12, 30);
    for (int i = 0; i < blocks; ++i) Step();
    if (!zKnown_) Absolute("G0", at_[0], at_[1], 30.0);
    lines_.push_back("G0 Z50.");
    lines_.push_back("M30");
    // The body: G91 moves and an arc, back to G90.
    lines_.push_back("O100");
    lines_.push_back("G91 G1 X5. Y0");
    lines_.push_back("G2 X10. Y0 I5. J0");
    lines_.push_back("G1 Y5.");
    lines_.push_back("G90");
    lines_.push_back("M99");
    lines_.push_back("%");
    for (const std::string& l : lines_) generated_.Text += l + "\r\n";
    return generated_;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  double Coordinate() { return Between(-40, 40) * 1.25; }

  void Absolute(const char* code, double x, double y, double z) {
    lines_.push_back(std::string(code) + " X" + Fixed(x) + " Y" + Fixed(y) + " Z" + Fixed(z));
    at_[0] = x, at_[1] = y, at_[2] = z;
    zKnown_ = true;
  }

  void Step() {
    switch (Between(0, 11)) {
      case 0:  // a change of work offset: the next move names every axis
      {
        if (offsets_) lines_.push_back("G" + std::to_string(Between(54, 59)));
        Absolute("G0", Coordinate(), Coordinate(), 10.0);
        break;
      }
      case 1:  // a retract in machine coordinates
        lines_.push_back("G53 G0 Z0");
        zKnown_ = false;
        break;
      case 2:
      case 3:
        Absolute("G0", Coordinate(), Coordinate(), zKnown_ ? at_[2] : 5.0);
        break;
      case 4:  // a feed in XY, Z where the tool is
        if (!zKnown_) return Absolute("G0", at_[0], at_[1], 5.0);
        at_[0] = Coordinate();
        lines_.push_back("G1 X" + Fixed(at_[0]) + " F200.");
        break;
      case 5:
      case 6:
        Arc17();
        break;
      case 7:  // an arc in G18 or G19 and back to G17
      {
        if (!zKnown_) return Absolute("G0", at_[0], at_[1], 5.0);
        const bool zx = Between(0, 1) == 0;
        const double r = Between(2, 8);
        const char* turn = Between(0, 1) ? "G2" : "G3";
        if (zx) {
          lines_.push_back(std::string("G18 ") + turn + " X" + Fixed(at_[0] + 2 * r) + " I" +
                           Fixed(r) + " K0");
          at_[0] += 2 * r;
        } else {
          lines_.push_back(std::string("G19 ") + turn + " Y" + Fixed(at_[1] + 2 * r) + " J" +
                           Fixed(r) + " K0");
          at_[1] += 2 * r;
        }
        lines_.push_back("G17");
        break;
      }
      case 8:  // a G91 section
      {
        const double dx = Between(-8, 8) * 1.25, dy = Between(-8, 8) * 1.25;
        lines_.push_back("G91 G1 X" + Fixed(dx) + " Y" + Fixed(dy) + " F250.");
        lines_.push_back("G3 X10. Y0 I5. J0");
        lines_.push_back("G90");
        at_[0] += dx + 10.0;
        at_[1] += dy;
        break;
      }
      case 9:  // a call of the G91 body, once or twice
      {
        const int times = Between(1, 2);
        lines_.push_back(times == 1 ? "M98 P100" : "M98 P100 L2");
        at_[0] += 15.0 * times;
        at_[1] += 5.0 * times;
        break;
      }
      case 10:  // holes
      {
        if (!cycles_) return Absolute("G0", Coordinate(), Coordinate(), zKnown_ ? at_[2] : 5.0);
        generated_.Cycles = true;
        static constexpr const char* kCycles[] = {"G81", "G83", "G73"};
        const char* cycle = kCycles[Between(0, 2)];
        const bool rPlane = Between(0, 1) == 0;
        if (!zKnown_) Absolute("G0", at_[0], at_[1], 10.0);
        std::string hole = std::string(rPlane ? "G99 " : "G98 ") + cycle + " X" +
                           Fixed(Coordinate()) + " Y" + Fixed(Coordinate()) + " Z-5. R2.";
        if (cycle[2] != '1') hole += " Q1.5";
        lines_.push_back(hole + " F120.");
        const int more = Between(0, 2);
        double x = 0, y = 0;
        for (int h = 0; h < more; ++h) {
          x = Coordinate(), y = Coordinate();
          lines_.push_back("X" + Fixed(x) + " Y" + Fixed(y));
        }
        lines_.push_back("G80");
        // Where the tool is left: the rapid after names every axis.
        Absolute("G0", Coordinate(), Coordinate(), 10.0);
        break;
      }
      default:  // a move to where the tool is after G53, Z given
        if (!zKnown_) Absolute("G0", at_[0], at_[1], 8.0);
        break;
    }
  }

  // A G17 arc from where the tool stands: a centre beside it, a turn of a
  // quarter to three quarters.
  void Arc17() {
    if (!zKnown_) return Absolute("G0", at_[0], at_[1], 5.0);
    const double i = Between(-6, 6) * 1.25, j = Between(1, 6) * 1.25;
    const double cx = at_[0] + i, cy = at_[1] + j;
    const double r = std::hypot(i, j);
    const double start = std::atan2(-j, -i);
    const bool clockwise = Between(0, 1) == 0;
    const double sweep = (Between(1, 3) * 0.5) * 3.14159265358979323846 * (clockwise ? -1 : 1);
    const double x = cx + r * std::cos(start + sweep), y = cy + r * std::sin(start + sweep);
    lines_.push_back(std::string(clockwise ? "G2" : "G3") + " X" + Fixed(x) + " Y" + Fixed(y) +
                     " I" + Fixed(i) + " J" + Fixed(j) + " F200.");
    // The end as written: the next move starts there.
    at_[0] = std::strtod(Fixed(x).c_str(), nullptr);
    at_[1] = std::strtod(Fixed(y).c_str(), nullptr);
  }

  std::mt19937 random_;
  std::vector<std::string> lines_;
  Generated generated_;
  double at_[3] = {0, 0, 0};
  bool zKnown_ = true;
  bool offsets_ = true;
  bool cycles_ = true;
};

std::string Convert(int fileType, int kind, const std::string& text) {
  an::ConversionRequest request;
  request.FileType = fileType;
  request.OutputKind = kind;
  request.Text = text;
  request.Settings.ArcOverride = an::ArcOverrideRelative;
  request.Settings.DecimalsOut = kDecimals;
  request.SourceName = "differential.nc";
  return an::RunConversion(request).Text;
}

// The G-code a control is given for output kind `kind`: G-code directly
// (absolute centres switched on for kind 1), APT CL and conversational read
// by our readers and written as G-code.
std::string GCodeOf(const std::string& source, int kind) {
  const std::string out = Convert(corvelle::FileTypeGCode, kind, source);
  switch (kind) {
    case an::OutputGCodeAbsolute: {
      const std::size_t lineEnd = out.find('\n');
      return out.substr(0, lineEnd + 1) + "G90.1\r\n" + out.substr(lineEnd + 1);
    }
    case an::OutputAptCl:
      return Convert(corvelle::FileTypeAptCl, an::OutputGCodeRelative, out);
    case an::OutputConversational:
      return Convert(corvelle::FileTypeConversational, an::OutputGCodeRelative, out);
    default:
      return out;
  }
}

// A straight move to where the tool stands moves nothing (a G91 X0 Y0
// block): a writer may leave it out.
std::vector<CanonMove> Moving(const std::vector<CanonMove>& moves) {
  std::vector<CanonMove> kept;
  for (const CanonMove& m : moves) {
    bool stands = !kept.empty() && m.Type != CanonMove::Kind::Arc;
    for (int x = 0; x < 3 && stands; ++x) stands = std::fabs(m.End[x] - kept.back().End[x]) <= 1e-9;
    if (!stands) kept.push_back(m);
  }
  return kept;
}

// The same moves, in order, ends and centres within the tolerance.
bool SameMotion(const Rs274Run& source, const Rs274Run& output, std::string& why) {
  if (!output.Error.empty() && source.Error.empty()) {
    why = "rs274 stopped: " + output.Error;
    return false;
  }
  const std::vector<CanonMove> a = Moving(Motion(source)), b = Moving(Motion(output));
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    bool same = a[i].Type == b[i].Type ||
                (a[i].Type != CanonMove::Kind::Arc && b[i].Type != CanonMove::Kind::Arc);
    for (int x = 0; x < 3 && same; ++x) {
      same = std::fabs(a[i].End[x] - b[i].End[x]) <= kTolerance;
      if (same && a[i].Type == CanonMove::Kind::Arc)
        same = std::fabs(a[i].Centre[x] - b[i].Centre[x]) <= kTolerance &&
               (a[i].Turn < 0) == (b[i].Turn < 0);
    }
    if (!same) {
      why = "move " + std::to_string(i) + " differs";
      return false;
    }
  }
  if (a.size() != b.size()) {
    why = std::to_string(a.size()) + " moves against " + std::to_string(b.size());
    return false;
  }
  return true;
}

struct Tally {
  const char* Name = "";
  int Kind = 0;
  int Exact = 0;
  int Wrong = 0;
  int Skipped = 0;  // conversational: programs with offset switches
  std::string FirstWrong;
};

}  // namespace

int main(int argc, char** argv) {
  if (!corvelle::testing::Rs274Installed()) {
    std::fprintf(stderr, "rs274 is not installed (Debian linuxcnc-uspace)\n");
    return 2;
  }
  const int programs = argc > 1 ? std::atoi(argv[1]) : 300;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 86u;
  ProgramGenerator generator(seed);
  std::vector<Tally> tallies;
  for (const auto& [name, kind] :
       {std::pair{"G-code, relative centres", an::OutputGCodeRelative},
        std::pair{"G-code, absolute centres", an::OutputGCodeAbsolute},
        std::pair{"G-code, R words", an::OutputGCodeRadius},
        std::pair{"APT CL, read back into G-code", an::OutputAptCl},
        std::pair{"conversational, read back into G-code", an::OutputConversational}}) {
    Tally t;
    t.Name = name;
    t.Kind = kind;
    tallies.push_back(t);
  }
  const corvelle::testing::Rs274WorkOffsets offsets = OffsetsSetApart();
  int sourceErrors = 0;
  for (int p = 0; p < programs; ++p) {
    // Every other program keeps to G54, every fourth drills no hole.
    const Generated program = generator.Make(p % 2 == 0, p % 4 != 3);
    const Rs274Run source = corvelle::testing::RunRs274WithOffsets(program.Text, offsets);
    if (!source.Error.empty()) {
      ++sourceErrors;
      continue;
    }
    std::vector<std::future<Rs274Run>> runs;
    std::vector<std::string> texts;
    for (const Tally& t : tallies) texts.push_back(GCodeOf(program.Text, t.Kind));
    for (const std::string& text : texts)
      runs.push_back(std::async(std::launch::async, corvelle::testing::RunRs274WithOffsets,
                                std::string_view(text), std::cref(offsets)));
    for (std::size_t k = 0; k < tallies.size(); ++k) {
      Tally& t = tallies[k];
      const Rs274Run output = runs[k].get();
      // Conversational output leaves a work offset as a datum shift and a
      // drilling cycle's values to be completed by hand: such a program
      // does not run as written.
      if (t.Kind == an::OutputConversational && (program.OffsetSwitches || program.Cycles)) {
        ++t.Skipped;
        continue;
      }
      std::string why;
      if (SameMotion(source, output, why)) {
        ++t.Exact;
      } else {
        ++t.Wrong;
        if (t.FirstWrong.empty())
          t.FirstWrong = "program " + std::to_string(p) + ": " + why + "\n" + program.Text +
                         "--- output ---\n" + texts[k];
      }
    }
  }
  std::printf("%d random programs (seed %u), %d refused by rs274 itself\n", programs, seed,
              sourceErrors);
  for (const Tally& t : tallies) {
    std::printf("%-40s exact %4d  wrong %4d", t.Name, t.Exact, t.Wrong);
    if (t.Skipped) std::printf("  (%d with work offsets or cycles not run)", t.Skipped);
    std::printf("\n");
  }
  for (const Tally& t : tallies)
    if (!t.FirstWrong.empty())
      std::printf("\n== first wrong, %s ==\n%s\n", t.Name, t.FirstWrong.c_str());
  return 0;
}
