// Fixture offsets, arc chords and the path's extents.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "backplot/fixture_grid.h"
#include "backplot/path_model.h"
#include "platform/comma_text.h"

namespace corvelle::backplot {

namespace {

// Chords step by 3 degrees; an arc sweeping less than that steps by a fifth of its sweep instead.
constexpr double kChordDegrees = 3.0;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Entries 0 to 6 begin with G52 to G58 (entry 2 gives "G54"), and the later ones begin with
// nothing; every entry then ends with kEmptyFixtureEntry.
std::string DefaultFixtureEntry(int i) {
  std::string entry;
  if (i >= 0 && i < 7) {
    entry.push_back('G');
    entry.append(std::to_string(52 + i));
  }
  entry.append(kEmptyFixtureEntry);
  return entry;
}

std::array<std::string, kFixtureEntries> BackplotSettings::DefaultOffStrg() {
  std::array<std::string, kFixtureEntries> entries;
  for (int i = 0; i < kFixtureEntries; ++i) entries[i] = DefaultFixtureEntry(i);
  return entries;
}

bool BackplotPath::ParseFixtureOffsets(const std::array<std::string, kFixtureEntries>& offStrg,
                                       char decimalSeparator) {
  bool anyOffset = false;
  for (int i = 0; i < kFixtureEntries; ++i) {
    const std::vector<std::string> fields = platform::SplitCommaText(offStrg[i]);
    if (fields.empty() || fields[0].empty()) continue;
    const std::string& command = fields[0];
    // Clearing bit 0x20 uppercases an ASCII letter. A first character that is not a letter leaves
    // FixtureLetter[i] as it was.
    if (IsAsciiLetter(command[0])) FixtureLetter[i] = static_cast<char>(command[0] & ~0x20);
    double number = 0.0;
    // The number is read from the command after its letter, and -1 marks one that cannot be read.
    FixtureNumber[i] =
        FixtureNumberText(command.substr(1), decimalSeparator, number) ? number : -1.0;
    // The setup dialog always stores four fields; a shorter entry reads its
    // missing offsets as 0.
    for (int a = 0; a < 3; ++a) {
      double offset = 0.0;
      const std::size_t f = static_cast<std::size_t>(a) + 1;
      if (f >= fields.size() || !FixtureNumberText(fields[f], decimalSeparator, offset))
        offset = 0.0;
      FixtureOffset[i][a] = offset;
      // Only a nonzero offset counts, so entries whose offsets are all zero or unreadable leave
      // the result false.
      if (offset != 0.0) anyOffset = true;
    }
  }
  return anyOffset;
}

int BackplotPath::AddArcPoints(const ResolvedMove& arc, const ArcPointData& data) {
  if (!arc.ArcValid) return -1;
  const PlaneAxes& ax = arc.ArcAxes;
  const double sweep = std::fabs(arc.SignedSweepDegrees);
  if (sweep == 0.0) return -1;
  // For a sweep of 90 degrees, the step is 3, n is 29, and 30 chords end at 29 inner points. For a
  // sweep of 4 degrees, 4/3 - 1 truncates to 0, so n is clamped to 1.
  const double stepDegrees = sweep < kChordDegrees ? 0.2 * sweep : kChordDegrees;
  int n = static_cast<int>(sweep / stepDegrees - 1.0);
  if (n < 1) n = 1;
  // The depth falls evenly over all n + 1 chords, the last one included.
  const double startDepth = arc.Start[ax.Third], endDepth = arc.End[ax.Third];
  // The depth stays flat when the ends match or either one is unset.
  const double depthStep = (startDepth == endDepth || IsUnset(startDepth) || IsUnset(endDepth))
                               ? 0.0
                               : (endDepth - startDepth) / (n + 1);

  ArcChords chords;
  chords.Count = static_cast<std::uint32_t>(n);
  chords.Axis[0] = static_cast<std::uint8_t>(ax.First);
  chords.Axis[1] = static_cast<std::uint8_t>(ax.Second);
  chords.Axis[2] = static_cast<std::uint8_t>(ax.Third);
  chords.Centre[0] = arc.Centre[ax.First];
  chords.Centre[1] = arc.Centre[ax.Second];
  chords.Radius = arc.Radius;
  chords.Angle = arc.StartAngleDegrees * kChordDegToRad;
  chords.AngleStep = (arc.SignedSweepDegrees < 0.0 ? -stepDegrees : stepDegrees) * kChordDegToRad;
  // With an unset start depth, the chords start at the end depth, and depthStep is then 0.
  chords.Depth = IsUnset(startDepth) ? endDepth : startDepth;
  chords.DepthStep = depthStep;
  for (int a = 0; a < 3; ++a) {
    chords.Fixture[a] = ActiveFixtureOffset[a];
    chords.Shift[a] = G92Shift[a];
  }

  // The inner points are made again when read; the extents take their
  // extremes now.
  PointValues p;
  double lo[3], hi[3];
  // The inner points are not stored, so the extents take the two corners of the box around the
  // chords.
  ChordBounds(chords, lo, hi);
  for (const double* corner : {lo, hi}) {
    p.X = corner[0];
    p.Y = corner[1];
    p.Z = corner[2];
    UpdateExtents(p);
  }
  Path.AddArc(chords);

  p.Line = data.Line;
  p.Step = data.Step;
  p.Flags = data.Flags | PathFlagBits::Arc;
  p.Feed = data.Feed;
  p.Speed = data.Speed;
  p.Tool = data.Tool;
  double axes[3];
  // The plane's end values go back to their X, Y, Z slots by axis index, and endDepth stands in
  // for the third axis.
  axes[ax.First] = arc.End[ax.First];
  axes[ax.Second] = arc.End[ax.Second];
  axes[ax.Third] = endDepth;
  p.X = axes[0] + ActiveFixtureOffset[0] + G92Shift[0];
  p.Y = axes[1] + ActiveFixtureOffset[1] + G92Shift[1];
  p.Z = axes[2] + ActiveFixtureOffset[2] + G92Shift[2];
  UpdateExtents(p);
  AddPoint(p);
  // This counts the n inner points plus the exact end point that AddPoint appended.
  return n + 1;
}

// The rapid extents always widen. PathMin and PathMax widen with a rapid point only while
// IgnoreRapidsZoom is off. PathHasSize is only ever set here, never cleared.
void BackplotPath::UpdateExtents(const PointValues& point, bool rapid) {
  const auto widen = [&](double x, double y, double z) {
    ExtentsWithRapids.Widen(x, y, z);
    if (!rapid) ExtentsWithoutRapids.Widen(x, y, z);
    if (rapid && IgnoreRapidsZoom) return;
    const double v[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
      if (v[a] < PathMin[a]) PathMin[a] = v[a];
      if (v[a] > PathMax[a]) PathMax[a] = v[a];
      if (PathMin[a] != PathMax[a]) PathHasSize = true;
    }
  };
  widen(point.X, point.Y, point.Z);
  // In EDM mode the U, V, W point widens the extents as well, but only when all three are set.
  if (EDMMode && !IsUnset(point.U) && !IsUnset(point.V) && !IsUnset(point.W))
    widen(point.U, point.V, point.W);
}

void BackplotPath::UseExtents(bool ignoreRapids) {
  IgnoreRapidsZoom = ignoreRapids;
  const PathExtents& chosen = ignoreRapids ? ExtentsWithoutRapids : ExtentsWithRapids;
  for (int a = 0; a < 3; ++a) {
    PathMin[a] = chosen.Min[a];
    PathMax[a] = chosen.Max[a];
  }
  // A chosen extent with no size leaves PathHasSize as it stands, so an earlier true survives.
  if (chosen.HasSize()) PathHasSize = true;
}

// PathHasSize is left alone here, so it carries over from one build to the next.
void BackplotPath::ResetExtents() {
  ExtentsWithRapids = PathExtents();
  ExtentsWithoutRapids = PathExtents();
  for (int a = 0; a < 3; ++a) {
    PathMin[a] = DBL_MAX;
    PathMax[a] = -DBL_MAX;
  }
}

int BackplotPath::StepEnd(int step) const {
  if (StepIndex.empty()) return 0;
  // Out-of-range steps clamp: step -5 reads entry 0, and a step past the end reads the last entry,
  // the end marker.
  if (step < 0) step = 0;
  if (step >= static_cast<int>(StepIndex.size())) step = static_cast<int>(StepIndex.size()) - 1;
  return StepIndex[static_cast<std::size_t>(step)];
}

}  // namespace corvelle::backplot
