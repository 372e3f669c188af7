#include "analysis/time_estimate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/estimate_arithmetic.h"
#include "analysis/record_walk.h"
#include "analysis/writer_words.h"
#include "ncmodel/arc_geometry.h"
#include "ncmodel/number_text.h"

namespace corvelle::analysis {

namespace BF = BlockFlagBits;

namespace {

constexpr long double kOneSixtieth = 1.0L / 60.0L;
constexpr long double kOne360th = 1.0L / 360.0L;

// The difference of one axis when it is set at both ends; 0 otherwise.
double AxisDelta(double from, double to) {
  if (IsUnset(from) || IsUnset(to)) return 0.0;
  return to - from;
}

std::string Format(const char* format, double value, char separator) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  std::string s(buf);
  LocalizeDecimalPoint(s, separator);
  return s;
}

}  // namespace

double SegmentLength(const SegmentPoints& p) {
  const double dx = AxisDelta(p.X1, p.X2);
  const double dy = AxisDelta(p.Y1, p.Y2);
  const double dz = AxisDelta(p.Z1, p.Z2);
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  return std::isfinite(d) ? d : 0.0;
}

double CannedCycleTime(const CorvelleExportRecMemory& record, double rapidFeed, double initialLevel,
                       bool simple, bool feedPerRevolution) {
  const double d = SegmentLength({0.0, 0.0, initialLevel, 0.0, 0.0, record.CycleZ});
  double feed = record.Feed;
  if (feedPerRevolution && !CheckedMultiply(record.Feed, record.Speed, feed))
    return kCycleFeedFailed;
  double in = 0.0, out = 0.0;
  if (!(feed > 0.0) || !CheckedDivide(d, feed, in)) return kCycleFeedFailed;
  if (!CheckedDivide(d, rapidFeed, out)) return kCycleRapidFailed;
  const double t = in + out;
  return simple ? t : 2.0 * t;
}

bool SettingNumber(std::string_view text, double& value, char separator) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  if (b == e || e - b > 64) return false;
  std::string s(text.substr(b, e - b));
  for (char& c : s)
    if (c == separator) c = '.';
  for (const char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
      return false;  // no hex, inf or nan spellings
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

std::string FormatTotalTime(double minutes, const EstimateTexts& texts, char separator) {
  std::string s = Format("%9.3f", minutes, separator) + " (";
  const double whole = std::floor(minutes);
  if (whole > 0.0) s += Format("%1.0f", whole, separator) + texts.Minutes;
  return s + Format("%1.1f", (minutes - whole) * 60.0, separator) + texts.Seconds;
}

namespace {

struct Point3 {
  double X = 0.0, Y = 0.0, Z = 0.0;
};

class Estimator {
 public:
  explicit Estimator(const EstimateInput& in) : in_(in) {}

  EstimateResult Run();

 private:
  void Walk();
  void Step(const ResolvedMove& move);
  // Counts the record's tool change, when the estimate counts them.
  void CountToolChange(const CorvelleExportRecMemory& r);
  void StraightMove(const ResolvedMove& move, const Point3& to);
  void CycleHole(const ResolvedMove& move, const Point3& at);
  void ArcMove(const ResolvedMove& move);
  // Tells the caller's observer (if any) about a move as it was timed.
  void Report(TimedMoveKind kind, const ResolvedMove& move, const Point3& from, const Point3& to,
              double length) const;
  void FeedError() { errors_ |= kErrorFeedRate; }
  // Time of `length` at the record's feed (per revolution: F x S), or
  // nothing with the feed flag when that cannot be worked out.
  double FeedTime(const CorvelleExportRecMemory& r, double length);
  void Fill(EstimateResult& out) const;
  // The rapid rate of the move in hand: the field's, or by the program's
  // units where the field holds the default.
  double RapidFeed() {
    if (!(defaultRapid_ && inch_)) return rapidFeed_;
    inchRapidUsed_ = true;
    return kDefaultInchRapidRate;
  }
  // The constant-surface-speed rules for the move in hand.
  CssMode Css() const {
    return CssMode{maxRpm_, perRevolution_, unitsNamed_ ? !inch_ : metric_,
                   in_.DiameterProgramming && lathe_};
  }

  const EstimateInput& in_;
  int notTimedLine_ = 0;      // the first block with a code no output models
  int timedWithoutLine_ = 0;  // ... the first that leaves no move out
  bool lathe_ = false;
  double rapidFeed_ = 0.0;
  double toolChangeSeconds_ = 0.0;
  // The tool changes timed, and whether the record walked last was one of
  // them (the records of one block count once).
  int toolChanges_ = 0;
  bool lastChangedTool_ = false;
  int lastChangeLine_ = 0;
  bool forceIpr_ = false, forceCss_ = false, metric_ = false;
  double maxRpm_ = UnsetValue;
  // The rapid field holds the default: the rate follows the program's units.
  bool defaultRapid_ = false;
  bool inch_ = false;        // G20 in force
  bool unitsNamed_ = false;  // the program said G20 or G21
  bool inchRapidUsed_ = false;
  unsigned errors_ = 0;
  int badFeedLine_ = kNoBadFeedLine;
  EstimateTotals t_;
  SpeedRange speeds_;

  // Walk state: the modes of the block in hand come from the modal walker.
  int motionMode_ = -1;  // none
  bool incremental_ = false, perRevolution_ = false, css_ = false;
  bool inverseTime_ = false;  // G93 in force
  bool simpleCycle_ = false;
  double initialLevel_ = UnsetValue;
  bool firstMovePending_ = true;
};

EstimateResult Estimator::Run() {
  EstimateResult out;
  lathe_ = in_.RecalcMode == RecalcLathe || (in_.RecalcMode != RecalcMill && in_.Lathe);
  out.LatheEstimate = lathe_;
  const TimePageSettings& s = in_.Settings;
  const char sep = in_.DecimalSeparator;
  if (!SettingNumber(lathe_ ? s.RapidUpmLathe : s.RapidUpm, rapidFeed_, sep)) {
    errors_ |= kErrorRapidRate;
    rapidFeed_ = 0.0;
  }
  if (!SettingNumber(lathe_ ? s.TCTimeLathe : s.TCTime, toolChangeSeconds_, sep)) {
    errors_ |= kErrorToolChangeTime;
    toolChangeSeconds_ = 0.0;
  }
  {
    std::string_view rapid = lathe_ ? s.RapidUpmLathe : s.RapidUpm;
    while (!rapid.empty() && (rapid.front() == ' ' || rapid.front() == '\t'))
      rapid.remove_prefix(1);
    while (!rapid.empty() && (rapid.back() == ' ' || rapid.back() == '\t')) rapid.remove_suffix(1);
    defaultRapid_ = rapid == kDefaultRapidRate;
  }
  forceIpr_ = s.ForceIPR && lathe_;
  forceCss_ = s.ForceCSS && lathe_;
  metric_ = s.MetricLathe;
  maxRpm_ = in_.MaxRPM;
  if (in_.MaxRPMOverridden && !SettingNumber(s.MaxRPM, maxRpm_, sep)) {
    out.MaxRPMUnreadable = true;
    out.MaxRPM = in_.MaxRPM;
    return out;
  }
  if (in_.Extents) in_.Extents->ResetValues();

  if (in_.CountToolChanges == TimedToolChanges::Given) toolChanges_ = in_.ToolChanges;
  Walk();

  const double tc = static_cast<double>(toolChangeSeconds_ * kOneSixtieth) * toolChanges_;
  t_.ToolChangeTime = std::isfinite(tc) ? tc : 0.0;
  out.Ran = true;
  Fill(out);
  return out;
}

void Estimator::Walk() {
  WalkerOptions options = EstimateWalkerOptions(lathe_);
  options.ForcePerRevolution = forceIpr_;
  options.ForceSurfaceSpeed = forceCss_;
  // The machine stops at the program's end (M2 or M30): blocks after it,
  // subprograms nobody calls or leftovers, take no time.
  WalkRecords(in_.Reading, in_.Records, options, [&](const ResolvedMove& move, std::size_t) {
    Step(move);
    return !move.ProgramEnd;
  });
}

void Estimator::CountToolChange(const CorvelleExportRecMemory& r) {
  bool changes = false;
  switch (in_.CountToolChanges) {
    case TimedToolChanges::Given:
      return;
    case TimedToolChanges::ChangeWordBlocks:
      changes = (r.BlockFlags & BF::ToolChange) != 0;
      break;
    case TimedToolChanges::M6Blocks:
      changes = (r.MCodes & MCodeBits::M6) != 0;
      break;
  }
  if (changes && !(lastChangedTool_ && r.Line == lastChangeLine_)) ++toolChanges_;
  lastChangedTool_ = changes;
  if (changes) lastChangeLine_ = r.Line;
}

void Estimator::Step(const ResolvedMove& move) {
  const CorvelleExportRecMemory& r = *move.Record;
  // A code no output models is never a move: what it does is not timed,
  // and the pages say where the first such block stands.
  if (move.Unmodelled && !move.UnmodelledInPlace && notTimedLine_ == 0) notTimedLine_ = r.Line;
  if (move.UnmodelledInPlace && timedWithoutLine_ == 0) timedWithoutLine_ = r.Line;
  CountToolChange(r);
  incremental_ = move.Incremental;
  motionMode_ = move.MotionMode;
  // A move in machine coordinates goes straight, at rapid unless G1 is in
  // force: a G53 block after an arc is no arc.
  if (move.MachineCoordinates && motionMode_ >= 0) motionMode_ = move.Kind == MotionKind::Feed;

  // Feed and speed modes, as the walker read them (a lathe's G98/G99 and
  // G96/G97 with the page's defaults forced at every block).
  perRevolution_ = move.Feed == FeedRateMode::PerRevolution;
  inverseTime_ = move.Feed == FeedRateMode::InverseTime;
  css_ = lathe_ && move.ConstantSurfaceSpeed;
  if (lathe_ && !in_.MaxRPMOverridden && (r.BlockFlags & BF::SpeedLimit)) maxRpm_ = r.Speed;
  // G96 S.. D..: D is the top spindle speed, as G50 S gives it.
  constexpr std::uint32_t kTopSpeed =
      ContentFlagBits::Conversational | ContentFlagBits::TopSpindleSpeed;
  if (lathe_ && !in_.MaxRPMOverridden &&
      (r.ContentFlags & kTopSpeed) == ContentFlagBits::TopSpindleSpeed)
    maxRpm_ = r.OffsetNumber;
  // The program's units: a metric surface speed in a G21 program, an inch
  // rapid rate in a G20 one.
  if (r.GCodes2 & (GCode2Bits::G20 | GCode2Bits::G21)) {
    unitsNamed_ = true;
    inch_ = (r.GCodes2 & GCode2Bits::G20) != 0 && !(r.GCodes2 & GCode2Bits::G21);
  }

  // A block that starts a drilling cycle sets the level its holes start from.
  if (move.CycleNamed) {
    simpleCycle_ = move.Cycle.Code == 81 || move.Cycle.Code == 82;
    initialLevel_ = move.Start[2];
  }

  // Dwell: every reader gives it in seconds, read one way for every
  // language (ncmodel/dwell_time.h): G4 P2000 waits two seconds, not 33
  // minutes.
  if (move.Kind == MotionKind::Dwell && (r.Letters & LetterBits::Of('P')) && std::isfinite(r.P) &&
      !IsUnset(r.P)) {
    const double minutes = static_cast<double>(r.P * kOneSixtieth);
    (lathe_ ? t_.LinearTime : t_.CycleTime) += minutes;
  }

  if (move.Moves) {
    // Every move starts where the walker has the tool: after a G92 or G52,
    // after a hole that left it at the R plane, as the machine runs it.
    Point3 to{move.End[0], move.End[1], move.End[2]};
    if (firstMovePending_) {
      firstMovePending_ = false;
    } else if (move.Kind == MotionKind::Cycle && motionMode_ >= 0) {
      // The way to a hole, at the level the tool was left at: a rapid or
      // feed move as the mode says (a cycle started in an arc mode goes to
      // its holes at rapid), then the hole.
      motionMode_ = static_cast<int>(MotionModeInCycle(motionMode_));
      to.Z = move.Start[2];
      StraightMove(move, to);
      CycleHole(move, to);
    } else if (motionMode_ == 0 || motionMode_ == 1) {
      StraightMove(move, to);
    } else if (motionMode_ == 2 || motionMode_ == 3) {
      ArcMove(move);
    }
  }
  if ((errors_ & kErrorFeedRate) && badFeedLine_ == kNoBadFeedLine) badFeedLine_ = r.Line;
}

void Estimator::Report(TimedMoveKind kind, const ResolvedMove& move, const Point3& from,
                       const Point3& to, double length) const {
  if (!in_.OnMove) return;
  TimedMove m;
  m.Kind = kind;
  m.Line = move.Record->Line;
  m.Length = length;
  const double f[3] = {from.X, from.Y, from.Z}, t[3] = {to.X, to.Y, to.Z};
  for (int a = 0; a < 3; ++a) {
    m.From[a] = IsUnset(f[a]) ? f[a] : f[a] + move.MachineOffsetOf(a);
    m.To[a] = IsUnset(t[a]) ? t[a] : t[a] + move.MachineOffsetOf(a);
  }
  in_.OnMove(m);
}

double Estimator::FeedTime(const CorvelleExportRecMemory& r, double length) {
  double feed = r.Feed;
  double t = 0.0;
  // G93: F is the inverse of the move's time, whatever its length (a move
  // of none is no move, and takes none).
  if (inverseTime_) {
    if (length == 0.0) return 0.0;
    if (!(feed > 0.0) || !CheckedDivide(1.0, feed, t)) {
      FeedError();
      return 0.0;
    }
    return t;
  }
  if ((perRevolution_ && !CheckedMultiply(r.Feed, r.Speed, feed)) || !(feed > 0.0) ||
      !CheckedDivide(length, feed, t)) {
    FeedError();
    return 0.0;
  }
  return t;
}

void Estimator::StraightMove(const ResolvedMove& move, const Point3& to) {
  const CorvelleExportRecMemory& r = *move.Record;
  const Point3 from{move.Start[0], move.Start[1], move.Start[2]};
  const double d = SegmentLength({from.X, from.Y, from.Z, to.X, to.Y, to.Z});
  Report(motionMode_ == 0 ? TimedMoveKind::Rapid : TimedMoveKind::Linear, move, from, to, d);
  if (motionMode_ == 0) {
    t_.RapidDistance += d;
    double t = 0.0;
    if (CheckedDivide(d, RapidFeed(), t))
      t_.RapidTime += t;
    else
      errors_ |= kErrorRapidRate;
  } else {
    t_.LinearDistance += d;
    if (IsUnset(r.Feed)) {
      FeedError();
    } else if (!css_) {
      t_.LinearTime += FeedTime(r, d);
    } else {
      SpeedRange range;
      t_.LinearTime +=
          CssSegmentTime(r, {from.X, from.Y, from.Z, to.X, to.Y, to.Z}, Css(), errors_, range);
      if (!(errors_ & kErrorFeedRate)) speeds_.Widen(range);
    }
  }
}

void Estimator::CycleHole(const ResolvedMove& move, const Point3& at) {
  const CorvelleExportRecMemory& r = *move.Record;
  Report(TimedMoveKind::Hole, move, {at.X, at.Y, initialLevel_}, {at.X, at.Y, r.CycleZ},
         SegmentLength({0.0, 0.0, initialLevel_, 0.0, 0.0, r.CycleZ}));
  const double t = CannedCycleTime(r, RapidFeed(), initialLevel_, simpleCycle_, perRevolution_);
  if (t >= 0.0)
    t_.CycleTime += t;
  else if (t == kCycleRapidFailed)
    errors_ |= kErrorRapidRate;
  else
    FeedError();
}

void Estimator::ArcMove(const ResolvedMove& move) {
  const CorvelleExportRecMemory& r = *move.Record;
  if (!move.ArcValid) return;  // no plane geometry to measure
  const PlaneAxes& ax = move.ArcAxes;
  const PlanePointAB s{move.Start[ax.First], move.Start[ax.Second]};
  const PlanePointAB e{move.End[ax.First], move.End[ax.Second]};
  const PlanePointAB c{move.Centre[ax.First], move.Centre[ax.Second]};
  for (const double v : {s.A, s.B, e.A, e.B, c.A, c.B, move.Radius})
    if (IsUnset(v) || !std::isfinite(v)) return;
  // A start or end on the centre gives no direction: no arc to measure.
  if ((s.A == c.A && s.B == c.B) || (e.A == c.A && e.B == c.B)) return;
  // The third axis: what a helix advances along while it turns.
  const double from = move.Start[ax.Third], upTo = move.End[ax.Third];
  const double depth = IsUnset(from) || IsUnset(upTo) ? 0.0 : upTo - from;
  const double sweep = move.SweepDegrees;

  if (in_.Extents) {
    ArcExtremeMove m;
    m.First = ax.First;
    m.Second = ax.Second;
    m.CounterClockwise = move.SignedSweepDegrees > 0.0;
    m.Centre = c;
    m.Radius = move.Radius;
    m.Start = s;
    m.End = e;
    m.Sweep = sweep;
    m.Incremental = incremental_;
    m.Line = r.Line;
    UpdateArcExtremes(m, *in_.Extents);
  }

  // A helix is as long as its turn in the plane and its depth together.
  const double turn = static_cast<double>(kOne360th * sweep) * (2.0 * move.Radius * kEstimatePi);
  const double length = depth == 0.0 ? turn : std::hypot(turn, depth);
  if (!std::isfinite(length)) return;
  Report(TimedMoveKind::Arc, move, {move.Start[0], move.Start[1], move.Start[2]},
         {move.End[0], move.End[1], move.End[2]}, length);
  t_.ArcDistance += length;
  if (IsUnset(r.Feed)) {
    FeedError();
    return;
  }
  if (!css_) {
    t_.ArcTime += FeedTime(r, length);
    return;
  }
  CssArc arc;
  arc.CentreA = c.A;
  arc.CentreB = c.B;
  arc.Radius = move.Radius;
  arc.StartAngle = move.StartAngleDegrees;
  arc.Sweep = sweep;
  arc.Direction = move.SignedSweepDegrees > 0.0 ? 1 : -1;
  arc.First = ax.First;
  arc.Second = ax.Second;
  arc.Third = move.Start[ax.Third];
  t_.ArcTime += CssArcTime(r, arc, Css(), errors_, speeds_);
}

void Estimator::Fill(EstimateResult& out) const {
  const char sep = in_.DecimalSeparator;
  out.Totals = t_;
  out.Errors = errors_;
  out.BadFeedLine = badFeedLine_;
  out.MaxRPM = maxRpm_;
  out.Speeds = speeds_;
  TimePageTexts& l = out.Labels;
  l.lblRapidDistOut = l.lblRapidDistOutLathe = Format("%9.3f", t_.RapidDistance, sep);
  l.lblLinearDistOut = l.lblLinearDistOutLathe = Format("%9.3f", t_.LinearDistance, sep);
  l.lblArcDistOut = l.lblArcDistOutLathe = Format("%9.3f", t_.ArcDistance, sep);
  l.lblRapidTimeOut = Format("%9.1f", t_.RapidTime, sep);
  l.lblLinearTimeOut = Format("%9.1f", t_.LinearTime, sep);
  l.lblArcTimeOut = Format("%9.1f", t_.ArcTime, sep);
  l.lblCycTimeOut = Format("%9.1f", t_.CycleTime, sep);
  l.lblRapidTimeOutLathe = Format("%9.3f", t_.RapidTime, sep);
  l.lblLinearTimeOutLathe = Format("%9.3f", t_.LinearTime, sep);
  l.lblArcTimeOutLathe = Format("%9.3f", t_.ArcTime, sep);
  l.lblTCTimeOut = l.lblTCOutLathe = Format("%0.1f", t_.ToolChangeTime, sep);
  l.lblTCOut = l.lblTCOutDescLathe = std::to_string(toolChanges_) + " " + in_.Texts.ToolChanges;
  const double machine = t_.RapidTime + t_.LinearTime + t_.ToolChangeTime + t_.ArcTime;
  l.lblTotalTimeOut = FormatTotalTime(machine + t_.CycleTime, in_.Texts, sep);
  l.lblTimeEstOut = FormatTotalTime(machine, in_.Texts, sep);
  l.lblRatesUsed = l.lblRatesUsedLathe =
      in_.Texts.RatesUsed + in_.Texts.RapidRate + " " +
      Format("%.10g", inchRapidUsed_ ? kDefaultInchRapidRate : rapidFeed_, sep) + ", " +
      in_.Texts.ToolChangeTime + " " + Format("%.10g", toolChangeSeconds_, sep);
  if (!speeds_.Empty()) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.0f-%.0f", speeds_.Low, speeds_.High);
    l.lblSpeedRangeOut = buf;
  }

  out.NotTimedLine = notTimedLine_;
  out.TimedWithoutLine = timedWithoutLine_;
  if (errors_ == 0) {
    out.TimeError = std::string();
    out.TimeErrorLathe = std::string();
    if (notTimedLine_ != 0)
      out.TimeError = out.TimeErrorLathe = in_.Texts.NotTimed + std::to_string(notTimedLine_);
    else if (timedWithoutLine_ != 0)
      out.TimeError = out.TimeErrorLathe =
          in_.Texts.TimedWithout + std::to_string(timedWithoutLine_);
    return;
  }
  out.DisableRecalcTime = true;
  if (errors_ & kErrorRapidRate) {
    (lathe_ ? out.EmptyRapidUpmLathe : out.EmptyRapidUpm) = true;
    (lathe_ ? out.TimeErrorLathe : out.TimeError) = in_.Texts.InvalidRapidRate;
  }
  if (errors_ & kErrorToolChangeTime) {
    if (lathe_) out.EmptyTCTimeLathe = true;
    (lathe_ ? out.TimeErrorLathe : out.TimeError) = in_.Texts.InvalidToolChangeTime;
  }
  if (errors_ & kErrorFeedRate) {
    out.TimeError = out.TimeErrorLathe = in_.Texts.InvalidFeed + std::to_string(badFeedLine_);
  }
  if (errors_ & kErrorNoMaxRpm) out.TimeErrorLathe = in_.Texts.NoMaxRpm;
}

}  // namespace

WalkerOptions EstimateWalkerOptions(bool lathe) {
  constexpr std::uint32_t kEveryCycleCode = 0x7FFFF;  // G70..G79, G81..G89
  constexpr std::uint32_t kTurningCycles = BF::G7x(70) | BF::G7x(71) | BF::G7x(72);
  WalkerOptions o;
  o.StartPlane = lathe ? 18 : 17;
  o.IncrementalUVW = lathe;
  o.LatheFeedCodes = lathe;
  o.CycleCodes = lathe ? kEveryCycleCode : kEveryCycleCode & ~kTurningCycles;
  // The estimate measures the machine's travel: a change of units leaves the
  // tool where it is.
  o.FollowUnits = true;
  return o;
}

EstimateResult EstimateTime(const EstimateInput& input) { return Estimator(input).Run(); }

}  // namespace corvelle::analysis
