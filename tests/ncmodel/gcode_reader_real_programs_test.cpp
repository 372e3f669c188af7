// The smallest inputs of faults that real CAM and control programs hit, read
// as the backplot, the analysis and the preview read them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ncmodel/arc_centre_scan.h"
#include "ncmodel/gcode_reader.h"

namespace corvelle {
namespace {

using Records = std::vector<CorvelleExportRecMemory>;

// Centres are asked of CAM output to this precision.
constexpr double kCentreTolerance = 1e-4;
// The reading every drawing caller makes: centre mode detected, cycles.
constexpr ReaderOptions kDrawing = 0x70000;

Records Read(const std::vector<std::string>& lines, ReaderOptions options = kDrawing,
             GCodeReadRequest request = {}) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  request.Text = text;
  request.Options = options;
  Records records;
  EXPECT_EQ(BuildMotionRecords(NcContext(), request, records), GCodeReadResult::Read);
  return records;
}

// Distance of the record's centre (I, J) from a point in the XY plane.
double FromCentre(const CorvelleExportRecMemory& arc, double x, double y) {
  return std::hypot(arc.I - x, arc.J - y);
}

TEST(GCodeReaderRealPrograms, ShortChordRadiusArcHasItsCentreOnTheBisector) {
  const Records r = Read({"G0 X114.1338 Y15.8363", "G3 X114.1317 Y15.8359 R0.500005 F100"});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[1].I, 114.2263, kCentreTolerance);
  EXPECT_NEAR(r[1].J, 15.3449, kCentreTolerance);
  // Start and end lie on the programmed radius.
  EXPECT_NEAR(FromCentre(r[1], 114.1338, 15.8363), 0.500005, 1e-9);
  EXPECT_NEAR(FromCentre(r[1], 114.1317, 15.8359), 0.500005, 1e-9);
  EXPECT_EQ(r[1].Errors, 0u);
  // The same arc in G18 (X, Z) and G19 (Y, Z) as well.
  const Records xz = Read({"G18 G0 X114.1338 Z15.8363", "G2 X114.1317 Z15.8359 R0.500005"});
  EXPECT_NEAR(xz[1].I, 114.2263, kCentreTolerance);
  EXPECT_NEAR(xz[1].K, 15.3449, kCentreTolerance);
  const Records yz = Read({"G19 G0 Y114.1338 Z15.8363", "G3 Y114.1317 Z15.8359 R0.500005"});
  EXPECT_NEAR(yz[1].J, 114.2263, kCentreTolerance);
  EXPECT_NEAR(yz[1].K, 15.3449, kCentreTolerance);
}

TEST(GCodeReaderRealPrograms, OffsetBlockIsNoMotion) {
  const Records r =
      Read({"G0 X10 Y10 Z5", "G10 L2 P2 X0 Y-101.6 Z0", "G1 X20 F100", "G2 X30 Y10 I5 J0"});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].GCodes, GCodeBits::G10);
  EXPECT_FALSE(IsMotionRecord(r[1], 0));
  // The tool stays where it was: the record and the next moves say so.
  EXPECT_EQ(r[1].X, 10);
  EXPECT_EQ(r[1].Y, 10);
  EXPECT_EQ(r[1].Z, 5);
  EXPECT_EQ(r[2].Y, 10);
  EXPECT_EQ(r[2].Z, 5);
  // The arc starts at (20, 10): its centre is 5 to the right.
  EXPECT_EQ(r[3].I, 25);
  EXPECT_EQ(r[3].J, 10);
}

TEST(GCodeReaderRealPrograms, PositionFollowsBlocksThatSetCoordinates) {
  // G92 sets X to 100 without moving: the arc then starts at (100, 1).
  Records r = Read({"G0 X0 Y0 Z5", "G92 X100", "G0 Y1", "G2 X102 Y1 I1 J0 F100"});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_FALSE(IsMotionRecord(r[1], 0));
  EXPECT_EQ(r[1].X, 100);  // the backplot reads the G92 values here
  EXPECT_EQ(r[2].X, 100);
  EXPECT_EQ(r[2].Y, 1);
  EXPECT_EQ(r[3].I, 101);
  EXPECT_EQ(r[3].J, 1);
  EXPECT_EQ(FromCentre(r[3], r[2].X, r[2].Y), FromCentre(r[3], r[3].X, r[3].Y));

  // G53 without a motion word, in absolute and in incremental mode.
  r = Read({"G0 X5 Y5", "G53 X0 Y0", "G2 X2 Y0 I1 J0"});
  EXPECT_EQ(r[2].I, 1);
  EXPECT_EQ(r[2].J, 0);
  r = Read({"G0 X5 Y5", "G91", "G92 X0 Y0", "G1 X1 Y2"});
  EXPECT_EQ(r[3].X, 1);
  EXPECT_EQ(r[3].Y, 2);

  // In every reading each arc starts where the record before it ends.
  r = Read({"G0 X3 Y4", "G92 X10 Y10", "G3 X0 Y20 R10", "G53 X7", "G2 X17 Y20 R5", "G92 Y-3",
            "G91 G2 X10 Y0 I5 J0"});
  for (std::size_t i = 1; i < r.size(); ++i) {
    if (!(r[i].GCodes & (GCodeBits::G2 | GCodeBits::G3))) continue;
    SCOPED_TRACE(testing::Message() << "line " << r[i].Line);
    EXPECT_NEAR(FromCentre(r[i], r[i - 1].X, r[i - 1].Y), FromCentre(r[i], r[i].X, r[i].Y), 1e-9);
  }
}

TEST(GCodeReaderRealPrograms, MissingCentreWordsAreZero) {
  const std::vector<std::string> circles = {"G0 X-2 Y0.5", "G2 J-1.1 F100", "G0 X0.5 Y-3.4",
                                            "G2 I-1.1"};
  // Drawing readings, the centre mode detected or given.
  for (const ReaderOptions options : {kDrawing, ReaderOptionBits::ArcCentreRelative}) {
    SCOPED_TRACE(options);
    const Records r = Read(circles, options);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NEAR(r[1].I, -2, 1e-12);
    EXPECT_NEAR(r[1].J, -0.6, 1e-12);
    EXPECT_NEAR(r[3].I, -0.6, 1e-12);
    EXPECT_NEAR(r[3].J, -3.4, 1e-12);
  }
  // The converter may declare the centre words modal: the second circle then
  // keeps J -1.1 from the first. Option 0x200 still overrides that.
  GCodeReadRequest modal;
  modal.ModalCentreWords = true;
  Records r =
      Read(circles, ReaderOptionBits::ConversionMode | ReaderOptionBits::ArcCentreRelative, modal);
  EXPECT_NEAR(r[3].I, -0.6, 1e-12);
  EXPECT_NEAR(r[3].J, -4.5, 1e-12);
  r = Read(circles,
           ReaderOptionBits::ConversionMode | ReaderOptionBits::ArcCentreRelative |
               ReaderOptionBits::NonModalIJK,
           modal);
  EXPECT_NEAR(r[3].J, -3.4, 1e-12);
}

TEST(GCodeReaderRealPrograms, CentreModeScanTakesMissingCentreWordsAsZero) {
  // Absolute centres; the second arc leaves out its I of 0. Taken as 0 both
  // arcs agree with absolute centres; an I of 10 carried over would not.
  const std::string text = "G0 X0 Y0\r\nG2 X20 Y0 I10 J0\r\nG0 X5 Y1\r\nG2 X-5 Y1 J1\r\n";
  EXPECT_EQ(DetectArcCenterMode(text, false, NcContext()), ArcCentresAbsolute);
  EXPECT_EQ(DetectArcCenterMode(text, false, NcContext(), false, true), ArcCentresRelative);
  const Records r = Read({"G0 X0 Y0", "G2 X20 Y0 I10 J0", "G0 X5 Y1", "G2 X-5 Y1 J1"});
  EXPECT_EQ(r[3].I, 0);
  EXPECT_EQ(r[3].J, 1);
}

TEST(GCodeReaderRealPrograms, RunawayExpansionOfLongLinesStopsWithAMark) {
  const std::string comment = "(" + std::string(5000, 'A') + ")";
  GCodeReadRequest request;
  request.MaxExpandedBytes = 1 << 20;
  const Records r =
      Read({"M98 P1 L9999", "M30", "O1", "M98 P2 L9999", "M99", "O2", comment, "G1 X1.", "M99"},
           kDrawing, request);
  // About 1 MB of expanded text: some hundred records, the last one marked.
  ASSERT_GT(r.size(), 300u);
  EXPECT_LT(r.size(), 1000u);
  EXPECT_EQ(r.back().Errors, ErrorBits::ExpansionTooLarge);
  EXPECT_EQ(r.back().Line, 7);  // the long line that no longer fitted
  EXPECT_EQ(r[r.size() - 2].X, 1);
}

}  // namespace
}  // namespace corvelle
