// The converter's property test: random programs (see random_program.h)
// taken through every output kind and back into G-code, each run by rs274
// with the work offsets set apart and compared move by move with the run of
// the G-code the source means. A few hundred seeds run here; more on demand:
//   CORVELLE_PROPERTY_SEEDS=5000 CORVELLE_PROPERTY_FIRST_SEED=1
//   CORVELLE_PROPERTY_ALL_FEATURES=1 (also the features switched off below)
// Lathe programs (G28 U W, G50 X Z), which rs274 cannot run, are read back
// by our own reader instead and compared with its reading of the source.
// Programs are run by rs274 fifty at a time, each behind a reset of the modes
// and a dwell that marks where it starts; a batch that stops on an error is
// run again one program at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/time_estimate.h"
#include "analysis_test_support.h"
#include "check_findings.h"
#include "conversion_test_support.h"
#include "random_program.h"
#include "rs274_batch.h"
#include "rs274_offsets.h"
#include "tests/support/rs274_canon.h"

namespace corvelle::analysis {
namespace {

using corvelle::testing::CanonMove;
using corvelle::testing::Rs274Run;

constexpr std::uint64_t kCiSeeds = 300;
constexpr std::uint64_t kCiLatheSeeds = 100;
// Four decimals are written, rs274 prints four of its own; a G20 section's
// numbers are read back in inches.
constexpr double kTolerance = 2.6e-3;
// Four decimals read back by our own reader, a diameter's halved.
constexpr double kLatheTolerance = 2e-4;

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 10) : fallback;
}

enum Route : int {
  RouteRelative,        // G-code, centres relative to the start
  RouteAbsolute,        // G-code, absolute centres (a control set for them)
  RouteRadius,          // G-code, R arcs
  RouteAptCl,           // APT CL, read back into G-code
  RouteConversational,  // conversational, read back into G-code
  kRoutes
};
constexpr const char* kRouteNames[kRoutes] = {"G-code relative centres", "G-code absolute centres",
                                              "G-code R arcs", "APT CL and back",
                                              "conversational and back"};

// Routes a feature is switched off on in CI: the converter's open faults,
// each named. A program that uses the feature is not run through the route
// (it is counted as switched off); CORVELLE_PROPERTY_ALL_FEATURES=1 runs it.
// None is open today: every feature runs through every route.
struct SwitchedOff {
  int Route;
  bool (*Uses)(const random_program::Program&);
  const char* Fault;
};
constexpr std::array<SwitchedOff, 0> kSwitchedOff{};

bool AllFeatures() { return FromEnvironment("CORVELLE_PROPERTY_ALL_FEATURES", 0) != 0; }

const char* SwitchedOffBy(int route, const random_program::Program& p) {
  if (AllFeatures()) return nullptr;
  for (const SwitchedOff& s : kSwitchedOff)
    if (s.Route == route && s.Uses(p)) return s.Fault;
  return nullptr;
}

struct Case {
  std::string Name;
  int FileType = FileTypeGCode;
  random_program::Program Source;
  std::string Outputs[kRoutes];  // the G-code a control runs; empty: not taken
  std::string Between[kRoutes];  // the APT CL or conversational text on the way, if any
  // The check's notes of blocks that run differently that no known finding
  // explains, on each route's way.
  std::vector<std::string> Findings[kRoutes];
};

std::string Convert(int fileType, int kind, const std::string& text) {
  ConversionSettings s;
  s.ArcOverride = ArcOverrideRelative;
  const ConversionResult result = RunConversion(testing::Request(fileType, kind, text, s));
  return result.Error.empty() ? result.Text : "(" + result.Error + ")\r\nM30\r\n";
}

// Where the conversion's check names blocks that run differently today, by
// the program's features: conversational output has no scaling, mirror or
// modal macro call (G51, G51.1, G66), no call of the control's own
// subprogram (M198) and no feed per revolution, and names a lathe's thread
// pass (G32) and macro call (G65): the moves after a block it names run
// without it. Later work mends them; every other route runs as its source.
const std::vector<testing::KnownFinding> kKnownFindings = [] {
  const std::string after = CheckTexts()[kAfterUnfollowed];
  std::vector<testing::KnownFinding> known;
  for (const char* code : {"G51", "G66"})
    known.push_back({"modes", testing::kConversationalRoute, after + code});
  known.push_back({"M198", testing::kConversationalRoute, after + "M198"});
  for (const char* code : {"G32", "G65", "G66"})
    known.push_back({"lathe", testing::kConversationalRoute, after + code});
  known.push_back(
      {"lathe", testing::kConversationalRoute, "feed per minute in place of per revolution"});
  return known;
}();

// Conversational output leaves work offsets, reference returns, moves in
// machine coordinates and drilling cycles to be completed by hand: such a
// program is not run through it.
bool ConversationalTakes(const random_program::Program& p) {
  return !p.UsesOffsets && !p.UsesG28 && !p.UsesG53 && !p.UsesCycles && !p.UsesG30 && !p.UsesG10 &&
         !p.UsesG65 && !p.UsesG54P;
}

// A line the conversion's check put in: a block that runs differently, or
// where the runs come together again.
bool IsCheckNote(const std::string& line) {
  const CheckTexts words;
  return line.find(words[kRunsDifferently]) != std::string::npos ||
         line.find(words[kSourceAgainFrom]) != std::string::npos;
}

// The words a mode, an offset of the extended set, a numbered reference
// point and a call of the control's own subprogram are written with, in the
// order the text holds them (outside comments): `named` takes them from
// the lines that name a block for the user instead.
std::vector<std::string> CarriedWords(const std::string& text, bool named, bool rotation) {
  static const char* const kTracked[] = {"G15",   "G16",   "G50", "G50.1", "G51",
                                         "G51.1", "G54.1", "G66", "G67",   "M198"};
  std::vector<std::string> words;
  for (const std::string& line : testing::SplitCrLf(text)) {
    std::vector<std::string> tokens;
    if (named) {
      const std::size_t at = line.find("Not converted: ");
      // (The check's own notes name blocks that run differently.)
      if (at == std::string::npos || IsCheckNote(line)) continue;
      std::string rest = line.substr(at + 15);
      for (char& c : rest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      std::istringstream in(rest);
      for (std::string t; in >> t;) tokens.push_back(t);
    } else {
      tokens = rs274::WordsOf(line);
    }
    const bool reference = std::find(tokens.begin(), tokens.end(), "G30") != tokens.end();
    for (const std::string& t : tokens) {
      bool tracked = reference && t.starts_with("P");
      for (const char* w : kTracked) tracked = tracked || t == w;
      if (rotation && (t == "G68" || t == "G69")) tracked = true;
      if (tracked) words.push_back(reference && t.starts_with("P") ? "G30 " + t : t);
    }
  }
  return words;
}

// Empty when the output carries (or, conversational, names) every mode with
// its cancel, the offset, the reference point's number and the call of the
// source, in order. The rotation goes into the positions of APT CL and
// conversational output; the G-code kinds copy it.
std::string CarriedDifference(const std::string& source, const std::string& output, bool named,
                              bool copies) {
  const std::vector<std::string> want = CarriedWords(source, false, copies);
  const std::vector<std::string> got = CarriedWords(output, named, copies);
  if (want == got) return {};
  std::string text = "carries";
  for (const std::string& w : got) text += " " + w;
  text += " for the source's";
  for (const std::string& w : want) text += " " + w;
  return text;
}

// Does the text name a block with a feed word ("Not converted: G1 X5. F20.")?
bool NamesAFeed(const std::string& text) {
  for (const std::string& line : testing::SplitCrLf(text)) {
    const std::size_t at = line.find("Not converted: ");
    if (at != std::string::npos && line.find(" F", at) != std::string::npos) return true;
  }
  return false;
}

// Does the text name an arc ("Not converted: G3 X-16. Y7. I0. J-25.")?
bool NamesAnArc(const std::string& text) {
  for (const std::string& line : testing::SplitCrLf(text)) {
    const std::size_t at = line.find("Not converted: ");
    if (at == std::string::npos) continue;
    std::istringstream in(line.substr(at + 15));
    for (std::string t; in >> t;)
      if (t == "G2" || t == "G3" || t == "G02" || t == "G03" || t[0] == 'I' || t[0] == 'J' ||
          t[0] == 'K')
        return true;
  }
  return false;
}

// The minutes of a program's feed moves, as the estimate times them.
double FeedMinutes(const std::string& text, bool absoluteCentres) {
  const auto records =
      testing::Records(text, (absoluteCentres ? ReaderOptionBits::ArcCentreAbsolute
                                              : ReaderOptionBits::ArcCentreRelative) |
                                 ReaderOptionBits::MillDrillingCycles);
  EstimateInput in;
  in.Records = records;
  const EstimateResult result = EstimateTime(in);
  return result.Totals.LinearTime + result.Totals.ArcTime;
}

void Fill(Case& c, testing::FindingTally& findings) {
  const std::string& text = c.Source.Text;
  constexpr int kKinds[] = {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius};
  for (int route = RouteRelative; route <= RouteRadius; ++route)
    if (c.Outputs[route].empty()) c.Outputs[route] = Convert(c.FileType, kKinds[route], text);
  for (int route = 0; route < kRoutes; ++route)
    if (SwitchedOffBy(route, c.Source) != nullptr) c.Outputs[route] = "-";
  if (c.FileType != FileTypeAptCl && c.Outputs[RouteAptCl].empty()) {
    c.Between[RouteAptCl] = Convert(c.FileType, OutputAptCl, text);
    c.Outputs[RouteAptCl] = Convert(FileTypeAptCl, OutputGCodeRelative, c.Between[RouteAptCl]);
  }
  if (c.FileType != FileTypeConversational && ConversationalTakes(c.Source) &&
      c.Outputs[RouteConversational].empty()) {
    c.Between[RouteConversational] = Convert(c.FileType, OutputConversational, text);
    c.Outputs[RouteConversational] =
        Convert(FileTypeConversational, OutputGCodeRelative, c.Between[RouteConversational]);
  }
  // Every conversion on the way checks its output.
  const std::string uses = c.Source.Uses();
  const auto take = [&](int route, int checkRoute, const std::string& output) {
    for (std::string& note : findings.Unexplained(uses, checkRoute, output))
      c.Findings[route].push_back(std::move(note));
  };
  for (int route = RouteRelative; route <= RouteRadius; ++route)
    take(route, testing::kGCodeRoute, c.Outputs[route]);
  take(RouteAptCl, testing::kAptRoute, c.Between[RouteAptCl]);
  take(RouteAptCl, testing::kAptBackRoute, c.Outputs[RouteAptCl]);
  take(RouteConversational, testing::kConversationalRoute, c.Between[RouteConversational]);
  take(RouteConversational, testing::kConversationalBackRoute, c.Outputs[RouteConversational]);
}

// Empty when the output moves as the source does, else what differs.
std::string Difference(const std::vector<CanonMove>& want, const std::vector<CanonMove>& got) {
  const std::vector<CanonMove> a = rs274::Moving(want, kTolerance);
  const std::vector<CanonMove> b = rs274::Moving(got, kTolerance);
  if (a.size() != b.size())
    return std::to_string(b.size()) + " moves for the source's " + std::to_string(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string at = "move " + std::to_string(i) + ": ";
    for (int x = 0; x < 3; ++x)
      if (std::fabs(a[i].End[x] - b[i].End[x]) > kTolerance)
        return at + "ends at " + std::string(1, "XYZ"[x]) + std::to_string(b[i].End[x]) + " for " +
               std::to_string(a[i].End[x]);
    const bool arcs = a[i].Type == CanonMove::Kind::Arc;
    if (arcs != (b[i].Type == CanonMove::Kind::Arc)) return at + "an arc and a straight move";
    if (!arcs || i == 0) continue;
    if ((a[i].Turn < 0) != (b[i].Turn < 0)) return at + "turns the other way";
    if (std::fabs(rs274::SweepOf(a[i], a[i - 1].End) - rs274::SweepOf(b[i], b[i - 1].End)) >
        rs274::kSweepTolerance)
      return at + "turns another angle";
    for (int x = 0; x < 3; ++x)
      if (std::fabs(a[i].Centre[x] - b[i].Centre[x]) > kTolerance)
        return at + "centre differs on " + std::string(1, "XYZ"[x]);
  }
  return {};
}

// A lathe program: diameter X and Z, feeds and R arcs, a reference return
// `G28 U0 W0` (after an arc about half the time) and the coordinate setting
// `G50 X Z`, each followed by a rapid to an absolute point; and what a
// lathe gives beside its positions: the top speed (G50 S) with a surface
// speed (G96) or revolutions (G97), feeds per minute (G98) and per
// revolution (G99), turning cycles (G70..G76) with the contour their P and Q
// name, threads (G32, G92), and moves by U and W from where a code no output
// models (G65, G30) leaves the tool.
constexpr double kLatheSettingX = 45.0;  // radius: below every G50's, above every move's
std::string RandomLathe(std::uint64_t seed) {
  random_program::Random draw(seed + 0x1A7E);
  using random_program::Number;
  std::string text = "G18 G21 G90 G99\r\nG0 X40. Z5.\r\n";
  double x = 40.0, z = 5.0;  // diameter, Z
  int label = 10;
  const auto rapid = [&] {
    x = 20.0 + 2.0 * draw.Int(0, 20);
    z = 2.0 + draw.Int(0, 10);
    text += "G0 X" + Number(x) + " Z" + Number(z) + "\r\n";
  };
  const auto feed = [&](const std::string& head, const std::string& f) {
    x = 10.0 + 2.0 * draw.Int(0, 25);
    z -= draw.Int(1, 8);
    text += head + "G1 X" + Number(x) + " Z" + Number(z) + " F" + f + "\r\n";
  };
  for (int step = draw.Int(6, 14); step > 0; --step) {
    switch (draw.Int(0, 10)) {
      case 0:
      case 1:
        feed("", "0.2");
        break;
      case 2: {
        // A radius of r and a chord within 2 r (X is a diameter).
        const int r = draw.Int(3, 10);
        const double dx = 2.0 * draw.Int(1, r);
        x += (draw.Chance(50) || x - dx < 4.0) && x + dx <= 70.0 ? dx : -dx;
        z -= draw.Int(1, r);
        text += std::string(draw.Chance(50) ? "G2" : "G3") + " X" + Number(x) + " Z" + Number(z) +
                " R" + Number(r) + "\r\n";
        if (draw.Chance(50)) {
          text += "G28 U0 W0\r\n";
          rapid();
        }
        break;
      }
      case 3:
        text += "G28 U0 W0\r\n";
        rapid();
        break;
      case 4:
        text += "G50 X" + Number(100.0 + 2.0 * draw.Int(0, 50)) + " Z" +
                Number(50.0 + draw.Int(0, 50)) + "\r\n";
        rapid();
        break;
      case 5:
        // The spindle: a surface speed under its top speed, or revolutions.
        if (draw.Chance(50))
          text += "G50 S" + Number(1500 + 100 * draw.Int(0, 15)) + "\r\nG96 S" +
                  Number(100 + 10 * draw.Int(0, 15)) + " M3\r\n";
        else
          text += "G97 S" + Number(500 + 50 * draw.Int(0, 20)) + " M3\r\n";
        break;
      case 6:
        // A feed per minute, and back to feeds per revolution.
        feed("G98 ", Number(50 + 10 * draw.Int(0, 15)));
        feed("G99 ", Number(0.1 + 0.05 * draw.Int(0, 4)));
        break;
      case 7: {
        // A turning cycle and the contour its P and Q name, finished by
        // G70 (G71 along Z, G72 along X, G73 repeating the pattern).
        static const char* const kFirst[3] = {"G71 U2. R0.5", "G72 W2. R0.5", "G73 U2. W1. R3"};
        const int kind = draw.Int(0, 2);
        const std::string p = std::to_string(label), q = std::to_string(label + 10);
        label += 20;
        const std::string code = "G7" + std::to_string(kind + 1);
        text += std::string(kFirst[kind]) + "\r\n" + code + " P" + p + " Q" + q +
                " U0.4 W0.1 F0.25\r\n";
        text += "N" + p + " G0 X" + Number(10.0 + 2.0 * draw.Int(0, 10)) + "\r\n";
        text += "G1 Z" + Number(-2.0 - draw.Int(0, 20)) + " F0.1\r\n";
        text += "N" + q + " X" + Number(40.0 + 2.0 * draw.Int(0, 5)) + "\r\n";
        text += "G70 P" + p + " Q" + q + "\r\n";
        rapid();
        break;
      }
      case 8: {
        // Grooving, drilling along Z and threading, each in its two blocks.
        static const char* const kCycles[3][2] = {
            {"G74 R1.", "G74 Z-20. Q5000 F0.1"},
            {"G75 R1.", "G75 X20. Z-10. P2000 Q3000 F0.1"},
            {"G76 P010060 Q100 R0.02", "G76 X28. Z-20. P1000 Q300 F1.5"}};
        const int kind = draw.Int(0, 2);
        text += std::string(kCycles[kind][0]) + "\r\n" + kCycles[kind][1] + "\r\n";
        rapid();
        break;
      }
      case 9:
        // A thread: a pass of G32, a move out after it, or G92's cycle.
        if (draw.Chance(50)) {
          text +=
              "G32 Z" + Number(z - draw.Int(5, 20)) + " F1.5\r\nG0 X" + Number(x + 10.0) + "\r\n";
        } else {
          text += "G92 X" + Number(x - 2.0) + " Z" + Number(z - draw.Int(5, 20)) + " F1.5\r\n";
        }
        rapid();
        break;
      default:
        // Moves by U and W from where a macro or the second reference
        // point leaves the tool.
        text += draw.Chance(50) ? "G65 P9000 A1.\r\n" : "G30 U0 W0\r\n";
        text +=
            "G1 U-" + Number(2.0 * draw.Int(1, 5)) + " W-" + Number(draw.Int(1, 5)) + " F0.2\r\n";
        rapid();
        break;
    }
  }
  return text + "G0 X80. Z40.\r\nM30\r\n";
}

// Lathe routes switched off in CI, each an open fault of the converter
// (CORVELLE_PROPERTY_ALL_FEATURES=1 runs them). None is open today: every
// output kind runs every lathe program.
struct LatheSwitchedOff {
  int Kind;
  const char* Fault;
};
constexpr std::array<LatheSwitchedOff, 0> kLatheSwitchedOff{};

// The X and Z numbers of each G50 line of a program, in order.
std::vector<std::pair<double, double>> CoordinateSettings(const std::string& program) {
  std::vector<std::pair<double, double>> settings;
  for (const std::string& l : testing::SplitCrLf(program)) {
    if (!l.starts_with("G50") || l.find('X') == std::string::npos) continue;
    const std::size_t x = l.find('X'), z = l.find('Z');
    settings.push_back({x == std::string::npos ? NAN : std::strtod(l.c_str() + x + 1, nullptr),
                        z == std::string::npos ? NAN : std::strtod(l.c_str() + z + 1, nullptr)});
  }
  return settings;
}

std::size_t LinesWith(const std::string& program, const std::string& what) {
  std::size_t count = 0;
  for (const std::string& l : testing::SplitCrLf(program))
    if (l.find(what) != std::string::npos) ++count;
  return count;
}

// Read back from APT CL or conversational, a lathe program sets its
// coordinates with G50 and the source's numbers (a diameter stays a
// diameter; a lathe's G92 is the threading cycle on many controls), and
// each reference return comes back as one (APT CL's GOHOME), or, where
// conversational output has none, is named in its text for the user.
std::string LatheBlocksDifference(int kind, const std::string& source, const std::string& between,
                                  const std::string& output) {
  const auto want = CoordinateSettings(source);
  const auto got = CoordinateSettings(output);
  if (got.size() != want.size())
    return std::to_string(got.size()) + " G50 blocks for the source's " +
           std::to_string(want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    if (!(std::fabs(got[i].first - want[i].first) <= kLatheTolerance) ||
        !(std::fabs(got[i].second - want[i].second) <= kLatheTolerance))
      return "G50 " + std::to_string(i) + " sets X" + std::to_string(got[i].first) + " Z" +
             std::to_string(got[i].second);
  const std::size_t homes = LinesWith(source, "G28 U0 W0");
  const std::size_t kept = kind == OutputAptCl ? LinesWith(output, "G28 ")
                                               : LinesWith(between, "Not converted: G28 U0 W0");
  if (kept != homes)
    return std::to_string(kept) + " reference returns kept of the source's " +
           std::to_string(homes);
  return {};
}

std::vector<std::string> WordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}
bool HasWord(const std::string& line, const std::string& word) {
  const auto words = WordsOf(line);
  return std::find(words.begin(), words.end(), word) != words.end();
}
// The value of the line's word of `letter`; NaN where it has none.
double ValueOf(const std::string& line, char letter) {
  for (const std::string& w : WordsOf(line))
    if (w.size() > 1 && w[0] == letter) return std::strtod(w.c_str() + 1, nullptr);
  return NAN;
}

// A block of a code no output models, which goes to the control as it
// stands: a turning cycle, a thread, a macro call, the second reference
// point, and a move by U and W from where they leave the tool.
bool CarriedBlock(const std::string& l) {
  const bool turningCycle = l.size() > 3 && l.starts_with("G7") && l[3] == ' ';
  return turningCycle || l.starts_with("G32 ") || l.starts_with("G92 ") || l.starts_with("G65 ") ||
         l.starts_with("G30 ") || l.starts_with("G1 U");
}
// A block that sets the spindle's mode or top speed: G96, G97, G50 S.
std::string SpindleCode(const std::string& l) {
  for (const char* code : {"G96", "G97"})
    if (HasWord(l, code)) return code;
  return l.starts_with("G50 S") ? "G50" : "";
}
// The feed modes (G98, G99) the feeds of a program are given in, where they
// change, in order.
std::vector<std::string> FeedModes(const std::string& program) {
  std::vector<std::string> modes;
  std::string mode;
  for (const std::string& l : testing::SplitCrLf(program)) {
    for (const char* code : {"G98", "G99"})
      if (HasWord(l, code)) mode = code;
    if (!std::isnan(ValueOf(l, 'F')) && (modes.empty() || modes.back() != mode))
      modes.push_back(mode);
  }
  return modes;
}
std::string Trimmed(std::string l) {
  while (!l.empty() && l.back() == ' ') l.pop_back();
  return l;
}

// Read back from APT CL, a lathe program runs as its source beside its
// positions: every spindle mode and top speed with its speed, the feed
// modes as they change, every block of a code no output models as the
// source wrote it (a move by U and W gets its feed ahead of it), each label
// a cycle names on its block, and the diameter word. Conversational output
// names every block of a spindle mode or of a code it has no form for, and
// starts no spindle at a speed it cannot say; its contour's labels stand
// beside their blocks.
std::string LatheModesDifference(int kind, const std::string& source, const std::string& between,
                                 const std::string& output) {
  const std::vector<std::string> back = testing::SplitCrLf(output);
  if (std::none_of(back.begin(), back.end(), [](const std::string& l) { return HasWord(l, "G7"); }))
    return "no G7 before the diameters";
  const std::vector<std::string> way = testing::SplitCrLf(between);
  const auto named = [&](const std::string& l) {
    return std::any_of(way.begin(), way.end(), [&](const std::string& w) {
      return w.find("Not converted: " + l + " ") != std::string::npos;
    });
  };
  if (kind == OutputConversational) {
    for (const std::string& l : testing::SplitCrLf(source)) {
      if ((CarriedBlock(l) && !l.starts_with("G1 U")) || !SpindleCode(l).empty())
        if (!named(l)) return "not named: " + l;
      if (l.starts_with("N") &&
          std::find(way.begin(), way.end(), "; " + WordsOf(l)[0]) == way.end())
        return "no label " + WordsOf(l)[0];
    }
    if (std::find(way.begin(), way.end(), "M03") != way.end())
      return "a spindle start without its speed";
    return {};
  }
  std::size_t at = 0;
  const auto find = [&](auto&& match) {
    while (at < back.size() && !match(Trimmed(back[at]))) ++at;
    return at++ < back.size();
  };
  for (const std::string& l : testing::SplitCrLf(source)) {
    if (const std::string code = SpindleCode(l); !code.empty()) {
      const double speed = ValueOf(l, 'S');
      if (!find([&](const std::string& b) { return HasWord(b, code) && ValueOf(b, 'S') == speed; }))
        return "lost: " + l;
    } else if (CarriedBlock(l)) {
      const std::string carried = l.starts_with("G1 U") ? l.substr(0, l.find(" F")) : l;
      if (!find([&](const std::string& b) { return b == carried; })) return "not carried: " + l;
    } else if (l.starts_with("N")) {
      const std::string n = WordsOf(l)[0];
      if (!find([&](const std::string& b) { return b.starts_with(n + " "); }))
        return "no label " + n;
    }
  }
  if (FeedModes(output) != FeedModes(source))
    return std::to_string(FeedModes(output).size()) +
           " changes of the feed mode for the source's " + std::to_string(FeedModes(source).size());
  return {};
}

TEST(ConversionProperty, LatheProgramsReadBackAsTheirSourceThroughEveryOutput) {
  testing::FindingTally findings(kKnownFindings);
  const std::uint64_t seeds = FromEnvironment("CORVELLE_PROPERTY_SEEDS", kCiLatheSeeds);
  const std::uint64_t firstSeed = FromEnvironment("CORVELLE_PROPERTY_FIRST_SEED", 1);
  for (std::uint64_t seed = firstSeed; seed < firstSeed + seeds; ++seed) {
    const std::string source = RandomLathe(seed);
    // The source as our reader reads it: G50 sets coordinates, no move to
    // its point (X 100 and over, where nothing else goes), and G28 U0 W0 is
    // no arc of the modal motion.
    ConversionSettings settings;
    settings.ArcOverride = ArcOverrideRelative;
    const ProgramReading sourceReading = testing::SourceReading(FileTypeGCode, source, settings);
    ModalWalker walker(WalkerOptionsFor(sourceReading.Options));
    for (const CorvelleExportRecMemory& r : testing::RecordsOf(sourceReading)) {
      const ResolvedMove& m = walker.Step(r);
      if (!m.Moves || m.Kind == MotionKind::None) continue;
      EXPECT_LT(m.End[0], kLatheSettingX) << "lathe seed " << seed << ": line " << r.Line << "\n"
                                          << source;
      const bool arc =
          m.Kind == MotionKind::ArcClockwise || m.Kind == MotionKind::ArcCounterClockwise;
      EXPECT_FALSE(arc && m.End[0] == m.Start[0] && m.End[2] == m.Start[2])
          << "lathe seed " << seed << ": an arc of no length\n"
          << source;
    }
    for (const int kind : {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius, OutputAptCl,
                           OutputConversational}) {
      bool off = false;
      for (const LatheSwitchedOff& o : kLatheSwitchedOff) off = off || o.Kind == kind;
      if (off && !AllFeatures()) continue;
      const std::string between = Convert(FileTypeGCode, kind, source);
      const bool gcode = kind != OutputAptCl && kind != OutputConversational;
      const int betweenType = kind == OutputAptCl ? FileTypeAptCl : FileTypeConversational;
      const std::string output =
          gcode ? between : Convert(betweenType, OutputGCodeRelative, between);
      // The way through conversational text names the blocks it cannot
      // write (its check, and the check back, are told apart below): where
      // it names none, the G-code back goes where the source goes.
      const bool named = kind == OutputConversational &&
                         between.find(ConversionTexts().NotConverted) != std::string::npos;
      std::string difference =
          named ? std::string()
                : testing::PathDifference(
                      sourceReading,
                      testing::OutputReading(gcode ? kind : OutputGCodeRelative, output));
      // A G-code output copies each G28 U0 W0 and G50 block as it stands:
      // no word of the modal arc joins it.
      if (gcode && difference.empty()) {
        std::vector<std::string> outputLines;
        for (std::string l : testing::SplitCrLf(output)) {
          while (!l.empty() && l.back() == ' ') l.pop_back();
          outputLines.push_back(l);
        }
        for (const std::string& l : testing::SplitCrLf(source))
          if ((l.starts_with("G28") || l.starts_with("G50") || l.starts_with("N") ||
               CarriedBlock(l) || !SpindleCode(l).empty() || HasWord(l, "G98") ||
               HasWord(l, "G99")) &&
              std::find(outputLines.begin(), outputLines.end(), l) == outputLines.end())
            difference = "not copied: " + l;
      }
      if (!gcode && difference.empty())
        difference = LatheBlocksDifference(kind, source, between, output);
      if (!gcode && difference.empty())
        difference = LatheModesDifference(kind, source, between, output);
      // The check names a block that runs differently only where a known
      // finding does.
      const bool apt = kind == OutputAptCl;
      const int route = gcode ? testing::kGCodeRoute
                        : apt ? testing::kAptRoute
                              : testing::kConversationalRoute;
      std::vector<std::string> notes = findings.Unexplained("lathe", route, between);
      const int back = apt ? testing::kAptBackRoute : testing::kConversationalBackRoute;
      if (!gcode) {
        for (std::string& note : findings.Unexplained("lathe", back, output))
          notes.push_back(std::move(note));
      }
      EXPECT_EQ(notes, std::vector<std::string>{})
          << "lathe seed " << seed << " through kind " << kind << ": the check names it"
          << "\n--- source\n"
          << source << (gcode ? "" : "--- on the way\n" + between) << "--- output\n"
          << output;
      EXPECT_EQ(difference, "") << "lathe seed " << seed << " through kind " << kind
                                << "\n--- source\n"
                                << source << (gcode ? "" : "--- on the way\n" + between)
                                << "--- output\n"
                                << output;
    }
  }
}

TEST(ConversionProperty, RandomProgramsRunAsTheirSourceThroughEveryOutput) {
  if (!corvelle::testing::Rs274Installed()) GTEST_SKIP() << "rs274 is not installed";
  const std::uint64_t seeds = FromEnvironment("CORVELLE_PROPERTY_SEEDS", kCiSeeds);
  const std::uint64_t firstSeed = FromEnvironment("CORVELLE_PROPERTY_FIRST_SEED", 1);
  const auto offsets = rs274::OffsetsSetApart();

  std::vector<Case> cases;
  for (std::uint64_t seed = firstSeed; seed < firstSeed + seeds; ++seed) {
    const std::string n = std::to_string(seed);
    const auto add = [&](std::string name, int fileType, random_program::Program program) {
      Case c;
      c.Name = std::move(name);
      c.FileType = fileType;
      c.Source = std::move(program);
      cases.push_back(std::move(c));
    };
    // Each feature is on for about half of the programs, so that a fault
    // of one feature is seen apart from the others; every third program
    // keeps to what conversational output can carry.
    random_program::Random draw(seed + 0x5EED);
    random_program::Features f;
    for (bool* on : {&f.WorkOffsets,
                     &f.MachineRetracts,
                     &f.HomeReturns,
                     &f.Calls,
                     &f.AbsoluteCentres,
                     &f.Units,
                     &f.Planes,
                     &f.Cycles,
                     &f.Incremental,
                     &f.SecondReference,
                     &f.OffsetValues,
                     &f.MacroCalls,
                     &f.ModePairs,
                     &f.ExtendedOffsets,
                     &f.ExternalCalls,
                     &f.InverseTime,
                     &f.FineBoring,
                     &f.DefinedCycles,
                     &f.IncrementalCycles,
                     &f.LeftHandTaps})
      *on = draw.Chance(50);
    const bool plain = seed % 3 == 0;
    if (plain)
      f.WorkOffsets = f.MachineRetracts = f.HomeReturns = f.Cycles = f.SecondReference =
          f.OffsetValues = f.MacroCalls = f.ExtendedOffsets = false;
    add("G-code seed " + n, FileTypeGCode, random_program::RandomGCode(seed, f, offsets));
    add("APT CL seed " + n, FileTypeAptCl,
        random_program::RandomAptCl(seed, !plain, f.CircleAfterCircle));
    add("conversational seed " + n, FileTypeConversational,
        random_program::RandomConversational(seed, f.CircleAfterCircle));
  }
  testing::FindingTally findings(kKnownFindings);
  for (Case& c : cases) Fill(c, findings);
  // The programs hold what they are meant to: rows of holes in G91 and
  // left-hand taps among them.
  std::size_t rowsInG91 = 0, taps = 0;
  for (const Case& c : cases) {
    rowsInG91 += c.Source.UsesG91Cycles;
    taps += c.Source.UsesG74;
  }
  constexpr std::uint64_t kSeedsPerProgramWithIt = 30;  // about one in fifteen has each
  EXPECT_GE(rowsInG91, seeds / kSeedsPerProgramWithIt);
  EXPECT_GE(taps, seeds / kSeedsPerProgramWithIt);

  std::vector<const std::string*> meanings;
  for (const Case& c : cases) meanings.push_back(&c.Source.Meaning);
  const std::vector<rs274::ProgramRun> want = rs274::RunAll(meanings, false);
  for (std::size_t i = 0; i < cases.size(); ++i)
    ASSERT_TRUE(want[i].Error.empty())
        << cases[i].Name << ": rs274 refuses the source: " << want[i].Error << "\n"
        << cases[i].Source.Meaning;

  std::map<std::string, std::pair<int, int>> tally;  // source kind and route: passed, checked
  std::map<std::string, int> switchedOff;
  for (int route = 0; route < kRoutes; ++route) {
    std::vector<const std::string*> outputs;
    for (const Case& c : cases)
      outputs.push_back(c.Outputs[route].empty() || c.Outputs[route] == "-" ? nullptr
                                                                            : &c.Outputs[route]);
    const std::vector<rs274::ProgramRun> got = rs274::RunAll(outputs, route == RouteAbsolute);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      const std::string kind = c.Name.substr(0, c.Name.find(" seed"));
      if (c.Outputs[route] == "-") ++switchedOff[kind + " -> " + kRouteNames[route]];
      if (outputs[i] == nullptr) continue;
      // Where a mode no output models (scaling, a mirror, polar points, a
      // modal call) has left the tool where only the control knows,
      // conversational output names the arcs that start there: the
      // program's moves are not compared, its named words are.
      const bool arcsNamed =
          route == RouteConversational && c.Source.UsesModes && NamesAnArc(c.Between[route]);
      std::string difference = !got[i].Error.empty() ? "rs274 refuses it: " + got[i].Error
                               : arcsNamed           ? std::string()
                                                     : Difference(want[i].Moves, got[i].Moves);
      // The check names a block that runs differently only where a known
      // finding does.
      EXPECT_EQ(c.Findings[route], std::vector<std::string>{})
          << c.Name << " (" << c.Source.Uses() << ") through " << kRouteNames[route]
          << ": the check names it\n--- source\n"
          << c.Source.Text
          << (c.Between[route].empty() ? "" : "--- on the way\n" + c.Between[route])
          << "--- output\n"
          << c.Outputs[route];
      if (difference.empty() && c.FileType == FileTypeGCode) {
        // Every mode with its cancel, offset, reference point and call is
        // carried (named on the way through conversational output).
        const bool conversational = route == RouteConversational;
        difference =
            CarriedDifference(c.Source.Text, conversational ? c.Between[route] : c.Outputs[route],
                              conversational, route <= RouteRadius);
      }
      // (Where a cycle is drilled, the estimate times the way to its first
      // hole in the motion mode before it, which outputs state apart; after
      // a G10 of the offset in force it takes the move from where the
      // reading, not the control, has the tool.)
      // A feed the output could not say is named on the way, and so is an
      // arc above: not compared.
      if (difference.empty() && c.Source.UsesG93 && !c.Source.UsesCycles && !c.Source.UsesG10 &&
          !NamesAFeed(c.Between[route]) && !arcsNamed) {
        // Inverse-time feeds come back as the times the control takes.
        const double a = FeedMinutes(c.Source.Text, false);
        const double b = FeedMinutes(c.Outputs[route], route == RouteAbsolute);
        if (std::fabs(a - b) > 1e-3 * std::max(1.0, a))
          difference =
              "feeds take " + std::to_string(b) + " min for the source's " + std::to_string(a);
      }
      auto& [passed, checked] = tally[kind + " -> " + kRouteNames[route]];
      ++checked;
      if (difference.empty()) {
        ++passed;
        continue;
      }
      ADD_FAILURE() << c.Name << " (" << c.Source.Uses() << ") through " << kRouteNames[route]
                    << ": " << difference << "\n--- source\n"
                    << c.Source.Text
                    << (c.Between[route].empty() ? "" : "--- on the way\n" + c.Between[route])
                    << "--- output\n"
                    << c.Outputs[route];
    }
  }
  std::printf("seeds %llu to %llu\n", static_cast<unsigned long long>(firstSeed),
              static_cast<unsigned long long>(firstSeed + seeds - 1));
  for (const auto& [name, counts] : tally)
    std::printf("%-50s passed %d of %d, switched off %d\n", name.c_str(), counts.first,
                counts.second, switchedOff[name]);
}

}  // namespace
}  // namespace corvelle::analysis
