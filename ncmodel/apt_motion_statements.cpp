// APT statements that move the tool or prepare a move: GOTO, FROM, GOHOME,
// INDIRV, the arc statements CIRCLE and MOVARC (each ended by the next GOTO)
// and the TLON,GOFWD arcs that give a whole arc in one statement.
#include <cmath>

#include "ncmodel/apt_reader.h"
#include "ncmodel/decimal_text.h"

namespace corvelle::apt {

namespace {

constexpr std::uint32_t kXYZ = LettersOf("XYZ");

// A tool axis other than +Z, as a CAM system prints one (six decimals).
bool ToolAxisTilted(double i, double j, double k) {
  constexpr double kPrinted = 1e-6;
  return std::fabs(i) > kPrinted || std::fabs(j) > kPrinted || std::fabs(k - 1.0) > kPrinted;
}

// The direction of a TLON,GOFWD arc about `centre` from `start` to `end` in
// the XY plane. An INDIRV vector gives the direction of travel at the start
// point: the arc turns clockwise when that vector points clockwise about the
// centre. Without one (or with one along the radius) the shorter arc from
// start to end is taken.
bool TlonArcIsClockwise(const double direction[2], double startX, double startY, double centreX,
                        double centreY, double endX, double endY) {
  const double rx = startX - centreX;
  const double ry = startY - centreY;
  const double travel = rx * direction[1] - ry * direction[0];
  if (travel != 0.0) return travel < 0.0;
  const double sweep = rx * (endY - centreY) - ry * (endX - centreX);
  return sweep < 0.0;
}

}  // namespace

bool Reader::DirectPoint(int first, double (&v)[3]) {
  for (int i = 0; i < 3; ++i)
    if (!Direct(first + i, v[i])) return false;
  return true;
}

void Reader::SetPosition(const double (&p)[3]) {
  rec_.X = p[0];
  rec_.Y = p[1];
  rec_.Z = p[2];
}

void Reader::SetCentre(const double (&c)[3]) {
  rec_.I = c[0];
  rec_.J = c[1];
  rec_.K = c[2];
}

void Reader::GoTo() {
  const int n = items_.Count();
  if (n != 4 && n != 7) {
    PassOver();
    return;
  }
  double point[3] = {};
  double axis[3] = {};
  if (!DirectPoint(1, point)) return;
  if (n == 7 && !DirectPoint(4, axis)) return;
  MoveTo(point, n == 7 ? axis : nullptr);
}

// GODLTA/dx,dy,dz moves by the given distances, GODLTA/d by d along the
// tool axis (the last GOTO's, else Z): CAM output's plunges and retracts,
// a GOTO to the point they reach.
void Reader::GoDelta() {
  const int n = items_.Count();
  double delta[3] = {};
  if (n == 4) {
    if (!DirectPoint(1, delta)) return;
  } else if (n == 2) {
    double distance = 0.0;
    if (!Direct(1, distance)) return;
    const bool axisGiven = !IsUnset(rec_.U) && !IsUnset(rec_.V) && !IsUnset(rec_.W);
    const double axis[3] = {axisGiven ? rec_.U : 0.0, axisGiven ? rec_.V : 0.0,
                            axisGiven ? rec_.W : 1.0};
    for (int i = 0; i < 3; ++i) delta[i] = axis[i] * distance;
  } else {
    PassOver();
    return;
  }
  const double point[3] = {rec_.X + delta[0], rec_.Y + delta[1], rec_.Z + delta[2]};
  MoveTo(point, nullptr);
}

void Reader::MoveTo(const double (&point)[3], const double* axis) {
  if (arcPending_) {
    // The end point of the arc begun by CIRCLE or MOVARC, whose letters,
    // G codes and motion mode stand as that statement set them; after
    // ORIGIN/ FIXTUR, OFF a machine position as well.
    arcPending_ = false;
    // CIRCLE and MOVARC name the centre where it stands, whatever start the
    // reader knew (one a change of units leaves in the other units).
    rec_.ContentFlags |= ContentFlagBits::AbsoluteCentre;
    if (machineFrame_) {
      AddLetters(LettersOf("G"));
      rec_.GCodes |= GCodeBits::G53;
    }
  } else {
    AddLetters(kXYZ);
    // After ORIGIN/ FIXTUR, OFF a GOTO names a machine position, as a G53
    // block's words do.
    if (machineFrame_) {
      AddLetters(LettersOf("G"));
      rec_.GCodes |= GCodeBits::G53;
    }
    if (cycle_.Unread) {
      // A hole of a cycle the reader could not read: named, and neither
      // drawn nor timed as a move.
      Mark();
      rec_.GCodes2 |= GCode2Bits::Unmodelled;
    } else if (!IsUnset(cycle_.Code)) {
      AddCycleValues(point[2]);
    } else if (rapidNext_) {
      if (motionMode_ != 0.0) {
        AddLetters(LettersOf("G"));
        rec_.GCodes |= GCodeBits::G0;
        motionMode_ = 0.0;
      }
      rapidNext_ = false;
    } else if (motionMode_ != 1.0) {
      // Like modal G-code: G0 or G1 only where the kind of motion changes.
      AddLetters(LettersOf("G"));
      rec_.GCodes |= GCodeBits::G1;
      motionMode_ = 1.0;
    }
  }
  if (axis != nullptr) {
    // The tool axis vector; it stays until the next GOTO that gives one.
    rec_.U = axis[0];
    rec_.V = axis[1];
    rec_.W = axis[2];
    toolAxisTilted_ = ToolAxisTilted(axis[0], axis[1], axis[2]);
  }
  // A move with the tool tilted off Z: the tool's tip goes to the point,
  // along an axis no three-axis program can state. The drawing follows the
  // tip; an output names the move.
  if (toolAxisTilted_) {
    tiltedAxis_ = true;
    tiltedAxisGiven_ = axis != nullptr;
  }
  SetPosition(point);
  Complete();
}

void Reader::From() {
  const int n = items_.Count();
  if (n != 4 && n != 7) {
    PassOver();
    return;
  }
  double point[3] = {};
  if (!DirectPoint(1, point)) return;
  // The start's tool axis: followed where it is Z's.
  double axis[3] = {0.0, 0.0, 1.0};
  bool axisRead = n == 7;
  for (int i = 0; i < 3 && n == 7; ++i)
    axisRead = ReadDecimalText(items_[4 + i], axis[i]) && axisRead;
  if (n == 7 && axisRead && !ToolAxisTilted(axis[0], axis[1], axis[2]))
    for (int i = 4; i <= 6; ++i) Use(i);
  AddLetters(kXYZ | LettersOf("G"));
  SetPosition(point);
  rec_.GCodes |= GCodeBits::G92;
  Complete();
}

void Reader::GoHome() {
  double v = 0.0;
  const bool numberFirst = NextValue(0, v) == 1;
  if (numberFirst && items_.Count() == 4) {
    // A value that is not a number leaves its coordinate as it was.
    double* const fields[3] = {&rec_.X, &rec_.Y, &rec_.Z};
    int numbers = 0;
    for (int i = 0; i < 3; ++i) {
      if (NextValue(i, v) != 1) continue;
      *fields[i] = v;
      ++numbers;
    }
    if (numbers == 3) {
      AddLetters(kXYZ | LettersOf("G"));
      rec_.GCodes |= GCodeBits::G28;
    } else {
      Mark();
    }
  } else if (items_.Count() == 1) {
    // GOHOME alone: every axis goes home directly (a G28 without words).
    AddLetters(LettersOf("G"));
    rec_.GCodes |= GCodeBits::G28;
  } else if (!numberFirst && HomeAxisOf(1) >= 0) {
    HomeAxes();
  } else {
    Mark();
  }
  Complete();
}

int Reader::HomeAxisOf(int i) {
  static constexpr std::string_view kWords[3] = {"XAXIS", "YAXIS", "ZAXIS"};
  for (int a = 0; a < 3; ++a)
    if (ItemIs(i, kWords[a])) return a;
  return -1;
}

// GOHOME/ XAXIS, x, YAXIS, y, ZAXIS, z in any order and any subset (the form
// a reference return through named axes is written in): each axis word with
// its value. A word without a number, or an item that is no axis word, marks
// the statement, and nothing of it is taken.
void Reader::HomeAxes() {
  double* const fields[3] = {&rec_.X, &rec_.Y, &rec_.Z};
  double values[3] = {};
  std::uint32_t given = 0;
  for (int i = 1; i < items_.Count(); i += 2) {
    const int a = HomeAxisOf(i);
    double v = 0.0;
    if (a < 0 || NextValue(i, v) != 1) {
      Mark();
      return;
    }
    values[a] = v;
    given |= 1u << a;
  }
  for (int a = 0; a < 3; ++a) {
    if (!(given & (1u << a))) continue;
    *fields[a] = values[a];
    AddLetters(LetterBits::Of(static_cast<char>('X' + a)));
  }
  AddLetters(LettersOf("G"));
  rec_.GCodes |= GCodeBits::G28;
}

void Reader::InDirection() {
  double d[3] = {};
  if (!DirectPoint(1, d)) return;
  for (int i = 0; i < 3; ++i) toolDirection_[i] = d[i];
}

void Reader::Circle() {
  double centre[3] = {};
  double axis[3] = {};
  if (!DirectPoint(1, centre) || !DirectPoint(4, axis)) return;
  SetCentre(centre);
  const double a = axis[0];
  const double b = axis[1];
  const double c = axis[2];
  // Only an axis along X, Y or Z names a plane and a direction; any other
  // axis keeps those of the last CIRCLE, and is a word the reading does not
  // follow. The radius and any tolerance after it are the circle's own:
  // the centre and the end point give it.
  for (int i = 7; i < items_.Count(); ++i) Use(i);
  if (a == 0 && b == 0 && (c == 1 || c == -1)) {
    circlePlane_ = 17;
    circleClockwise_ = c < 0;
  } else if (a == 0 && c == 0 && (b == 1 || b == -1)) {
    circlePlane_ = 18;
    circleClockwise_ = b < 0;
  } else if (b == 0 && c == 0 && (a == 1 || a == -1)) {
    circlePlane_ = 19;
    circleClockwise_ = a < 0;
  } else {
    used_ &= ~((std::uint64_t{1} << 4) | (std::uint64_t{1} << 5) | (std::uint64_t{1} << 6));
  }
  AddLetters(kXYZ | LettersOf("GIJ"));
  if (circlePlane_ == 17) {
    rec_.GCodes |= GCodeBits::G17;
  } else {
    rec_.GCodes |= circlePlane_ == 18 ? GCodeBits::G18 : GCodeBits::G19;
    AddLetters(LettersOf("K"));
  }
  rec_.GCodes |= circleClockwise_ ? GCodeBits::G2 : GCodeBits::G3;
  motionMode_ = circleClockwise_ ? 2.0 : 3.0;
  arcPending_ = true;
}

void Reader::MoveArc() {
  if (!DirectPresent(1)) return;
  if (!ItemIsUpper(1, "CENTER")) {
    PassOver();
    return;
  }
  if (!DirectPresent(5)) return;
  if (!ItemIsUpper(5, "AXIS")) {
    PassOver();
    return;
  }
  double centre[3] = {};
  double axis[3] = {};
  if (!DirectPoint(2, centre) || !DirectPoint(6, axis)) return;
  SetCentre(centre);
  // Clockwise only about -Z; no plane is named. The radius and angle after
  // the axis are the arc's own: the centre and the end point give them. An
  // axis off Z is a word the reading does not follow.
  for (int i = 9; i < items_.Count(); ++i) Use(i);
  if (axis[0] != 0 || axis[1] != 0 || (axis[2] != 1 && axis[2] != -1))
    used_ &= ~((std::uint64_t{1} << 6) | (std::uint64_t{1} << 7) | (std::uint64_t{1} << 8));
  const bool clockwise = axis[0] == 0 && axis[1] == 0 && axis[2] == -1;
  AddLetters(kXYZ | LettersOf("GIJ"));
  rec_.GCodes |= clockwise ? GCodeBits::G2 : GCodeBits::G3;
  motionMode_ = clockwise ? 2.0 : 3.0;
  arcPending_ = true;
}

void Reader::ToolOnArc() {
  // TLON,GOFWD/(CIRCLE/cx,cy,cz,r),ON,2,INTOF,(LINE/x1,y1,z1,x2,y2,z2) ends
  // on the second intersection, TLON,GOFWD/(CIRCLE/...),ON,(LINE/...) on the
  // line; either way the end point is the LINE's second point. The words are
  // compared in order, and a word that is missing where one is compared
  // fails the statement.
  struct Word {
    int item;
    std::string_view text;
  };
  static constexpr Word kIntersection[] = {
      {1, "GOFWD"}, {2, "CIRCLE"}, {7, "ON"}, {8, "2"}, {9, "INTOF"}};
  static constexpr Word kOnLine[] = {{1, "GOFWD"}, {2, "CIRCLE"}, {7, "ON"}, {8, "LINE"}};
  const auto matches = [this](const auto& form, bool& failed) {
    for (const Word& w : form) {
      if (!DirectPresent(w.item)) {
        failed = true;
        return false;
      }
      if (!ItemIsUpper(w.item, w.text)) return false;
    }
    return true;
  };
  bool failed = false;
  int endItem = 0;
  if (matches(kIntersection, failed))
    endItem = 14;
  else if (!failed && matches(kOnLine, failed))
    endItem = 12;
  if (endItem == 0) {
    if (!failed) PassOver();
    return;
  }
  // The circle's radius and the line's first point are the geometry the
  // centre and the end point stand on.
  UseAll();

  double centre[3] = {};
  double end[3] = {};
  if (!DirectPoint(3, centre) || !DirectPoint(endItem, end)) return;

  const double startX = rec_.X;
  const double startY = rec_.Y;
  SetCentre(centre);
  SetPosition(end);
  const bool clockwise =
      TlonArcIsClockwise(toolDirection_, startX, startY, rec_.I, rec_.J, rec_.X, rec_.Y);
  rec_.GCodes |= clockwise ? GCodeBits::G2 : GCodeBits::G3;
  motionMode_ = clockwise ? 2.0 : 3.0;
  AddLetters(kXYZ | LettersOf("GIJK"));
  rec_.ContentFlags |= ContentFlagBits::AbsoluteCentre;
  Complete();
}

}  // namespace corvelle::apt
