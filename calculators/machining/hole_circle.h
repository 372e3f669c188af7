#pragma once
// The hole-circle page: N points spaced evenly on a circle, one NC
// coordinate line per point. Lines always use '.'.
#include <optional>
#include <string>
#include <vector>

namespace corvelle {

// The page's boxes, as typed.
struct HoleCircleBoxes {
  std::string centreX = "0";
  std::string centreY = "0";
  std::string radius = "0";
  std::string startAngle = "0";
  std::string points = "0";
  std::string includedAngle = "0";
  std::string decimals = "4";
  // "Included Angle" ticked: its box gives the step between points.
  bool useIncludedAngle = false;
  bool clockwise = true;
};

// The box that takes the focus when Compute finds it empty or no number.
enum class HoleCircleBox {
  None,
  StartAngle,
  IncludedAngle,
  CentreX,
  CentreY,
  Radius,
  Points,
  Decimals,
};

struct HoleCircleResult {
  HoleCircleBox focus = HoleCircleBox::None;
  // False: nothing was computed and the memo keeps its lines.
  bool computed = false;
  std::vector<std::string> lines;
  // The step written back into the (disabled) "Included Angle" box when the
  // option is off.
  std::optional<std::string> includedAngleText;
};

// Degrees to radians, to the eight digits the page has always used.
inline constexpr double kHoleCircleDegToRad = 0.017453293;

HoleCircleResult ComputeHoleCircle(const HoleCircleBoxes& boxes, char decimalSeparator);

// One point's line: "X%.*f Y%.*f" with '.'.
std::string HoleCircleLine(double x, double y, int decimals);

}  // namespace corvelle
