#pragma once
// A seeded generator of small random programs for the converter's property
// test: G-code with work offsets, G53 retracts, G28 returns, subprogram
// calls, G90.1/G91.1 sections, G20/G21 sections (one right after the
// program sets an offset's values), the three planes and drilling cycles,
// modes with their cancels, the extended offsets (G54.1 P), reference
// points by number (G30 P3), calls of the control's own subprograms
// (M198), inverse-time feeds (G93), fine boring (G76), left-hand taps
// (G74), cycles defined with K0 and rows of holes in G91 counted by K or L;
// APT CL programs
// (a CIRCLE in the ZX or YZ plane before drilled holes) and conversational
// programs with the G-code they mean.
//
// rs274 runs a mill's dialect only in part: the modes are written so that
// they move nothing the control would move otherwise (a scale of 1, a
// rotation of 0, a mirror about the line the moves keep to, polar points on
// the X axis, a modal call of an empty macro), and the batch runner reads
// each program in rs274's words (see rs274_batch.h). What the modes are
// for, their words reaching every output, the test checks in the text.
// Every arc is exact at three decimals (its ends and centre lie on integer
// Pythagorean points from its start), so that a control's radius check
// never refuses a source and any difference is the converter's. The same
// seed gives the same program on every machine: the numbers come from a
// generator of our own, not from a library distribution.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/rs274_canon.h"

namespace corvelle::analysis::random_program {

// The features a generated G-code program may use; each is chosen per seed
// where it is on.
struct Features {
  bool WorkOffsets = true;
  bool MachineRetracts = true;  // G53 G0 Z0
  bool HomeReturns = true;      // G91 G28 Z0, a bare G28
  bool Calls = true;
  bool AbsoluteCentres = true;  // G90.1 sections
  bool Units = true;            // G20 sections in a G21 program
  bool Planes = true;           // arcs in G18 and G19
  bool Cycles = true;           // G81 and G83 holes
  bool Incremental = true;      // G91 moves and arcs
  // A full circle right after a full circle, from the same point.
  bool CircleAfterCircle = true;
  bool SecondReference = true;  // G91 G30 Z0, G30 Z.. (often right after an arc)
  bool OffsetValues = true;     // G10 L2 / G10 L20 of a work offset, the one in force too
  bool MacroCalls = true;       // G65 P.. with argument words a control never moves to
  // G16/G15, G51/G50, G51.1/G50.1, G66/G67 and G68/G69 around a few moves.
  bool ModePairs = true;
  bool ExtendedOffsets = true;  // G54.1 P.. sections
  bool ExternalCalls = true;    // M198 P.. of a subprogram the control holds
  bool InverseTime = true;      // G93 moves, each with its F, then G94
  bool FineBoring = true;       // G76 as the program's first cycle
  // A cycle block with K0: the cycle defined away from the tool, no hole
  // drilled there and no move; the holes after it are drilled.
  bool DefinedCycles = true;
  // A row of holes in G91: R from the clear level, Z from R, the holes
  // counted by K or L, later holes by X or Y increments.
  bool IncrementalCycles = true;
  bool LeftHandTaps = true;  // G74, the spindle turning backwards (M4)
};

struct Program {
  std::string Text;     // the source, in its own format
  std::string Meaning;  // the G-code it means (the source itself for G-code)
  // What the program uses, for the failure message and for the outputs
  // that cannot carry it.
  bool UsesOffsets = false, UsesG53 = false, UsesG28 = false, UsesCycles = false;
  bool UsesCalls = false, UsesAbsoluteCentres = false, UsesUnits = false;
  bool UsesG30 = false, UsesG10 = false, UsesG65 = false;
  bool UsesModes = false, UsesG54P = false, UsesM198 = false, UsesG93 = false, UsesG76 = false;
  bool UsesK0 = false, UsesG91Cycles = false, UsesG74 = false;
  std::string Uses() const {
    std::string s;
    const std::pair<bool, const char*> all[] = {{UsesOffsets, "offsets"},
                                                {UsesG53, "G53"},
                                                {UsesG28, "G28"},
                                                {UsesCycles, "cycles"},
                                                {UsesCalls, "calls"},
                                                {UsesUnits, "G20"},
                                                {UsesAbsoluteCentres, "G90.1"},
                                                {UsesG30, "G30"},
                                                {UsesG10, "G10"},
                                                {UsesG65, "G65"},
                                                {UsesModes, "modes"},
                                                {UsesG54P, "G54.1 P"},
                                                {UsesM198, "M198"},
                                                {UsesG93, "G93"},
                                                {UsesG76, "G76"},
                                                {UsesK0, "K0"},
                                                {UsesG91Cycles, "G91 cycles"},
                                                {UsesG74, "G74"}};
    for (const auto& [on, name] : all)
      if (on) s += std::string(s.empty() ? "" : " ") + name;
    return s.empty() ? "moves and arcs" : s;
  }
};

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  // Each seed starts its own stream, not the next seed's shifted by one.
  explicit Random(std::uint64_t seed) : state_(seed) { state_ = Next() ^ 0xD1B54A32D192ED03ull; }
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Int(int low, int high) { return low + static_cast<int>(Next() % (high - low + 1)); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }

 private:
  std::uint64_t state_;
};

// Integer points on circles of a few radii.
struct CircleRadius {
  int R;
  std::vector<std::array<int, 2>> Points;
};
inline const std::vector<CircleRadius>& Circles() {
  static const std::vector<CircleRadius> circles = [] {
    std::vector<CircleRadius> c;
    for (const int r : {5, 10, 13, 25}) {
      CircleRadius one{r, {}};
      for (int x = -r; x <= r; ++x)
        for (int y = -r; y <= r; ++y)
          if (x * x + y * y == r * r) one.Points.push_back({x, y});
      c.push_back(one);
    }
    return c;
  }();
  return circles;
}

inline std::string Number(double v) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.3f", std::fabs(v) < 5e-7 ? 0.0 : v);
  std::string s(buffer);
  while (s.back() == '0') s.pop_back();
  return s;  // "12." keeps its point
}

inline bool Round(double v) { return std::fabs(v * 1000.0 - std::round(v * 1000.0)) < 1e-6; }

constexpr double kMillimetresPerInch = 25.4;

// The G-code generator's picture of the control: the program position in
// the units in force, the machine position in millimetres.
class GCodeProgram {
 public:
  GCodeProgram(std::uint64_t seed, const Features& f,
               const corvelle::testing::Rs274WorkOffsets& offsets)
      : random_(seed), features_(f), offsets_(offsets), subprogram_(1000 + 2 * (seed % 4000)) {}

  Program Make() {
    Line("G21 G17 G90 G94 G40 G80 F200.");
    Line("G0 X" + Number(random_.Int(-20, 20)) + " Y" + Number(random_.Int(-20, 20)) + " Z" +
         Number(random_.Int(5, 20)));
    SetProgram(0, Value(lines_.back(), 'X'));
    SetProgram(1, Value(lines_.back(), 'Y'));
    SetProgram(2, Value(lines_.back(), 'Z'));
    const int blocks = random_.Int(10, 22);
    for (int b = 0; b < blocks; ++b) Block();
    if (absolute_) Line("G91.1");
    if (inch_) Line("G21");
    Line("G90 G17 G0 Z" + Number(At(2) + 10.0));
    Line("M30");
    for (const std::string& l : body_) Line(l);
    std::string text;
    for (const std::string& l : lines_) text += l + "\r\n";
    p_.Text = p_.Meaning = text;
    return p_;
  }

 private:
  double Offset(int axis) const { return offsets_.Value[workOffset_][axis]; }
  double Factor() const { return inch_ ? kMillimetresPerInch : 1.0; }
  double At(int axis) const { return (machine_[axis] - Offset(axis)) / Factor(); }
  void SetProgram(int axis, double v) { machine_[axis] = v * Factor() + Offset(axis); }
  static double Value(const std::string& line, char letter) {
    const std::size_t at = line.find(std::string(" ") + letter);
    return std::strtod(line.c_str() + at + 2, nullptr);
  }
  void Line(const std::string& l) { lines_.push_back(l); }

  void Block() {
    const int pick = random_.Int(0, 99);
    // Only a block that moves the tool comes between two circles.
    const std::size_t before = lines_.size();
    const bool circleBefore = lastWasCircle_;
    Pick(pick);
    if (lastWasCircle_ == circleBefore && lines_.size() != before && MovedSince(before))
      lastWasCircle_ = false;
  }

  bool MovedSince(std::size_t first) const {
    for (std::size_t i = first; i < lines_.size(); ++i)
      if (lines_[i].find_first_of("XYZ") != std::string::npos || lines_[i].find("M98") == 0)
        return true;
    return false;
  }

  void Pick(int pick) {
    if (pick < 4 && features_.ModePairs) return ModePair();
    if (pick < 6 && features_.ExtendedOffsets) return ExtendedOffset();
    if (pick < 7 && features_.ExternalCalls) return ExternalCall();
    if (pick < 9 && features_.InverseTime) return InverseTime();
    if (pick < 30) return Straight();
    if (pick < 55) return Arc(false);
    if (pick < 60 && features_.Planes) return Plane();
    if (pick < 65 && features_.WorkOffsets) return WorkOffset();
    if (pick < 69 && features_.MachineRetracts) return MachineRetract();
    if (pick < 73 && features_.HomeReturns) return HomeReturn();
    if (pick < 79 && features_.Calls && !absolute_ && calls_ < 2) return Call();
    if (pick < 84 && features_.AbsoluteCentres) return CentreMode();
    if (pick < 89 && features_.Units) return Units();
    if (pick < 95 && features_.Cycles && plane_ == 17) return Cycle();
    if (pick < 97 && features_.SecondReference) return SecondReference();
    if (pick < 98 && features_.OffsetValues && !inch_)
      return features_.Units ? OffsetValuesThenUnits() : OffsetValues();
    if (pick < 99 && features_.MacroCalls) return MacroCall();
    Straight();
  }

  // A mode and its cancel around moves it leaves where they are.
  void ModePair() {
    p_.UsesModes = true;
    const int z = random_.Int(2, 10);
    // Polar coordinates and the mirror about X are the XY plane's.
    const int mode = plane_ == 17 ? random_.Int(0, 4) : 2 * random_.Int(0, 1) + 1;
    switch (mode) {
      case 0: {
        // Polar points on the X axis: radius X at angle 0.
        Line("G16");
        const int r = random_.Int(0, 30);
        Line("G90 G1 X" + Number(r) + " Y0 Z" + Number(z));
        SetProgram(0, r);
        SetProgram(1, 0);
        SetProgram(2, z);
        Line("G15");
        break;
      }
      case 1:
        Line("G51 X0 Y0 P1000");
        Straight(false);
        Line("G50");
        break;
      case 2: {
        // Mirrored about the line X = x, the moves keep to.
        const int x = random_.Int(-20, 20);
        Line("G51.1 X" + Number(x));
        Line("G90 G1 X" + Number(x) + " Y" + Number(random_.Int(-20, 20)) + " Z" + Number(z));
        SetProgram(0, x);
        SetProgram(1, Value(lines_.back(), 'Y'));
        SetProgram(2, z);
        Line("G50.1 X" + Number(x));
        break;
      }
      case 3:
        Line("G66 P9010 R2. Z-5.");
        Straight(false);
        Line("G67");
        break;
      default:
        Line("G68 X0 Y0 R0");
        Straight(false);
        Line("G69");
        break;
    }
  }

  // An offset of the extended set, a move in it, and back to the offset in
  // force.
  void ExtendedOffset() {
    p_.UsesG54P = true;
    Line("G54.1 P" + std::to_string(random_.Int(1, 48)));
    Straight(false);
    Line("G" + std::to_string(54 + workOffset_));
  }

  // A call of a subprogram in the control's memory (the file holds none:
  // its own subprograms are numbered from 1000 to 8999).
  void ExternalCall() {
    p_.UsesM198 = true;
    Line("M198 P" + std::to_string(random_.Int(9100, 9899)));
  }

  // Moves whose F is the inverse of their time, each with its own.
  void InverseTime() {
    p_.UsesG93 = true;
    Line("G93");
    for (int m = random_.Int(1, 2); m > 0; --m) {
      Straight(false);
      if (lines_.back().starts_with("G0")) lines_.back().replace(0, 2, "G1");
      lines_.back() += " F" + Number(random_.Int(2, 40));
    }
    Line("G94 F200.");
  }

  // The second reference point is machine zero in rs274's parameters, as
  // home is: Z goes there through the via point, from where the tool
  // stands (G91 Z0) or through a point above it.
  void SecondReference() {
    p_.UsesG30 = true;
    if (random_.Chance(60)) {
      // The second reference point, or named by its number (P2, P3).
      const int p = random_.Int(0, 3);
      Line(p < 2 ? "G91 G30 Z0" : "G91 G30 P" + std::to_string(p) + " Z0");
      Line("G90");
    } else {
      Line("G30 Z" + Number(std::ceil(At(2)) + random_.Int(1, 5)));
    }
    machine_[2] = 0.0;
  }

  // A work offset's values set by the program (the one in force, at times):
  // L2 names them, L20 makes the tool's place the given coordinates.
  void OffsetValues() {
    p_.UsesG10 = true;
    const int n = random_.Chance(50) ? workOffset_ : random_.Int(0, 5);
    std::string l =
        "G10 L" + std::string(random_.Chance(60) ? "2" : "20") + " P" + std::to_string(n + 1);
    const bool here = l.find("L20") != std::string::npos;
    for (int a = 0; a < 3; ++a) {
      if (!random_.Chance(70)) continue;
      const double v = random_.Int(a == 2 ? -60 : -100, a == 2 ? 0 : 100);
      l += std::string(" ") + "XYZ"[a] + Number(v);
      offsets_.Value[n][a] = here ? machine_[a] - v : v;
    }
    Line(l);
  }

  // A work offset's values set, then the units switched (at times): the
  // offset holds lengths, which the moves after it read in the new units.
  void OffsetValuesThenUnits() {
    OffsetValues();
    if (random_.Chance(50)) Units();
  }

  // A macro call: rs274 knows no G65, and runs these programs with the
  // call left out (an empty macro); no output may move to its words.
  void MacroCall() {
    p_.UsesG65 = true;
    Line("G65 P9" + std::to_string(random_.Int(100, 999)) + " X" + Number(random_.Int(-50, 50)) +
         " Y" + Number(random_.Int(-50, 50)) + " R" + Number(random_.Int(1, 30)) + " A0 B8.");
  }

  // A move of some axes, absolute or (G91) incremental: an increment only
  // from a round position, so that the source stays exact.
  void Straight(bool mayIncrement = true) {
    const bool rapid = random_.Chance(30);
    bool incremental = mayIncrement && features_.Incremental && random_.Chance(30);
    for (int a = 0; a < 3; ++a) incremental = incremental && Round(At(a));
    std::string l = std::string(rapid ? "G0" : "G1") + (incremental ? " G91" : "");
    const int given = random_.Int(1, 7);  // a set of the three axes
    for (int a = 0; a < 3; ++a) {
      if (!(given & (1 << a))) continue;
      const double v = random_.Int(a == 2 ? -10 : -40, a == 2 ? 20 : 40) / (inch_ ? 8.0 : 1.0);
      l += std::string(" ") + "XYZ"[a] + Number(v);
      SetProgram(a, incremental ? At(a) + v : v);
    }
    Line(l);
    if (incremental) Line("G90");
  }

  // An arc in the plane in force from where the tool stands, or a full
  // circle; in a body (`inBody`) always with relative words.
  void Arc(bool inBody) {
    const int first = plane_ == 17 ? 0 : plane_ == 18 ? 2 : 1;   // turning order
    const int second = plane_ == 17 ? 1 : plane_ == 18 ? 0 : 2;  // G18: Z, X
    if (!inBody && (!Round(At(first)) || !Round(At(second)))) return Straight();
    const CircleRadius& c = Circles()[random_.Int(0, static_cast<int>(Circles().size()) - 1)];
    const double scale = inch_ ? 1.0 / 8.0 : 1.0;
    const auto& s = c.Points[random_.Next() % c.Points.size()];
    const bool full = random_.Chance(15) && (features_.CircleAfterCircle || !lastWasCircle_);
    const auto& e = full ? s : c.Points[random_.Next() % c.Points.size()];
    const bool incremental = inBody || (features_.Incremental && random_.Chance(25));
    const std::string code = random_.Chance(50) ? "G2" : "G3";
    double start[3], centre[3], end[3];
    for (int a = 0; a < 3; ++a) start[a] = centre[a] = end[a] = inBody ? 0.0 : At(a);
    centre[first] -= s[0] * scale;
    centre[second] -= s[1] * scale;
    end[first] = centre[first] + e[0] * scale;
    end[second] = centre[second] + e[1] * scale;
    const char axis[3] = {'X', 'Y', 'Z'};
    const char centreLetter[3] = {'I', 'J', 'K'};
    std::string l = code + (incremental && !inBody ? " G91" : "");
    for (const int a : {0, 1, 2}) {
      if (a != first && a != second) continue;
      l += std::string(" ") + axis[a] + Number(incremental ? end[a] - start[a] : end[a]);
    }
    for (const int a : {0, 1, 2}) {
      if (a != first && a != second) continue;
      l += std::string(" ") + centreLetter[a] +
           Number(absolute_ && !inBody ? centre[a] : centre[a] - start[a]);
    }
    if (inBody) {
      body_.push_back(l);
      for (const int a : {first, second}) bodyMove_[a] += end[a] - start[a];
      return;
    }
    Line(l);
    if (incremental) Line("G90");
    lastWasCircle_ = full;
    SetProgram(first, end[first]);
    SetProgram(second, end[second]);
  }

  void Plane() {
    plane_ = 17 + random_.Int(0, 2);
    Line("G" + std::to_string(plane_));
  }

  // Another work offset: an axis the block does not give keeps its machine
  // position.
  void WorkOffset() {
    p_.UsesOffsets = true;
    workOffset_ = random_.Int(0, 5);
    std::string l = "G" + std::to_string(54 + workOffset_);
    if (random_.Chance(60)) {
      const double v = random_.Int(-30, 30) / (inch_ ? 8.0 : 1.0);
      l += " G0 X" + Number(v);
      SetProgram(0, v);
    }
    Line(l);
  }

  void MachineRetract() {
    p_.UsesG53 = true;
    Line("G53 G0 Z0");
    machine_[2] = 0.0;
  }

  // Home is machine zero in rs274's parameters.
  void HomeReturn() {
    p_.UsesG28 = true;
    if (random_.Chance(60)) {
      Line("G91 G28 Z0");
      Line("G90");
      machine_[2] = 0.0;
    } else {
      Line("G28");
      machine_[0] = machine_[1] = machine_[2] = 0.0;
    }
  }

  // A call of a body of increments (a straight move and an arc), once or
  // twice.
  void Call() {
    p_.UsesCalls = true;
    const std::string number = std::to_string(subprogram_ + calls_);
    ++calls_;
    bodyMove_ = {0.0, 0.0, 0.0};
    const double k = inch_ ? 1.0 / 8.0 : 1.0;
    body_.push_back("O" + number);
    bodyMove_[0] = random_.Int(-10, 10) * k;
    bodyMove_[1] = random_.Int(-10, 10) * k;
    body_.push_back("G91 G1 X" + Number(bodyMove_[0]) + " Y" + Number(bodyMove_[1]));
    if (random_.Chance(70)) Arc(true);
    body_.push_back("G90");
    body_.push_back("M99");
    const int repeats = random_.Int(1, 2);
    Line("M98 P" + number + (repeats > 1 ? " L" + std::to_string(repeats) : ""));
    for (int a = 0; a < 3; ++a) SetProgram(a, At(a) + bodyMove_[a] * repeats);
  }

  void CentreMode() {
    p_.UsesAbsoluteCentres = true;
    absolute_ = !absolute_;
    Line(absolute_ ? "G90.1" : "G91.1");
  }

  void Units() {
    p_.UsesUnits = true;
    inch_ = !inch_;
    Line(inch_ ? "G20" : "G21");
  }

  // Holes from a clear level above them, G98 or G99, one to three of them;
  // at times a left-hand tap's, the spindle turning backwards meanwhile.
  void Cycle() {
    p_.UsesCycles = true;
    const double k = inch_ ? 1.0 / 8.0 : 1.0;
    Line("G0 Z" + Number(10 * k));
    SetProgram(2, 10 * k);
    const bool tap = features_.LeftHandTaps && random_.Chance(20);
    if (tap) {
      p_.UsesG74 = true;
      Line("M4 S500");
    }
    const bool rowInG91 =
        features_.IncrementalCycles && random_.Chance(40) && Round(At(0)) && Round(At(1));
    if (rowInG91) {
      IncrementalRow(k, tap);
    } else {
      AbsoluteHoles(k, tap);
    }
    Line("G80");
    if (tap) Line("M5");
    Line("G0 Z" + Number(10 * k));
  }

  // The cycle's code: a tap where asked, else a fine bore (as the program's
  // first cycle: its Q the shift off the wall), a peck cycle or a drill.
  std::string CycleCode(bool tap, bool& pecks) {
    pecks = false;
    if (tap) return "G74";
    const bool deep = random_.Chance(40);
    const bool bore = features_.FineBoring && !cycled_ && random_.Chance(50);
    cycled_ = true;
    if (bore) p_.UsesG76 = true;
    pecks = deep || bore;
    return bore ? "G76" : deep ? "G83" : "G81";
  }

  void AbsoluteHoles(double k, bool tap) {
    bool pecks = false;
    const std::string code = CycleCode(tap, pecks);
    std::string l = std::string(random_.Chance(50) ? "G98 " : "G99 ") + code;
    const double x = random_.Int(-30, 30) * k, y = random_.Int(-30, 30) * k;
    l += " X" + Number(x) + " Y" + Number(y) + " Z" + Number(-random_.Int(2, 8) * k) + " R" +
         Number(2 * k);
    if (pecks) l += " Q" + Number((code == "G76" ? 0.1 : 1) * k);
    // K0: the tool stays where it is; the first hole after it names its
    // place on both axes.
    const bool defined = features_.DefinedCycles && random_.Chance(40);
    if (defined) p_.UsesK0 = true;
    Line(l + (defined ? " K0" : "") + " F100.");
    if (defined) {
      const double hx = random_.Int(-30, 30) * k, hy = random_.Int(-30, 30) * k;
      Line("X" + Number(hx) + " Y" + Number(hy));
      SetProgram(0, hx);
      SetProgram(1, hy);
    } else {
      SetProgram(0, x);
      SetProgram(1, y);
    }
    for (int h = random_.Int(0, 2); h > 0; --h) {
      const double hx = random_.Int(-30, 30) * k;
      Line("X" + Number(hx));
      SetProgram(0, hx);
    }
  }

  // A row of holes in G91 from the clear level: R below it, the bottom
  // below R, the step from hole to hole, a count by K or L, then a hole or
  // two more by X or Y alone.
  void IncrementalRow(double k, bool tap) {
    p_.UsesG91Cycles = true;
    bool pecks = false;
    const std::string code = CycleCode(tap, pecks);
    const double step[2] = {random_.Int(-10, 10) * k, random_.Int(-10, 10) * k};
    // (rs274 counts no taps: a tap's row is given hole by hole.)
    const int count = tap ? 1 : random_.Int(1, 3);
    std::string l = std::string("G91 ") + (random_.Chance(50) ? "G98 " : "G99 ") + code + " X" +
                    Number(step[0]) + " Y" + Number(step[1]) + " Z" +
                    Number(-random_.Int(2, 8) * k) + " R" + Number(-random_.Int(4, 8) * k);
    if (pecks) l += " Q" + Number((code == "G76" ? 0.1 : 1) * k);
    if (!tap && (count > 1 || random_.Chance(30)))
      l += std::string(random_.Chance(50) ? " K" : " L") + std::to_string(count);
    Line(l + " F100.");
    for (int a = 0; a < 2; ++a) SetProgram(a, At(a) + count * step[a]);
    for (int h = random_.Int(0, 2); h > 0; --h) {
      const int a = random_.Int(0, 1);
      const double d = random_.Int(-10, 10) * k;
      Line(std::string(a == 0 ? "X" : "Y") + Number(d));
      SetProgram(a, At(a) + d);
    }
    Line("G90");
  }

  Random random_;
  Features features_;
  corvelle::testing::Rs274WorkOffsets offsets_;
  std::uint64_t subprogram_;
  Program p_;
  std::vector<std::string> lines_;
  std::vector<std::string> body_;
  std::array<double, 3> bodyMove_ = {0.0, 0.0, 0.0};
  double machine_[3] = {0.0, 0.0, 0.0};
  int workOffset_ = 0;  // G54
  int plane_ = 17;
  int calls_ = 0;
  bool absolute_ = false;
  bool inch_ = false;
  bool lastWasCircle_ = false;
  bool cycled_ = false;  // a drilling cycle was written
};

inline Program RandomGCode(std::uint64_t seed, const Features& features,
                           const corvelle::testing::Rs274WorkOffsets& offsets) {
  return GCodeProgram(seed, features, offsets).Make();
}

// Moves and arcs in XY, from a start of all three axes; `emit` writes one
// move in the source's format and its meaning: (kind 0 rapid, 1 feed, 2/3
// arc; the end; the centre).
template <class Emit>
void RandomPath(Random& random, bool circleAfterCircle, Emit&& emit) {
  bool lastWasCircle = false;
  double at[3] = {static_cast<double>(random.Int(-20, 20)),
                  static_cast<double>(random.Int(-20, 20)), static_cast<double>(random.Int(5, 20))};
  const double none[3] = {0, 0, 0};
  emit(0, at, none);
  const int moves = random.Int(8, 20);
  for (int m = 0; m < moves; ++m) {
    if (random.Chance(55)) {
      double to[3] = {at[0], at[1], at[2]};
      for (int a = 0; a < 3; ++a)
        if (random.Chance(a == 2 ? 30 : 70)) to[a] = random.Int(-40, 40);
      emit(random.Chance(25) ? 0 : 1, to, none);
      for (int a = 0; a < 3; ++a) at[a] = to[a];
      lastWasCircle = false;
      continue;
    }
    const CircleRadius& c = Circles()[random.Int(0, static_cast<int>(Circles().size()) - 1)];
    const auto& s = c.Points[random.Next() % c.Points.size()];
    const bool full = random.Chance(15) && (circleAfterCircle || !lastWasCircle);
    lastWasCircle = full;
    const auto& e = full ? s : c.Points[random.Next() % c.Points.size()];
    const double centre[3] = {at[0] - s[0], at[1] - s[1], at[2]};
    const double to[3] = {centre[0] + e[0], centre[1] + e[1], at[2]};
    emit(random.Chance(50) ? 2 : 3, to, centre);
    for (int a = 0; a < 3; ++a) at[a] = to[a];
  }
}

inline std::string MeaningLine(int kind, const double to[3], const double centre[3],
                               const double from[3]) {
  std::string l = "G" + std::to_string(kind) + " X" + Number(to[0]) + " Y" + Number(to[1]) + " Z" +
                  Number(to[2]);
  if (kind >= 2) l += " I" + Number(centre[0] - from[0]) + " J" + Number(centre[1] - from[1]);
  return l + "\r\n";
}

// An arc in the ZX or YZ plane from `at` (a ball-nose profile's), then one to
// three holes of a drilling cycle, at the end of an APT CL program: a CIRCLE
// whose axis is Y or X names that plane; the holes are drilled along Z all
// the same, in the XY plane the G-code names again.
inline void AptPlaneArcThenHoles(Random& random, Program& p, const double at[3]) {
  const bool zx = random.Chance(50);
  // The plane's axes in turning order (G18: Z, X; G19: Y, Z).
  const int first = zx ? 2 : 1;
  const int second = zx ? 0 : 2;
  const CircleRadius& c = Circles()[random.Int(0, static_cast<int>(Circles().size()) - 1)];
  const auto& s = c.Points[random.Next() % c.Points.size()];
  const auto& e = c.Points[random.Next() % c.Points.size()];
  if (s == e) return;  // no full circle: the holes follow a profile
  double centre[3] = {at[0], at[1], at[2]}, end[3] = {at[0], at[1], at[2]};
  centre[first] -= s[0];
  centre[second] -= s[1];
  end[first] = centre[first] + e[0];
  end[second] = centre[second] + e[1];
  const bool clockwise = random.Chance(50);
  const std::string sense = clockwise ? "-1" : "1";
  p.Text += "CIRCLE/ " + Number(centre[0]) + ", " + Number(centre[1]) + ", " + Number(centre[2]) +
            (zx ? ", 0, " + sense + ", 0, " : ", " + sense + ", 0, 0, ") + std::to_string(c.R) +
            "\r\n";
  p.Text += "GOTO/ " + Number(end[0]) + ", " + Number(end[1]) + ", " + Number(end[2]) + "\r\n";
  p.Meaning += std::string(zx ? "G18 " : "G19 ") + (clockwise ? "G2" : "G3");
  const char axis[3] = {'X', 'Y', 'Z'};
  const char centreLetter[3] = {'I', 'J', 'K'};
  for (const int a : {0, 1, 2})
    if (a == first || a == second) p.Meaning += std::string(" ") + axis[a] + Number(end[a]);
  for (const int a : {0, 1, 2})
    if (a == first || a == second)
      p.Meaning += std::string(" ") + centreLetter[a] + Number(centre[a] - at[a]);
  p.Meaning += "\r\n";
  // The holes: from Z20 down to Z-5, the R plane at Z2.
  p.UsesCycles = true;
  double hole[2] = {static_cast<double>(random.Int(-30, 30)),
                    static_cast<double>(random.Int(-30, 30))};
  p.Text += "RAPID\r\nGOTO/ " + Number(hole[0]) + ", " + Number(hole[1]) + ", 20\r\n";
  p.Text += "CYCLE/ DRILL, DEPTH, 25, CLEAR, 2, FEEDR, 100\r\n";
  p.Meaning += "G0 X" + Number(hole[0]) + " Y" + Number(hole[1]) + " Z20.\r\n";
  p.Meaning += "G17 G98 G81 X" + Number(hole[0]) + " Y" + Number(hole[1]) + " Z-5. R2. F100.\r\n";
  p.Text += "GOTO/ " + Number(hole[0]) + ", " + Number(hole[1]) + ", 20\r\n";
  for (int h = random.Int(0, 2); h > 0; --h) {
    hole[0] = random.Int(-30, 30);
    p.Text += "GOTO/ " + Number(hole[0]) + ", " + Number(hole[1]) + ", 20\r\n";
    p.Meaning += "X" + Number(hole[0]) + "\r\n";
  }
  p.Text += "CYCLE/ OFF\r\n";
  p.Meaning += "G80\r\n";
}

// An APT CL program: RAPID and GOTO, CIRCLE arcs, FEDRAT, and with
// `offsets` ORIGIN/ FIXTURE changes (each followed by a GOTO of all axes).
inline Program RandomAptCl(std::uint64_t seed, bool offsets, bool circleAfterCircle) {
  Random random(seed);
  Program p;
  p.Text = "PARTNO RANDOM " + std::to_string(seed) + "\r\nUNITS/MM\r\nFEDRAT/ 200\r\n";
  p.Meaning = "G21 G17 G90 F200.\r\n";
  double from[3] = {0, 0, 0};
  RandomPath(random, circleAfterCircle, [&](int kind, const double to[3], const double centre[3]) {
    if (offsets && kind < 2 && random.Chance(15)) {
      p.UsesOffsets = true;
      const int n = random.Int(1, 6);
      p.Text += "ORIGIN/ FIXTURE, " + std::to_string(n) + "\r\n";
      p.Meaning += "G" + std::to_string(53 + n) + "\r\n";
    }
    if (kind >= 2) {
      p.Text += "CIRCLE/ " + Number(centre[0]) + ", " + Number(centre[1]) + ", " +
                Number(centre[2]) + ", 0, 0, " + (kind == 2 ? "-1" : "1") + ", 5\r\n";
    }
    if (kind == 0) p.Text += "RAPID\r\n";
    p.Text += "GOTO/ " + Number(to[0]) + ", " + Number(to[1]) + ", " + Number(to[2]) + "\r\n";
    p.Meaning += MeaningLine(kind, to, centre, from);
    for (int a = 0; a < 3; ++a) from[a] = to[a];
  });
  if (random.Chance(40)) AptPlaneArcThenHoles(random, p, from);
  p.Text += "END\r\nFINI\r\n";
  p.Meaning += "M30\r\n";
  return p;
}

// A conversational program: L and L IX moves, FMAX, CC/C arcs.
inline Program RandomConversational(std::uint64_t seed, bool circleAfterCircle) {
  Random random(seed);
  Program p;
  p.Text = "BEGIN PGM 1 MM\r\nTOOL CALL 1 Z S1000\r\nF200\r\n";
  p.Meaning = "G21 G17 G90 F200.\r\n";
  double from[3] = {0, 0, 0};
  bool first = true;
  // Conversational numbers are written without a trailing point.
  const auto Number = [](double v) {
    std::string n = random_program::Number(v);
    if (n.back() == '.') n.pop_back();
    return n;
  };
  RandomPath(random, circleAfterCircle, [&](int kind, const double to[3], const double centre[3]) {
    std::string l;
    if (kind >= 2) {
      p.Text += "CC X" + Number(centre[0]) + " Y" + Number(centre[1]) + "\r\n";
      l = "C X" + Number(to[0]) + " Y" + Number(to[1]) + (kind == 2 ? " DR-" : " DR+");
    } else {
      const bool incremental = !first && random.Chance(30);
      l = "L";
      for (int a = 0; a < 3; ++a) {
        if (!first && to[a] == from[a]) continue;
        const double v = incremental ? to[a] - from[a] : to[a];
        l += std::string(" ") + (incremental ? "I" : "") + "XYZ"[a] + (v >= 0 ? "+" : "") +
             Number(v);
      }
      if (l == "L") l += " X" + std::string(to[0] >= 0 ? "+" : "") + Number(to[0]);
      l += first ? " R0" : "";
      l += kind == 0 ? " FMAX" : " F200";
    }
    p.Text += l + "\r\n";
    p.Meaning += MeaningLine(kind, to, centre, from);
    for (int a = 0; a < 3; ++a) from[a] = to[a];
    first = false;
  });
  p.Text += "M30\r\nEND PGM 1 MM\r\n";
  p.Meaning += "M30\r\n";
  return p;
}

}  // namespace corvelle::analysis::random_program
