#include "analysis/run_compare.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "analysis/run_window.h"

namespace corvelle::analysis {
namespace {

// Steps a search for the place where two runs come together again looks
// ahead on both sides at once, and how many steps must then agree in a row.
constexpr std::size_t kNearSteps = 24;
constexpr int kAgreeing = 3;
// ... and how far it looks ahead on one side from each of the first few
// steps of the other (a stretch the output left out, or added).
constexpr std::size_t kFarSteps = 4096;
constexpr std::size_t kFarAnchors = 8;
// The most pieces one move is split into (or joined from).
constexpr std::size_t kMostPieces = 16;
// How far ahead of its front the comparison may look into the output: the
// far search, and the moves a match takes beyond it.
constexpr std::size_t kLookAhead = kFarSteps + 4 * (kMostPieces + 2) * kAgreeing;
// How often the comparison says how far it has come, in steps.
constexpr std::size_t kProgressSteps = 4096;

bool Near(double u, double v, double tolerance) {
  if (IsUnset(u) || IsUnset(v)) return IsUnset(u) == IsUnset(v);
  return std::fabs(u - v) <= tolerance;
}
// The axes of `axes` where both steps know where they are.
bool NearPoint(const double* u, const double* v, double tolerance, std::uint8_t unknown,
               std::uint8_t axes = 0x7) {
  for (int a = 0; a < 3; ++a)
    if ((axes & ~unknown & (1u << a)) && !Near(u[a], v[a], tolerance)) return false;
  return true;
}

// Steps hold millimetres: numbers written in inches are as near as their
// last decimal is in millimetres.
constexpr double kMillimetresPerInch = 25.4;
double Scale(const RunStep& a, const RunStep& b) {
  return a.Inch || b.Inch ? kMillimetresPerInch : 1.0;
}

// Two steps the same in every number (a copied block read on both sides).
bool Identical(const RunStep& a, const RunStep& b) {
  return a.Kind == b.Kind && a.Plane == b.Plane && a.FeedMode == b.FeedMode &&
         a.SurfaceSpeed == b.SurfaceSpeed && a.Spindle == b.Spindle && a.Coolant == b.Coolant &&
         a.Unknown == b.Unknown && a.Inch == b.Inch && a.End[0] == b.End[0] &&
         a.End[1] == b.End[1] && a.End[2] == b.End[2] && a.Centre[0] == b.Centre[0] &&
         a.Centre[1] == b.Centre[1] && a.Centre[2] == b.Centre[2] && a.RLevel == b.RLevel &&
         a.Bottom == b.Bottom && a.Return == b.Return && a.Feed == b.Feed && a.Speed == b.Speed &&
         a.Clamp == b.Clamp && a.Tool == b.Tool;
}

bool Straight(StepKind k) {
  return k == StepKind::Rapid || k == StepKind::Feed || k == StepKind::Move;
}
bool KindsMatch(StepKind a, StepKind b) {
  return a == b || (a == StepKind::Move && Straight(b)) || (b == StepKind::Move && Straight(a));
}
// A step the tool cuts in, where the feed, spindle and coolant count.
bool Cutting(StepKind k) { return k == StepKind::Feed || IsArc(k) || k == StepKind::Hole; }

// The plane's two axes (the arc's centre lies on them).
void PlaneAxes(int plane, int& first, int& second) {
  first = plane == 19 ? 1 : 0;
  second = plane == 17 ? 1 : 2;
}

double Length(const RunItem& item) {
  const RunStep& s = item.Move;
  if (!IsArc(s.Kind))
    return std::hypot(s.End[0] - item.Start[0], s.End[1] - item.Start[1], s.End[2] - item.Start[2]);
  int f = 0, g = 0;
  PlaneAxes(s.Plane, f, g);
  const double r = std::hypot(item.Start[f] - s.Centre[f], item.Start[g] - s.Centre[g]);
  const double a0 = std::atan2(item.Start[g] - s.Centre[g], item.Start[f] - s.Centre[f]);
  const double a1 = std::atan2(s.End[g] - s.Centre[g], s.End[f] - s.Centre[f]);
  constexpr double kTurn = 2.0 * 3.14159265358979323846;
  double sweep = s.Kind == StepKind::ArcCounterClockwise ? a1 - a0 : a0 - a1;
  while (sweep <= 1e-12) sweep += kTurn;
  const int third = 3 - f - g;
  return std::hypot(r * sweep, s.End[third] - item.Start[third]);
}

// The feed per minute an inverse-time feed comes to on its move.
double PerMinute(const RunItem& item) {
  const RunStep& s = item.Move;
  if (s.FeedMode != FeedRateMode::InverseTime || IsUnset(s.Feed)) return s.Feed;
  return s.Feed * Length(item);
}

// What the control cuts with, each compared on its own: a spindle start an
// output names must not hide a feed mode it drops later. (In the order of
// the channel bits.)
enum class Channel : int { Tool, Feed, Spindle, Coolant };
constexpr int kChannels = 4;

}  // namespace

class RunComparer::Comparison {
 public:
  Comparison(RunTrace& source, const RunTolerance& tolerance, CarriedBlockTest carries,
             MarkChannels channels, std::function<bool(double)> progress)
      : carries_(std::move(carries)),
        channels_(std::move(channels)),
        progress_(std::move(progress)),
        s_(&source, channels_, false),
        o_(nullptr, channels_, true),
        tol_(tolerance),
        sourceSteps_(std::max<std::size_t>(1, source.Count())) {}

  // The output's next step: compared as far as the comparison can look.
  void Take(const RunStep& step) {
    if (stopped_) return;
    o_.Add(step);
    if (o_.Held() >= kLookAhead + kLookAhead / 2) Go();
  }
  std::vector<RunDifference> Finish();
  bool Stopped() const { return stopped_; }

 private:
  // A channel's difference while it lasts.
  struct ChannelState {
    bool Open = false;
    // The open difference is its writer's: a mark passed since the channel
    // last agreed.
    bool Said = false;
    bool MarkSince = false;
    RunDifference Difference;
  };
  // A stretch where the runs go apart, while it is walked step by step.
  struct Apart {
    bool Open = false;
    RunDifference Difference;
    bool Unfollowed = false;
    bool Said = false;
    // The output's moves of the stretch passed so far, and whether the part
    // of the stretch before a mark was kept as a difference of its own.
    std::size_t OutputMoves = 0;
    bool Kept = false;
    std::size_t Walked = 0, NextLook = 0, FarLook = 0;
  };

  // Compares while the output's steps held reach as far as it looks (all
  // of them once the output is whole).
  void Go() {
    while (!stopped_ && (o_.Closed() || o_.Held() >= kLookAhead) && Step()) {
    }
  }
  // One step of the comparison; false once both runs are done.
  bool Step();
  // The runs went apart at their fronts: to where they come together again
  // at once, or the walk begins.
  void Part(RunDifference difference, bool unfollowed);
  // One step of the walk; false when it ended.
  bool Walk();
  void Rejoin(std::size_t a, std::size_t b);
  void EndApart();

  std::optional<RunAspect> PathDiffers(const RunItem& a, const RunItem& b) const;
  std::optional<RunAspect> ChannelDiffers(Channel channel, const RunItem& a,
                                          const RunItem& b) const;
  // `sourceUnknown`: the axes the source's step leaves to the control.
  bool PieceOf(const RunItem& whole, const RunItem& piece, bool last,
               std::uint8_t sourceUnknown) const;
  // The tolerance of two steps, in the millimetres they hold.
  RunTolerance Tol(const RunStep& a, const RunStep& b) const {
    const double scale = Scale(a, b);
    RunTolerance t = tol_;
    t.Position *= scale;
    t.Centre *= scale;
    t.Feed *= scale;
    return t;
  }
  bool ToHole(RunWindow& side, std::size_t i);
  bool FromHole(RunWindow& side, std::size_t i, const RunStep& otherHole);
  bool MatchMove(std::size_t i, std::size_t j, std::size_t& ns, std::size_t& no);
  // Does source item `i` match output item `j`, the one split into or
  // joined from a few of the other? The items each side takes.
  bool Match(std::size_t i, std::size_t j, std::size_t& ns, std::size_t& no);
  // Do the runs agree for kAgreeing moves from (i, j), or to both their ends?
  bool AgreeFrom(std::size_t i, std::size_t j);
  bool NearRejoin(std::size_t& a, std::size_t& b);
  bool FarRejoin(std::size_t& a, std::size_t& b);
  void Stretch(RunDifference difference, bool unfollowed);
  // The first `n` items of a side go, their marks told to the channels.
  // In a stretch (`apart`), a mark says the stretch is its writer's.
  void Leave(RunWindow& side, std::size_t n, bool output, bool apart = false);
  // A mark stands in the stretch, before the output's move `item`.
  void MarkInStretch(const RunItem& item, bool output);
  // The channels compared on a pair of moves that go the same way.
  void CompareChannels(const RunItem& a, const RunItem& b);
  // Marks that speak of `channels` have passed.
  void Told(std::uint8_t channels) {
    for (int c = 0; c < kChannels; ++c)
      if (channels & (1u << c)) channelStates_[c].MarkSince = true;
  }
  bool Tell();

  // The move at the front of `moves` is a block the front of `carrier`
  // carries as it stands: it is passed over.
  bool PassCarried(RunWindow& carrier, RunWindow& moves, bool carrierIsOutput);

  CarriedBlockTest carries_;
  MarkChannels channels_;
  std::function<bool(double)> progress_;
  RunWindow s_, o_;
  RunTolerance tol_;
  std::size_t sourceSteps_;
  std::size_t told_ = 0;
  bool stopped_ = false;
  ChannelState channelStates_[kChannels];
  int open_ = 0;  // channels that differ now
  Apart apart_;
  std::vector<RunDifference> found_;
  // The output's last move named axes the source's left to the control
  // (an output that names every axis of a move, as APT CL's GOTO does,
  // takes a first rapid together with the one that names the rest): the
  // source's rapids that end where the output stands then are that move.
  bool completing_ = false;
  double outputAt_[3] = {0.0, 0.0, 0.0};
  std::uint8_t outputUnknown_ = 0x7;
};

// What differs of the two steps' own geometry: their kind, where they go,
// an arc's centre and plane, a hole's levels.
std::optional<RunAspect> RunComparer::Comparison::PathDiffers(const RunItem& a,
                                                              const RunItem& b) const {
  const RunStep& s = a.Move;
  const RunStep& o = b.Move;
  const RunTolerance t = Tol(s, o);
  if (!KindsMatch(s.Kind, o.Kind)) return RunAspect::Kind;
  // An axis only the control knows the source's place of is not compared:
  // the reading's number is no place. (Where only the output's is unknown,
  // the output goes somewhere the source does not say.)
  const std::uint8_t unknown = s.Unknown;
  if (s.Kind == StepKind::Hole) {
    // Its place on the plane, its R level and its bottom. (The level it
    // starts from is where the tool stood; APT CL names a hole by its
    // surface instead.)
    if (s.Plane != o.Plane) return RunAspect::Plane;
    int f = 0, g = 0;
    PlaneAxes(s.Plane, f, g);
    if (!NearPoint(s.End, o.End, t.Position, unknown, (1u << f) | (1u << g)))
      return RunAspect::HolePlace;
    if (!Near(s.RLevel, o.RLevel, t.Position)) return RunAspect::RLevel;
    if (!Near(s.Bottom, o.Bottom, t.Position)) return RunAspect::Bottom;
    return std::nullopt;
  }
  if (!NearPoint(s.End, o.End, t.Position, unknown)) return RunAspect::End;
  if (IsArc(s.Kind)) {
    if (s.Plane != o.Plane) return RunAspect::Plane;
    int f = 0, g = 0;
    PlaneAxes(s.Plane, f, g);
    if (!Near(s.Centre[f], o.Centre[f], t.Centre) || !Near(s.Centre[g], o.Centre[g], t.Centre))
      return RunAspect::Centre;
  }
  return std::nullopt;
}

// What differs of what the control cuts with on one channel: the tool at
// every step, the feed, the spindle and coolant where both cut.
std::optional<RunAspect> RunComparer::Comparison::ChannelDiffers(Channel channel, const RunItem& a,
                                                                 const RunItem& b) const {
  const RunStep& s = a.Move;
  const RunStep& o = b.Move;
  const RunTolerance t = Tol(s, o);
  if (channel == Channel::Tool) {
    if (!Near(s.Tool, o.Tool, 1e-6)) return RunAspect::Tool;
    return std::nullopt;
  }
  switch (channel) {
    case Channel::Feed: {
      // A mode without a feed runs nothing at it.
      if (IsUnset(s.Feed) && IsUnset(o.Feed)) return std::nullopt;
      const bool perRevolution = s.FeedMode == FeedRateMode::PerRevolution;
      if (perRevolution != (o.FeedMode == FeedRateMode::PerRevolution)) return RunAspect::FeedMode;
      const double fs = PerMinute(a), fo = PerMinute(b);
      const double feedTolerance = t.Feed + 1e-6 * std::fabs(IsUnset(fs) ? 0.0 : fs);
      const bool inverse =
          s.FeedMode == FeedRateMode::InverseTime || o.FeedMode == FeedRateMode::InverseTime;
      // An inverse-time feed comes to a feed per minute through its move's
      // length, which each side has at its own decimals.
      if (!Near(fs, fo,
                inverse ? std::max(feedTolerance, 1e-3 * std::fabs(IsUnset(fs) ? 0.0 : fs))
                        : feedTolerance))
        return s.FeedMode != o.FeedMode ? RunAspect::FeedMode : RunAspect::Feed;
      return std::nullopt;
    }
    case Channel::Spindle:
      if (s.Spindle != o.Spindle) return RunAspect::Spindle;
      if (s.Spindle == 0) return std::nullopt;
      if (s.SurfaceSpeed != o.SurfaceSpeed) return RunAspect::SurfaceSpeed;
      if (!Near(s.Speed, o.Speed, t.Speed)) return RunAspect::Speed;
      if (s.SurfaceSpeed && !Near(s.Clamp, o.Clamp, t.Speed)) return RunAspect::Clamp;
      return std::nullopt;
    case Channel::Coolant:
      if (s.Coolant != o.Coolant) return RunAspect::Coolant;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Is `piece` (its start where the piece before it ended) a piece of
// `whole`, in its kind, state and path? The last piece ends where `whole`
// does.
bool RunComparer::Comparison::PieceOf(const RunItem& whole, const RunItem& piece, bool last,
                                      std::uint8_t sourceUnknown) const {
  const RunStep& w = whole.Move;
  const RunStep& p = piece.Move;
  const RunTolerance t = Tol(w, p);
  if (w.Kind != p.Kind) return false;
  if (last && !NearPoint(w.End, p.End, t.Position, sourceUnknown)) return false;
  if (Straight(w.Kind)) {
    // The piece's end on the whole's line, between its ends.
    double d[3], e[3], len2 = 0.0, along = 0.0;
    for (int a = 0; a < 3; ++a) {
      d[a] = w.End[a] - whole.Start[a];
      e[a] = p.End[a] - whole.Start[a];
      len2 += d[a] * d[a];
      along += d[a] * e[a];
    }
    if (len2 <= 0.0) return false;
    const double share = along / len2;
    double off = 0.0;
    for (int a = 0; a < 3; ++a) off += (e[a] - share * d[a]) * (e[a] - share * d[a]);
    return share > 0.0 && share <= 1.0 + 1e-9 && std::sqrt(off) <= t.Position;
  }
  if (IsArc(w.Kind)) {
    if (w.Plane != p.Plane) return false;
    int f = 0, g = 0;
    PlaneAxes(w.Plane, f, g);
    if (!Near(w.Centre[f], p.Centre[f], t.Centre) || !Near(w.Centre[g], p.Centre[g], t.Centre))
      return false;
    const double r = std::hypot(whole.Start[f] - w.Centre[f], whole.Start[g] - w.Centre[g]);
    const double rp = std::hypot(p.End[f] - w.Centre[f], p.End[g] - w.Centre[g]);
    return std::fabs(r - rp) <= t.Centre;
  }
  return false;
}

// A rapid along the drilling axis alone, right before a hole: the hole's
// way to the level it starts from, which one side makes as a move of its
// own and the other as part of the hole.
bool RunComparer::Comparison::ToHole(RunWindow& side, std::size_t i) {
  if (!side.HasMove(i + 1) || side.At(i + 1).Marked()) return false;
  const RunItem& rise = side.At(i);
  const RunStep& hole = side.At(i + 1).Move;
  if (rise.Move.Kind != StepKind::Rapid || hole.Kind != StepKind::Hole) return false;
  int f = 0, g = 0;
  PlaneAxes(hole.Plane, f, g);
  return NearPoint(rise.Start, rise.Move.End, Tol(rise.Move, hole).Position, rise.Move.Unknown,
                   (1u << f) | (1u << g));
}

// A rapid along the drilling axis alone right after a hole, to where the
// other side's hole leaves the tool: the way up (or down) to the level it
// returns to, which one side takes in the hole and the other as a move.
bool RunComparer::Comparison::FromHole(RunWindow& side, std::size_t i, const RunStep& otherHole) {
  if (!side.HasMove(i) || side.At(i).Marked()) return false;
  const RunItem& back = side.At(i);
  if (back.Move.Kind != StepKind::Rapid) return false;
  int f = 0, g = 0;
  PlaneAxes(otherHole.Plane, f, g);
  if (back.Move.Unknown & (1u << (3 - f - g))) return false;
  const double tolerance = Tol(back.Move, otherHole).Position;
  double left[3];
  EndOf(otherHole, left);
  return NearPoint(back.Start, back.Move.End, tolerance, back.Move.Unknown,
                   (1u << f) | (1u << g)) &&
         NearPoint(back.Move.End, left, tolerance, back.Move.Unknown);
}

bool RunComparer::Comparison::Match(std::size_t i, std::size_t j, std::size_t& ns,
                                    std::size_t& no) {
  if (!MatchMove(i, j, ns, no)) return false;
  const RunStep& a = s_.At(i + ns - 1).Move;
  const RunStep& b = o_.At(j + no - 1).Move;
  // (Only where the moves after the holes do not go the same way already.)
  std::size_t nextS = 0, nextO = 0;
  if (a.Kind == StepKind::Hole && b.Kind == StepKind::Hole &&
      !MatchMove(i + ns, j + no, nextS, nextO)) {
    if (FromHole(o_, j + no, a))
      ++no;
    else if (FromHole(s_, i + ns, b))
      ++ns;
  }
  return true;
}

bool RunComparer::Comparison::MatchMove(std::size_t i, std::size_t j, std::size_t& ns,
                                        std::size_t& no) {
  if (!s_.HasMove(i) || !o_.HasMove(j)) return false;
  const RunItem& a = s_.At(i);
  const RunItem& b = o_.At(j);
  if (!PathDiffers(a, b)) {
    ns = no = 1;
    return true;
  }
  if (ToHole(o_, j) && !PathDiffers(a, o_.At(j + 1))) {
    ns = 1, no = 2;
    return true;
  }
  if (ToHole(s_, i) && !PathDiffers(s_.At(i + 1), b)) {
    ns = 2, no = 1;
    return true;
  }
  // Split: the source's move as several of the output's.
  for (std::size_t k = 0; k < kMostPieces && o_.HasMove(j + k); ++k) {
    const RunItem& piece = o_.At(j + k);
    if (k > 0 && piece.Marked()) break;
    if (k > 0 && PieceOf(a, piece, true, a.Move.Unknown)) {
      ns = 1, no = k + 1;
      return true;
    }
    if (!PieceOf(a, piece, false, a.Move.Unknown)) break;
  }
  // Join: several of the source's moves as one of the output's.
  for (std::size_t k = 0; k < kMostPieces && s_.HasMove(i + k); ++k) {
    const RunItem& piece = s_.At(i + k);
    if (k > 0 && piece.Marked()) break;
    if (k > 0 && PieceOf(b, piece, true, piece.Move.Unknown)) {
      ns = k + 1, no = 1;
      return true;
    }
    if (!PieceOf(b, piece, false, piece.Move.Unknown)) break;
  }
  return false;
}

bool RunComparer::Comparison::AgreeFrom(std::size_t i, std::size_t j) {
  for (int n = 0; n < kAgreeing; ++n) {
    const bool sEnd = !s_.HasMove(i), oEnd = !o_.HasMove(j);
    if (sEnd || oEnd) return sEnd && oEnd;
    std::size_t ns = 0, no = 0;
    if (!Match(i, j, ns, no)) return false;
    i += ns, j += no;
  }
  return true;
}

// The nearest place (fewest steps taken on both sides together) where the
// runs agree again, within kNearSteps on each side; (0, 0) is not asked.
bool RunComparer::Comparison::NearRejoin(std::size_t& a, std::size_t& b) {
  for (std::size_t d = 1; d <= 2 * kNearSteps; ++d) {
    for (std::size_t i = d > kNearSteps ? d - kNearSteps : 0; i <= std::min(d, kNearSteps); ++i) {
      const std::size_t j = d - i;
      if (!s_.Has(i) || !o_.Has(j)) continue;
      if (AgreeFrom(i, j)) {
        a = i, b = j;
        return true;
      }
    }
  }
  return false;
}

// The same, one side looking far ahead from each of the other's first
// steps, by where the steps end.
bool RunComparer::Comparison::FarRejoin(std::size_t& a, std::size_t& b) {
  const double cell = std::max(8.0 * kMillimetresPerInch * tol_.Position, 1e-9);
  const auto key = [cell](const double* p, int dx, int dy, int dz) {
    const auto c = [cell](double v, int d) {
      return IsUnset(v) ? std::int64_t{0x7FFFFFFF}
                        : static_cast<std::int64_t>(std::floor(v / cell)) + d;
    };
    return (c(p[0], dx) * 73856093) ^ (c(p[1], dy) * 19349663) ^ (c(p[2], dz) * 83492791);
  };
  bool found = false;
  std::size_t best = 0;
  const auto search = [&](RunWindow& anchors, RunWindow& far, bool sourceAnchors) {
    std::unordered_multimap<std::int64_t, std::size_t> ends;
    for (std::size_t j = 0; j < kFarSteps && far.HasMove(j); ++j)
      ends.emplace(key(far.At(j).Move.End, 0, 0, 0), j);
    for (std::size_t i = 0; i < kFarAnchors && anchors.HasMove(i); ++i) {
      const double* end = anchors.At(i).Move.End;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dz = -1; dz <= 1; ++dz) {
            const auto range = ends.equal_range(key(end, dx, dy, dz));
            for (auto it = range.first; it != range.second; ++it) {
              const std::size_t si = sourceAnchors ? i : it->second;
              const std::size_t oj = sourceAnchors ? it->second : i;
              if ((si == 0 && oj == 0) || (found && si + oj >= best)) continue;
              if (AgreeFrom(si, oj)) {
                found = true;
                best = si + oj;
                a = si, b = oj;
              }
            }
          }
    }
  };
  search(s_, o_, true);
  search(o_, s_, false);
  return found;
}

bool RunComparer::Comparison::Tell() {
  if (!progress_ || s_.Taken() < told_ + kProgressSteps) return !stopped_;
  told_ = s_.Taken();
  if (!progress_(std::min(1.0, static_cast<double>(told_) / static_cast<double>(sourceSteps_))))
    stopped_ = true;
  return !stopped_;
}

void RunComparer::Comparison::Leave(RunWindow& side, std::size_t n, bool output, bool apart) {
  for (std::size_t k = 0; k < n && side.Has(0); ++k) {
    const RunItem& item = side.At(0);
    if (apart) MarkInStretch(item, output);
    if (apart && output && !item.End) ++apart_.OutputMoves;
    Told(item.Channels);
    side.Pop(1);
  }
}

// A mark speaks for the output's move before it (a writer names a block
// after the lines it wrote of it) and for what follows: where the output
// went apart from its source further back, that part is a difference of
// its own (a block the writer names further on does not say it).
void RunComparer::Comparison::MarkInStretch(const RunItem& item, bool output) {
  if (!(output ? item.Marked() : item.Carried)) return;
  if (output && !apart_.Said && apart_.OutputMoves > 1) {
    found_.push_back(apart_.Difference);
    apart_.Kept = true;
  }
  apart_.Said = true;
}

void RunComparer::Comparison::CompareChannels(const RunItem& a, const RunItem& b) {
  const bool cutting = Cutting(a.Move.Kind) && Cutting(b.Move.Kind);
  for (int c = 0; c < kChannels; ++c) {
    const Channel channel = static_cast<Channel>(c);
    if (channel != Channel::Tool && !cutting) continue;
    ChannelState& state = channelStates_[c];
    const std::optional<RunAspect> what = ChannelDiffers(channel, a, b);
    if (what && !state.Open) {
      state.Open = true;
      ++open_;
      state.Said = state.MarkSince;
      RunDifference& d = state.Difference;
      d = RunDifference();
      d.What = *what;
      d.Source = a.Move;
      d.Output = b.Move;
      d.SourceLine = a.Move.Line;
      d.OutputLine = b.Move.Line;
      d.OutputFrom = b.After;
    } else if (!what) {
      if (state.Open && !state.Said) {
        state.Difference.RejoinSourceLine = a.Move.Line;
        state.Difference.RejoinOutputLine = b.Move.Line;
        state.Difference.RejoinOutputFrom = b.After;
        found_.push_back(state.Difference);
      }
      if (state.Open) --open_;
      state.Open = false;
      state.MarkSince = false;
    }
  }
}

// From a difference at the fronts of both sides to where the runs go the
// same way again (or to their ends): the difference is kept unless its
// writer said it.
void RunComparer::Comparison::Part(RunDifference difference, bool unfollowed) {
  apart_ = Apart();
  apart_.Open = true;
  apart_.Unfollowed = unfollowed;
  std::size_t a = 0, b = 0;
  if (NearRejoin(a, b) || FarRejoin(a, b)) {
    // A stretch of the source with no counterpart, or the other way round.
    if (b == 0 && !unfollowed) difference.What = RunAspect::Missing;
    if (a == 0 && !unfollowed) difference.What = RunAspect::Extra;
    apart_.Difference = difference;
    Rejoin(a, b);
    return;
  }
  apart_.Difference = difference;
  apart_.NextLook = kNearSteps / 2;
  apart_.FarLook = kNearSteps;
}

// Step by step, where the two go on side by side; looked at afresh now and
// then for a place where they agree with steps left out between.
bool RunComparer::Comparison::Walk() {
  if (!s_.HasMove(0) && !o_.HasMove(0)) {
    Leave(s_, std::size_t(-1), false, true);
    Leave(o_, std::size_t(-1), true, true);
    EndApart();
    return false;
  }
  Leave(s_, s_.HasMove(0) ? 1 : 0, false, true);
  Leave(o_, o_.HasMove(0) ? 1 : 0, true, true);
  ++apart_.Walked;
  std::size_t a = 0, b = 0;
  if (AgreeFrom(0, 0)) {
    Rejoin(0, 0);
    return false;
  }
  if (apart_.Walked >= apart_.NextLook) {
    apart_.NextLook = apart_.Walked + kNearSteps / 2;
    bool found = NearRejoin(a, b);
    if (!found && apart_.Walked >= apart_.FarLook) {
      apart_.FarLook *= 2;
      found = FarRejoin(a, b);
    }
    if (found) {
      Rejoin(a, b);
      return false;
    }
  }
  return true;
}

void RunComparer::Comparison::Rejoin(std::size_t a, std::size_t b) {
  Leave(s_, a, false, true);
  Leave(o_, b, true, true);
  // The marks before the moves the two agree on again belong to the
  // stretch.
  if (o_.Has(0)) MarkInStretch(o_.At(0), true);
  if (s_.Has(0)) MarkInStretch(s_.At(0), false);
  if (s_.HasMove(0) && o_.HasMove(0)) {
    apart_.Difference.RejoinSourceLine = s_.At(0).Move.Line;
    apart_.Difference.RejoinOutputLine = o_.At(0).Move.Line;
    apart_.Difference.RejoinOutputFrom = o_.At(0).After;
  }
  EndApart();
}

void RunComparer::Comparison::EndApart() {
  if (!apart_.Kept && (!apart_.Said || apart_.Unfollowed)) found_.push_back(apart_.Difference);
  apart_ = Apart();
}

bool RunComparer::Comparison::PassCarried(RunWindow& carrier, RunWindow& moves,
                                          bool carrierIsOutput) {
  if (!carries_ || !carrier.Has(0) || !moves.HasMove(0)) return false;
  std::vector<int>& lines = carrier.Front().CarriedLines;
  const int block = moves.At(0).Move.Line;
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    if (!carries_(*it, carrierIsOutput, block)) continue;
    lines.erase(it);
    // The marks before it go on to the move after it.
    const RunItem gone = moves.At(0);
    moves.Pop(1);
    if (moves.Has(0)) {
      RunItem& next = moves.Front();
      next.Named = next.Named || gone.Named;
      next.Carried = next.Carried || gone.Carried;
      next.Channels |= gone.Channels;
      next.CarriedLines.insert(next.CarriedLines.begin(), gone.CarriedLines.begin(),
                               gone.CarriedLines.end());
      if (gone.Unfollowed && !next.Unfollowed) {
        next.Unfollowed = true;
        next.UnfollowedLine = gone.UnfollowedLine;
      }
    }
    return true;
  }
  return false;
}

bool RunComparer::Comparison::Step() {
  {
    if (!Tell()) return false;
    if (apart_.Open) {
      Walk();
      return true;
    }
    const bool sMove = s_.HasMove(0), oMove = o_.HasMove(0);
    // The same step on both sides, nothing around it: nothing to weigh.
    if (sMove && oMove && !completing_ && open_ == 0 && !s_.At(0).Marked() && !o_.At(0).Marked() &&
        Identical(s_.At(0).Move, o_.At(0).Move)) {
      // (Its channels agree: no mark before it says anything of them now.)
      const bool cutting = Cutting(s_.At(0).Move.Kind);
      for (int c = 0; c < kChannels; ++c)
        if (c == static_cast<int>(Channel::Tool) || cutting) channelStates_[c].MarkSince = false;
      EndOf(o_.At(0).Move, outputAt_);
      outputUnknown_ = o_.At(0).Move.Unknown;
      s_.Pop(1);
      o_.Pop(1);
      return true;
    }
    // Blocks one side hands the control as the other side wrote them.
    if (PassCarried(o_, s_, true) || PassCarried(s_, o_, false)) return true;
    if (!sMove && !oMove) return false;
    // The move after a code the source's reading does not follow, where
    // the output does not hand the control the same kind of block.
    const bool unfollowed =
        sMove && s_.At(0).Unfollowed && !(o_.Has(0) && (o_.At(0).Unfollowed || o_.At(0).Carried));
    if (completing_ && sMove && !unfollowed) {
      const RunStep& next = s_.At(0).Move;
      if ((next.Kind == StepKind::Rapid || next.Kind == StepKind::Move) && !s_.At(0).Marked() &&
          NearPoint(next.End, outputAt_, tol_.Position * kMillimetresPerInch, next.Unknown)) {
        completing_ = (next.Unknown & ~outputUnknown_) != 0;
        s_.Pop(1);
        return true;
      }
    }
    completing_ = false;
    std::size_t ns = 0, no = 0;
    if (sMove && oMove && Match(0, 0, ns, no)) {
      if (unfollowed) {
        RunDifference d;
        d.What = RunAspect::Unfollowed;
        d.Source = s_.At(0).Move;
        d.Output = o_.At(0).Move;
        d.SourceLine = s_.At(0).Move.Line;
        d.OutputLine = o_.At(0).Move.Line;
        d.OutputFrom = o_.At(0).After;
        d.UnfollowedLine = s_.At(0).UnfollowedLine;
        found_.push_back(d);
      }
      // The marks before the pair count before it is compared.
      // (The pieces after the first carry no marks.)
      const RunItem& a = s_.At(0);
      const RunItem& b = o_.At(0);
      Told(a.Channels | b.Channels);
      CompareChannels(a, b);
      const RunStep& last = o_.At(no - 1).Move;
      completing_ = (s_.At(ns - 1).Move.Unknown & ~last.Unknown) != 0;
      EndOf(last, outputAt_);
      outputUnknown_ = last.Unknown;
      s_.Pop(ns);
      o_.Pop(no);
      return true;
    }
    RunDifference d;
    if (sMove) d.Source = s_.At(0).Move;
    if (oMove) d.Output = o_.At(0).Move;
    d.SourceLine = sMove ? s_.At(0).Move.Line : s_.LastLine();
    // (A move the output lacks at its end: after its last move.)
    d.OutputLine = o_.Has(0)           ? (oMove ? o_.At(0).Move.Line : o_.At(0).FirstLine)
                   : o_.LastLine() > 0 ? o_.LastLine() + 1
                                       : 0;
    d.OutputFrom = o_.Has(0) ? o_.At(0).After : d.OutputLine;
    if (!oMove) d.Output.Kind = StepKind::Named;
    if (!sMove) d.Source.Kind = StepKind::Named;
    d.What = !oMove       ? RunAspect::Missing
             : !sMove     ? RunAspect::Extra
             : unfollowed ? RunAspect::Unfollowed
                          : *PathDiffers(s_.At(0), o_.At(0));
    if (unfollowed) d.UnfollowedLine = s_.At(0).UnfollowedLine;
    Part(d, unfollowed);
    return true;
  }
}

std::vector<RunDifference> RunComparer::Comparison::Finish() {
  o_.Close();
  Go();
  // A channel that differs to the end.
  for (ChannelState& c : channelStates_)
    if (c.Open && !c.Said) found_.push_back(c.Difference);
  const auto order = [](const RunDifference& d) {
    return std::make_pair(d.OutputLine <= 0 ? INT_MAX : d.OutputLine, d.SourceLine);
  };
  std::stable_sort(
      found_.begin(), found_.end(),
      [&](const RunDifference& x, const RunDifference& y) { return order(x) < order(y); });
  return std::move(found_);
}

RunTolerance ToleranceForDecimals(int decimals) {
  const int d = std::clamp(decimals, 0, 9);
  RunTolerance t;
  const double last = std::pow(10.0, -d);
  // Half the last decimal, and what the reading of both numbers adds (a
  // hundredth of the last decimal each).
  t.Position = 0.5 * last + 0.02 * last;
  // An arc's centre comes back from its start and its centre words, each
  // written to the last decimal (or from a radius).
  t.Centre = 2.5 * last;
  t.Feed = 0.5 * std::pow(10.0, -std::clamp(d - 1, 0, 3)) + 1e-9;
  t.Speed = 0.5 + 1e-9;
  return t;
}

RunComparer::RunComparer(RunTrace& source, const RunTolerance& tolerance, CarriedBlockTest carries,
                         MarkChannels channels, std::function<bool(double)> progress)
    : comparison_(std::make_unique<Comparison>(source, tolerance, std::move(carries),
                                               std::move(channels), std::move(progress))) {}

RunComparer::~RunComparer() = default;

void RunComparer::Take(const RunStep& step) { comparison_->Take(step); }

std::vector<RunDifference> RunComparer::Finish() { return comparison_->Finish(); }

bool RunComparer::Stopped() const { return comparison_->Stopped(); }

std::vector<RunDifference> CompareRuns(RunTrace& source, RunTrace& output,
                                       const RunTolerance& tolerance,
                                       const CarriedBlockTest& carries,
                                       const MarkChannels& channels) {
  RunComparer comparer(source, tolerance, carries, channels);
  output.Rewind();
  for (RunStep step; output.Next(step);) comparer.Take(step);
  return comparer.Finish();
}

}  // namespace corvelle::analysis
