// Contour elements of conversational programs: straight lines (L, APPR, LP),
// the pole (CC), arcs (C, CP, CR, CT), corner roundings and chamfers (RND,
// CHF) and the rapid marker FMAX.
#include <algorithm>
#include <cmath>

#include "ncmodel/arc_geometry.h"
#include "ncmodel/conv_reader_state.h"
#include "ncmodel/geometry_primitives.h"

namespace corvelle {

namespace {

// Degrees to radians as conversational programs were always read; keep it
// rather than the exact value so that contours keep their end points.
constexpr double kDegToRad = 0.017453293;

// Positive when q lies to the right of direction u seen from p, which makes
// the rounding arc from p to q run clockwise.
double ArcSideTest(const double u[2], const PlanePoint& p, const PlanePoint& q,
                   const PlanePoint& m) {
  const double px = p.X - m.X, py = p.Y - m.Y;
  const double qx = q.X - m.X, qy = q.Y - m.Y;
  const double k = 0.0005 * std::hypot(qx - px, qy - py);
  return -k * (u[0] * (qy - py) - u[1] * (qx - px));
}

bool AllSet(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (IsUnset(v[i])) return false;
  return true;
}

}  // namespace

double ConversationalReader::EndOnAxis(int axis) const {
  return (rec_.Letters & kAxisBits[axis]) ? end_[axis] : pos_[axis];
}

void ConversationalReader::MoveAxes() {
  for (int a = 0; a < 3; ++a) {
    if (!(rec_.Letters & kAxisBits[a])) continue;
    pos_[a] = end_[a];
    AxisField(rec_, a) = end_[a];
  }
}

void ConversationalReader::AddDirection() {
  if (arcDirection_ == Clockwise) rec_.GCodes |= GCodeBits::G2;
  if (arcDirection_ == CounterClockwise) rec_.GCodes |= GCodeBits::G3;
}

// `counterClockwise` as the record's G3 says it: in the XZ plane arcs are seen
// from +Y, which turns their sense on the plane's own axes.
void ConversationalReader::TangentAfterArc(int plane, double centre1, double centre2,
                                           bool counterClockwise) {
  const PlaneAxes ax = AxesOfPlane(plane);
  const double e1 = pos_[ax.First], e2 = pos_[ax.Second];
  const double known[4] = {e1, e2, centre1, centre2};
  if (!AllSet(known, 4) || (e1 == centre1 && e2 == centre2)) {
    ForgetTangent();
    return;
  }
  const bool turnsLeft = counterClockwise != (plane == 18);
  const double r1 = e1 - centre1, r2 = e2 - centre2;
  std::copy(pos_, pos_ + 3, tangentFrom_);
  tangentFrom_[ax.First] = e1 - (turnsLeft ? -r2 : r2);
  tangentFrom_[ax.Second] = e2 - (turnsLeft ? r1 : -r1);
}

// The same for an arc that runs in the programmed direction (DR+ / DR-).
void ConversationalReader::TangentAfterArcInDirection(int plane, double centre1, double centre2) {
  if (arcDirection_ == NoDirection)
    ForgetTangent();
  else
    TangentAfterArc(plane, centre1, centre2, arcDirection_ == CounterClockwise);
}

void ConversationalReader::ForgetTangent() {
  for (double& t : tangentFrom_) t = UnsetValue;
}

void ConversationalReader::Rapid() {
  rec_.GCodes = (rec_.GCodes & ~GCodeBits::G1) | GCodeBits::G0;
  rec_.Letters |= LetterBits::Of('G');
}

void ConversationalReader::StraightLine(Keyword keyword) {
  CompleteRounding();
  CompleteChamfer();
  double target[3];
  bool moves[3];
  for (int a = 0; a < 3; ++a) {
    moves[a] = (rec_.Letters & kAxisBits[a]) != 0;
    target[a] = end_[a];
  }
  StraightMoveTail(keyword, target, moves);
}

void ConversationalReader::PolarLine() {
  rec_.X = polarRadius_ * std::cos(polarAngle_ * kDegToRad) + pole_[0];
  rec_.Y = polarRadius_ * std::sin(polarAngle_ * kDegToRad) + pole_[1];
  const bool hasZ = (rec_.Letters & kAxisBits[2]) != 0;
  if (hasZ) rec_.Z = end_[2];
  const double target[3] = {rec_.X, rec_.Y, rec_.Z};
  const bool moves[3] = {true, true, hasZ};
  StraightMoveTail(Keyword::LP, target, moves);
}

void ConversationalReader::StraightMoveTail(Keyword keyword, const double target[3],
                                            const bool moves[3]) {
  if (modalCycleCall_) {
    // M89: every positioning calls the cycle at its end point instead.
    for (int a = 0; a < 3; ++a) {
      if (!moves[a]) continue;
      pos_[a] = target[a];
      AxisField(rec_, a) = target[a];
    }
    if (AppendCycle(cycleNumber_))
      emit_ = true;
    else
      modalCallNotBuilt_ = true;
    rec_.ContentFlags |= ContentFlagBits::Conversational | ContentFlagBits::ConvCycleCall;
    std::copy(pos_, pos_ + 3, start_);
    cornerRecord_ = kNoRecord;
  } else {
    rec_.Letters |= LetterBits::Of('G');
    rec_.GCodes |= GCodeBits::G1;
    if (apprDep_)
      rec_.ContentFlags |= ContentFlagBits::Conversational | ContentFlagBits::ConvApproachMove;
    emit_ = true;
    std::copy(pos_, pos_ + 3, start_);
    for (int a = 0; a < 3; ++a) {
      if (!moves[a]) continue;
      pos_[a] = target[a];
      AxisField(rec_, a) = target[a];
    }
    straightRecord_ = keyword == Keyword::L;
  }
  std::copy(start_, start_ + 3, tangentFrom_);
  lastKeyword_ = keyword;
}

void ConversationalReader::Pole() {
  for (int a = 0; a < 3; ++a) {
    const double e = EndOnAxis(a);
    if (!IsUnset(e)) pole_[a] = e;
  }
  plane_ = PlaneFromAxisLetters(rec_.Letters);
  lastKeyword_ = Keyword::CC;
}

void ConversationalReader::ArcAboutPole() {
  rec_.Letters |= LetterBits::Of('G');
  AddDirection();
  plane_ = PlaneFromAxisLetters(rec_.Letters);
  MoveAxes();
  rec_.I = pole_[0];
  rec_.J = pole_[1];
  rec_.K = pole_[2];
  const PlaneAxes ax = AxesOfPlane(plane_);
  TangentAfterArcInDirection(plane_, pole_[ax.First], pole_[ax.Second]);
  emit_ = true;
  lastKeyword_ = Keyword::C;
}

void ConversationalReader::PolarArc() {
  rec_.Letters |= LetterBits::Of('G');
  AddDirection();
  rec_.I = pole_[0];
  rec_.J = pole_[1];
  rec_.K = pole_[2];
  lastKeyword_ = Keyword::CP;
  const PlaneAxes ax = AxesOfPlane(plane_);
  // A helix of more than one turn, an arc without any angle or one that
  // starts nowhere has no end point to give.
  if (IsUnset(lastRawPA_) || std::fabs(lastRawPA_) > 360.0 || IsUnset(pos_[ax.First]) ||
      IsUnset(pos_[ax.Second])) {
    polarArcPassed_ = true;
    return;
  }
  const double radius =
      Distance3D({pos_[ax.First], pos_[ax.Second], 0.0, pole_[ax.First], pole_[ax.Second], 0.0});
  AxisField(rec_, ax.First) = radius * std::cos(polarAngle_ * kDegToRad) + pole_[ax.First];
  AxisField(rec_, ax.Second) = radius * std::sin(polarAngle_ * kDegToRad) + pole_[ax.Second];
  if (rec_.Letters & kAxisBits[ax.Third]) AxisField(rec_, ax.Third) = end_[ax.Third];
  pos_[0] = rec_.X;
  pos_[1] = rec_.Y;
  pos_[2] = rec_.Z;
  TangentAfterArcInDirection(plane_, pole_[ax.First], pole_[ax.Second]);
  emit_ = true;
}

void ConversationalReader::RadiusArc() {
  rec_.Letters |= LetterBits::Of('G');
  AddDirection();
  const double s[3] = {pos_[0], pos_[1], pos_[2]};
  plane_ = PlaneFromAxisLetters(rec_.Letters);
  MoveAxes();
  const PlaneAxes ax = AxesOfPlane(plane_);
  // The radius sign picks the short or the long arc, as for R arcs of
  // G-code programs.
  double r = IsUnset(lastRadius_) ? 0.0 : lastRadius_;
  if ((arcDirection_ == CounterClockwise && plane_ != 18) ||
      (arcDirection_ == Clockwise && plane_ == 18))
    r = -r;
  const double s1 = s[ax.First], s2 = s[ax.Second];
  const double e1 = pos_[ax.First], e2 = pos_[ax.Second];
  const double points[4] = {s1, s2, e1, e2};
  const bool known = AllSet(points, 4);
  if (r == 0.0) rec_.Errors |= ErrorBits::ZeroRadius;
  if (known && ArcEndsMeet(s1, s2, e1, e2)) rec_.Errors |= ErrorBits::RadiusFullCircle;
  if (known && r != 0.0) {
    double c1 = 0.0, c2 = 0.0;
    if (ArcCenterFromRadius(s1, s2, e1, e2, r, c1, c2)) {
      CentreField(rec_, ax.First) = c1;
      CentreField(rec_, ax.Second) = c2;
      if (!IsUnset(s[ax.Third])) CentreField(rec_, ax.Third) = s[ax.Third];
      TangentAfterArcInDirection(plane_, c1, c2);
    } else {
      rec_.Errors |= ErrorBits::RadiusTooSmall;
      ForgetTangent();
    }
  } else {
    ForgetTangent();
  }
  emit_ = true;
  lastKeyword_ = Keyword::CR;
}

void ConversationalReader::TangentArc() {
  plane_ = PlaneFromAxisLetters(rec_.Letters);
  const PlaneAxes ax = AxesOfPlane(plane_);
  const double s[3] = {pos_[0], pos_[1], pos_[2]};
  MoveAxes();
  lastKeyword_ = Keyword::CT;
  emit_ = true;
  const double known[6] = {
      s[ax.First],    s[ax.Second],   tangentFrom_[ax.First], tangentFrom_[ax.Second],
      pos_[ax.First], pos_[ax.Second]};
  // The arc continues the direction in which the element before it ends,
  // be it a line or an arc.
  const double d1 = s[ax.First] - tangentFrom_[ax.First];
  const double d2 = s[ax.Second] - tangentFrom_[ax.Second];
  const double angle = AllSet(known, 6) ? VectorAngleDeg(d1, d2) : kNoAngle;
  if (angle == kNoAngle) {
    rec_.Errors |= ErrorBits::TangentToZeroLength;
    ForgetTangent();
    return;
  }
  const double theta = angle * kDegToRad;
  const double cs = std::cos(theta), sn = std::sin(theta);
  const double S1 = s[ax.First], S2 = s[ax.Second];
  const double E1 = pos_[ax.First], E2 = pos_[ax.Second];
  // E mirrored across the normal through S: the arc's third point.
  const double v1 = E1 - S1, v2 = E2 - S2;
  const double r1 = -(v1 * cs + v2 * sn);
  const double r2 = -v1 * sn + v2 * cs;
  const double M1 = S1 + r1 * cs - r2 * sn;
  const double M2 = S2 + r1 * sn + r2 * cs;

  const double length = std::hypot(d1, d2);
  const double u1 = d1 / length, u2 = d2 / length;
  const double chord = std::hypot(v1, v2);
  bool found = false;
  double c1 = 0.0, c2 = 0.0;
  if (std::hypot(M1 - E1, M2 - E2) > 1e-9 * std::max(1.0, chord)) {
    ThreePoints points{M1, M2, S1, S2, E1, E2};
    PlaneCircle circle;
    if (CircleThroughThreePoints(points, circle)) {
      c1 = circle.X;
      c2 = circle.Y;
      found = true;
    }
  }
  if (!found) {
    // The end lies on the normal through the start (a half circle, whose
    // mirror point is the end itself) or on the tangent (no arc at all).
    const double along = -u2 * v1 + u1 * v2;
    if (std::fabs(along) > 1e-12 * std::max(1.0, chord)) {
      const double t = chord * chord / (2.0 * along);
      c1 = S1 - u2 * t;
      c2 = S2 + u1 * t;
      found = true;
    }
  }
  rec_.Letters |= LetterBits::Of('G');
  if (!found) {
    // The tangent leads straight to the end point: a straight move, which
    // keeps the direction.
    rec_.GCodes |= GCodeBits::G1;
    std::copy(s, s + 3, tangentFrom_);
    return;
  }
  CentreField(rec_, ax.First) = c1;
  CentreField(rec_, ax.Second) = c2;
  if (!IsUnset(s[ax.Third])) CentreField(rec_, ax.Third) = s[ax.Third];
  double side = u1 * (c2 - S2) - u2 * (c1 - S1);
  if (plane_ == 18) side = -side;
  rec_.GCodes |= side > 0.0 ? GCodeBits::G3 : GCodeBits::G2;
  TangentAfterArc(plane_, c1, c2, side > 0.0);
}

// The RND or CHF line's own record stands for the corner element until the
// next straight line tells how the corner is cut.
void ConversationalReader::EmitCornerPlaceholder() {
  placeholderRecord_ = kNoRecord;
  placeholderLine_ = true;
  emit_ = true;
}

bool ConversationalReader::Rounding() {
  if (lastKeyword_ != Keyword::L) {
    roundingPending_ = false;
    return false;
  }
  lastKeyword_ = Keyword::RND;
  roundingPending_ = !IsUnset(lastRadius_);
  if (!roundingPending_) return true;
  roundingRadius_ = lastRadius_;
  EmitCornerPlaceholder();
  return true;
}

bool ConversationalReader::Chamfer(std::size_t i) {
  emit_ = false;
  if (lastKeyword_ != Keyword::L) {
    chamferPending_ = false;
    return false;
  }
  lastKeyword_ = Keyword::CHF;
  double length = 0.0;
  chamferPending_ = i + 1 < tokens_.size() && ParseFloatDot(tokens_[i + 1], length);
  if (!chamferPending_) return true;
  chamferLength_ = length;
  EmitCornerPlaceholder();
  return true;
}

// Takes the pending rounding or chamfer: it applies only right after its own
// keyword, with both of its records in place and a corner of two
// non-zero-length lines whose points are all known.
bool ConversationalReader::TakeCorner(bool& pending, Keyword keyword, Corner& k) {
  if (!pending) return false;
  pending = false;
  if (lastKeyword_ != keyword || cornerRecord_ == kNoRecord || placeholderRecord_ == kNoRecord ||
      cornerRecord_ >= placeholderRecord_ || placeholderRecord_ >= out_.size())
    return false;
  k.Plane = PlaneFromAxisLetters(rec_.Letters);
  const PlaneAxes ax = AxesOfPlane(k.Plane);
  const int axes[2] = {ax.First, ax.Second};
  for (int i = 0; i < 2; ++i) {
    k.S[i] = start_[axes[i]];
    k.C[i] = pos_[axes[i]];
    k.E[i] = EndOnAxis(axes[i]);
  }
  const double all[6] = {k.S[0], k.S[1], k.C[0], k.C[1], k.E[0], k.E[1]};
  if (!AllSet(all, 6)) return false;
  if (k.C[0] == k.E[0] && k.C[1] == k.E[1]) return false;
  if (k.S[0] == k.C[0] && k.S[1] == k.C[1]) return false;
  return true;
}

void ConversationalReader::CompleteRounding() {
  Corner k;
  if (!TakeCorner(roundingPending_, Keyword::RND, k)) return;
  const int plane = k.Plane;
  const double *s = k.S, *c = k.C, *e = k.E;
  LineRecord line1, line2;
  LineThroughTwoPoints(s[0], s[1], c[0], c[1], line1);
  LineThroughTwoPoints(c[0], c[1], e[0], e[1], line2);
  if (line1.A == line2.A && line1.C == line2.C) return;  // collinear: nothing to round
  PlanePoint candidates[4];
  if (!OffsetLineIntersections(line1, line2, roundingRadius_, candidates)) return;
  const ThreePoints corner{s[0], s[1], c[0], c[1], e[0], e[1]};
  const PlanePoint* centre = nullptr;
  for (const PlanePoint& candidate : candidates) {
    if (PointNearVertexInTriangle(corner, candidate.X, candidate.Y)) {
      centre = &candidate;
      break;
    }
  }
  if (centre == nullptr) {
    out_[placeholderRecord_].Errors |= ErrorBits::RoundingWithoutCentre;
    return;
  }
  PlanePoint t1, t2;
  FootOfPerpendicular(s[0], s[1], c[0], c[1], centre->X, centre->Y, t1);
  FootOfPerpendicular(c[0], c[1], e[0], e[1], centre->X, centre->Y, t2);

  const PlaneAxes ax = AxesOfPlane(plane);
  CorvelleExportRecMemory& lineRecord = out_[cornerRecord_];
  AxisField(lineRecord, ax.First) = t1.X;
  AxisField(lineRecord, ax.Second) = t1.Y;

  const double length = std::hypot(c[0] - s[0], c[1] - s[1]);
  double u[2] = {(c[0] - s[0]) / length, (c[1] - s[1]) / length};
  if (std::fabs(u[0]) == 1.0) u[1] = 0.0;
  if (std::fabs(u[1]) == 1.0) u[0] = 0.0;

  CorvelleExportRecMemory& arc = out_[placeholderRecord_];
  AxisField(arc, ax.First) = t2.X;
  AxisField(arc, ax.Second) = t2.Y;
  CentreField(arc, ax.First) = centre->X;
  CentreField(arc, ax.Second) = centre->Y;
  double side = ArcSideTest(u, t1, t2, *centre);
  if (plane == 18) side = -side;
  arc.GCodes = (side > 0.0 ? GCodeBits::G2 : GCodeBits::G3) | PlaneBit(plane);
  arc.GCodes2 = 0;
  arc.Letters = LetterBits::Of('G');

  if (!IsUnset(previousFeed_)) rec_.Feed = previousFeed_;
  pos_[ax.First] = t2.X;
  pos_[ax.Second] = t2.Y;
}

void ConversationalReader::CompleteChamfer() {
  Corner k;
  if (!TakeCorner(chamferPending_, Keyword::CHF, k)) return;
  const double *s = k.S, *c = k.C, *e = k.E;
  const PlaneAxes ax = AxesOfPlane(k.Plane);
  const double toCorner = std::hypot(c[0] - s[0], c[1] - s[1]);
  const double f1 = (toCorner - chamferLength_) / toCorner;
  CorvelleExportRecMemory& lineRecord = out_[cornerRecord_];
  AxisField(lineRecord, ax.First) = s[0] + f1 * (c[0] - s[0]);
  AxisField(lineRecord, ax.Second) = s[1] + f1 * (c[1] - s[1]);

  const double fromCorner = std::hypot(e[0] - c[0], e[1] - c[1]);
  const double f2 = chamferLength_ / fromCorner;
  CorvelleExportRecMemory& chamfer = out_[placeholderRecord_];
  AxisField(chamfer, ax.First) = c[0] + f2 * (e[0] - c[0]);
  AxisField(chamfer, ax.Second) = c[1] + f2 * (e[1] - c[1]);
  chamfer.Letters = LetterBits::Of('G');
  chamfer.GCodes |= GCodeBits::G1;

  if (!IsUnset(previousFeed_)) rec_.Feed = previousFeed_;
}

}  // namespace corvelle
