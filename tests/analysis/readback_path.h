#pragma once
// Converted programs read back through this program's own readers, as a
// control would run them: the moves and holes of a record list, and the
// check that every one of the source's comes out, in order.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/writer_words.h"
#include "conversion_test_support.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"

namespace corvelle::analysis::readback {

// The read-back's own reading of the written text: the motion mode a
// record's G0..G3 bits select (the last of them wins), or `mode` when it has
// none.
inline double MotionModeOf(const CorvelleExportRecMemory& r, double mode) {
  if (r.GCodes & GCodeBits::G0) mode = 0;
  if (r.GCodes & GCodeBits::G1) mode = 1;
  if (r.GCodes & GCodeBits::G2) mode = 2;
  if (r.GCodes & GCodeBits::G3) mode = 3;
  return mode;
}

// Four decimals are written: a point read back lies within half of the last.
inline constexpr double kTolerance = 6e-5;
inline constexpr int kHole = 9;

// What a control does with one block: a move of a kind to a point (and about
// a centre), or a drilled hole at a position and depth.
struct PathItem {
  int Kind = 0;  // 0 rapid, 1 feed, 2 clockwise, 3 counter-clockwise, kHole
  double X = 0, Y = 0, Z = 0;
  double C1 = 0, C2 = 0;       // arc centre on the plane's two axes
  double Level = 0;            // a hole: the level it is drilled from
  double From[3] = {0, 0, 0};  // where the move starts
  // An R arc too short for its chord (a diameter program read in radius)
  // has no centre: only its end and direction are compared.
  bool NoCentre = false;
  std::string Text() const {
    std::ostringstream s;
    s << "kind " << Kind << " (" << X << ", " << Y << ", " << Z << ")";
    if (Kind == 2 || Kind == 3) s << " centre (" << C1 << ", " << C2 << ")";
    return s.str();
  }
};

// An arc shorter than the written decimals (its ends apart, but by less than
// the tolerance) is written as a straight move, or as none.
inline bool ShorterThanWritten(const PathItem& arc, double tolerance) {
  if (arc.Kind != 2 && arc.Kind != 3) return false;
  const double d =
      std::hypot(std::hypot(arc.X - arc.From[0], arc.Y - arc.From[1]), arc.Z - arc.From[2]);
  return d > 0.0 && d <= tolerance;
}
inline bool CollapsedArc(const PathItem& arc, const PathItem& line, double tolerance) {
  return line.Kind == 1 && ShorterThanWritten(arc, tolerance);
}

inline bool Same(const PathItem& a, const PathItem& b, double tolerance = kTolerance) {
  const auto near = [&](double u, double v) { return std::fabs(u - v) <= tolerance; };
  if (!near(a.X, b.X) || !near(a.Y, b.Y) || !near(a.Z, b.Z)) return false;
  if (CollapsedArc(a, b, tolerance) || CollapsedArc(b, a, tolerance)) return true;
  if (a.Kind != b.Kind) return false;
  if (a.NoCentre || b.NoCentre) return a.NoCentre == b.NoCentre;
  return (a.Kind != 2 && a.Kind != 3) || (near(a.C1, b.C1) && near(a.C2, b.C2));
}

// The moves and holes of a record list. A straight move to where the tool
// already is does nothing and is left out. A conversational cycle's rise to
// its second set-up clearance is left out too, unless `cycleRises`: a G-code
// cycle returning there does the same, so a control may be there already.
inline std::vector<PathItem> PathOf(const std::vector<CorvelleExportRecMemory>& records,
                                    bool cycleRises = false) {
  std::vector<PathItem> items;
  double mode = UnsetValue;
  int plane = 17;
  double at[3] = {0, 0, 0};
  // A G-code cycle stays in force: a later block with only a position is a
  // hole of it, until G80 or a motion code.
  bool cycle = false;
  constexpr std::uint32_t kAxes = LetterBits::Of('X') | LetterBits::Of('Y') | LetterBits::Of('Z');
  constexpr std::uint32_t kCycleCall =
      ContentFlagBits::Conversational | ContentFlagBits::ConvCycleCall;
  for (const CorvelleExportRecMemory& r : records) {
    if (r.GCodes & GCodeBits::G17) plane = 17;
    if (r.GCodes & GCodeBits::G18) plane = 18;
    if (r.GCodes & GCodeBits::G19) plane = 19;
    if (r.GCodes & (GCodeBits::G80 | GCodeBits::Motion)) cycle = false;
    if (r.GCodes & GCodeBits::G81to89) cycle = true;
    if ((r.GCodes & GCodeBits::G81to89) || (cycle && (r.Letters & kAxes) != 0)) {
      PathItem hole{kHole, r.X, r.Y, r.CycleZ};
      hole.Level = r.Z;
      items.push_back(hole);
      at[0] = r.X, at[1] = r.Y, at[2] = r.Z;
      continue;
    }
    if (!IsMotionRecord(r, mode) || IsUnset(r.X) || IsUnset(r.Y) || IsUnset(r.Z)) continue;
    // A block with a word its reader passes over is named by every output:
    // its move is none of theirs (and the next move names every axis).
    if (r.Errors & ErrorBits::NotFollowed) {
      mode = MotionModeOf(r, mode);
      at[0] = r.X, at[1] = r.Y, at[2] = r.Z;
      continue;
    }
    // A conversational cycle call's own block marks where the call stood;
    // the cycle's records before it have drilled the hole and left the tool
    // at its retract level: no move of its own.
    if ((r.ContentFlags & kCycleCall) == kCycleCall) continue;
    if (IsConversationalCycleRetract(r) && !cycleRises) continue;
    mode = MotionModeOf(r, mode);
    PathItem item{static_cast<int>(mode), r.X, r.Y, r.Z};
    for (int a = 0; a < 3; ++a) item.From[a] = at[a];
    const bool arc = mode == 2 || mode == 3;
    if (arc) {
      item.C1 = plane == 19 ? r.J : r.I;
      item.C2 = plane == 17 ? r.J : r.K;
      item.NoCentre = (r.Errors & ErrorBits::RadiusTooSmall) != 0;
    }
    const bool moved = r.X != at[0] || r.Y != at[1] || r.Z != at[2];
    at[0] = r.X, at[1] = r.Y, at[2] = r.Z;
    if (arc || moved) items.push_back(item);
  }
  return items;
}

// The points a path takes the tool to, whatever the kind of move: a hole is
// the point above it it is drilled from.
inline std::vector<PathItem> MovesOf(const std::vector<PathItem>& path) {
  std::vector<PathItem> moves;
  for (PathItem item : path) {
    if (item.Kind == kHole) item.Z = item.Level;
    item.Kind = 1;
    item.NoCentre = true;
    moves.push_back(item);
  }
  return moves;
}

// The holes of a path: where each is drilled and how deep.
inline std::vector<PathItem> HolesOf(const std::vector<PathItem>& path) {
  std::vector<PathItem> holes;
  for (const PathItem& item : path)
    if (item.Kind == kHole) holes.push_back(item);
  return holes;
}

// Every item of `source` is found in `output`, in the same order; `tolerance`
// is half of the last written decimal, or more.
inline void ExpectFoundInOrder(const std::vector<PathItem>& source,
                               const std::vector<PathItem>& output, double tolerance = kTolerance) {
  ASSERT_FALSE(source.empty());
  std::size_t next = 0;
  for (const PathItem& want : source) {
    if (ShorterThanWritten(want, tolerance)) continue;
    while (next < output.size() && !Same(output[next], want, tolerance)) ++next;
    ASSERT_LT(next, output.size()) << "not found in order: " << want.Text();
    ++next;
  }
}

inline std::vector<CorvelleExportRecMemory> ReadGCode(const std::string& text,
                                                      ReaderOptions options, int decimals = 0) {
  std::vector<CorvelleExportRecMemory> records;
  GCodeReadRequest request;
  request.Text = text;
  request.Options = options;
  request.DecimalsAxis = decimals;
  BuildMotionRecords(NcContext{}, request, records);
  return records;
}

// The source as the converter reads it; with `runCalls`, a G-code program's
// calls replaced by the called blocks, as a control runs them (the form of
// outputs without calls of their own: APT CL, conversational).
inline std::vector<CorvelleExportRecMemory> ReadSource(int fileType, const std::string& text,
                                                       const ConversionSettings& s,
                                                       bool runCalls = false) {
  if (fileType == FileTypeGCode) {
    ReaderOptions options = ConversionReaderOptionsFor(text, NcContext{}, s);
    if (runCalls) options &= ~ReaderOptionBits::ConversionMode;
    return ReadGCode(text, options, s.DecimalsAssumed);
  }
  std::vector<CorvelleExportRecMemory> records;
  NcContext context;
  context.SetFileType(fileType);
  if (fileType == FileTypeAptCl) {
    AptReaderOptions options;
    options.MarkNotFollowed = true;
    ReadAptClProgram(text, context, options, records);
  } else {
    // As the converter reads it: subprograms stay where they are written.
    ConversationalReadOptions options;
    options.Labels = ConversationalLabels::KeepAsMarkers;
    options.MarkNotFollowed = true;
    ReadConversationalProgram(text, context, options, records);
  }
  return records;
}

// The G-code output read as a control set for its centre form reads it, its
// subprograms where they are written, as the source is read.
inline std::vector<CorvelleExportRecMemory> ReadOutput(int kind, const std::string& text) {
  ConversionSettings s;
  s.ArcOverride = kind == OutputGCodeAbsolute ? ArcOverrideAbsolute : ArcOverrideRelative;
  return ReadGCode(text, ConversionReaderOptionsFor(text, NcContext{}, s));
}
// Empty when the G-code `output` of kind `kind`, read by our own reader,
// moves as the G-code `source` is read to, within `tolerance`.
inline std::string MovesDifference(const std::string& source, int kind, const std::string& output,
                                   double tolerance) {
  ConversionSettings s;
  s.ArcOverride = ArcOverrideRelative;
  const auto want = PathOf(ReadSource(FileTypeGCode, source, s));
  const auto got = PathOf(ReadOutput(kind, output));
  if (want.size() != got.size())
    return std::to_string(got.size()) + " moves for the source's " + std::to_string(want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    if (!Same(want[i], got[i], tolerance))
      return "move " + std::to_string(i) + ": " + got[i].Text() + " for " + want[i].Text();
  return {};
}
}  // namespace corvelle::analysis::readback
