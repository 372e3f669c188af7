#pragma once
// Programs for the analysis tests: G-code text in, motion records out, read
// the way the analysis window reads a mill or a lathe program.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/css_timing.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/motion_record.h"

namespace corvelle::analysis::testing {

inline constexpr ReaderOptions kMillOptions = ReaderOptionBits::ArcCentreRelative;
inline constexpr ReaderOptions kLatheOptions =
    ReaderOptionBits::ArcCentreRelative | ReaderOptionBits::Lathe;

// Lines joined with CR LF.
inline std::string Program(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

inline std::vector<CorvelleExportRecMemory> Records(const std::string& text,
                                                    ReaderOptions options = kMillOptions) {
  std::vector<CorvelleExportRecMemory> out;
  GCodeReadRequest request;
  request.Text = text;
  request.Options = options;
  BuildMotionRecords(NcContext(), request, out);
  return out;
}

// Minutes of an arc about X `centreX` of radius `r` from `start` over
// `sweep` degrees in `direction` (+1 counterclockwise in (X, Z)), at constant
// surface speed `surface` (English) per revolution without reaching the
// limit: the integral of X / (F * K * S) along the arc, by the midpoint rule.
inline double ReferenceArcMinutes(double centreX, double r, double start, double sweep,
                                  int direction, double feed, double surface) {
  constexpr int kSteps = 200000;
  const double pi = 3.14159265358979323846;
  double minutes = 0.0;
  const double ds = r * sweep * pi / 180.0 / kSteps;
  for (int i = 0; i < kSteps; ++i) {
    const double angle = (start + direction * sweep * (i + 0.5) / kSteps) * pi / 180.0;
    const double x = centreX + r * std::cos(angle);
    minutes += ds * x / (feed * kSpeedFactorEnglish * surface);
  }
  return minutes;
}

}  // namespace corvelle::analysis::testing
