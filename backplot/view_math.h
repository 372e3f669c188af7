#pragma once
// The backplot's view as numbers: the matrices a frame uses, window points
// to world points and back, and the sums behind the mouse and the view
// commands (zoom box, centring, Show all, the cursor text, the box limits).
// No GL and no Qt: the window hands in its view fields and applies what
// comes back.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvelle::backplot {

// A 4 x 4 matrix in GL's column order: element (row r, column c) at c * 4 + r.
using Matrix4 = std::array<double, 16>;

struct Point3 {
  double X = 0, Y = 0, Z = 0;
};

Matrix4 IdentityMatrix();
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
// The model-view rotation of a frame: about X by rotX, then Y, then Z
// degrees, each applied after the one before as glRotated does.
Matrix4 RotationMatrix(double rotX, double rotY, double rotZ);
// (M times (x, y, z, 1)) divided by its fourth component.
Point3 TransformPoint(const Point3& p, const Matrix4& m);

// The view fields a frame's matrices come from.
struct ViewState {
  double RotX = 0, RotY = 0, RotZ = 0;
  double PanX = 0, PanY = 0, PanZ = 0;
  double ViewLeft = -10, ViewRight = 10, ViewBottom = -10, ViewTop = 10;
  double ViewNear = -200000, ViewFar = 200000;
  double ClientW = 0, ClientH = 0;  // the drawing panel in pixels
  // Width over height, or the width when the height is 0.
  double Aspect() const { return ClientH != 0 ? ClientW / ClientH : ClientW; }
  bool HasArea() const { return ClientW > 0 && ClientH > 0; }
};

// The orthographic projection of a frame (the view box widened by the
// aspect) and its model-view matrix (pan, then the three rotations).
Matrix4 ProjectionMatrix(const ViewState& v);
Matrix4 ModelViewMatrix(const ViewState& v);

// The world point under window pixel (x, y) (y downward) at the near plane,
// with the model-view matrix at identity: before the pan and the rotations.
Point3 UnprojectPoint(const ViewState& v, int x, int y);
// The world point at the panel centre (integer halves of its size).
Point3 ScreenCentreToWorld(const ViewState& v);
// Pans so that world point (x, y) comes to the panel centre.
void CentreOn(ViewState& v, double x, double y);
// Multiplies the left, right, bottom and top of the view box by `factor`.
void ScaleViewBox(ViewState& v, double factor);

// A left drag of the mouse, from the press to the release.
struct ZoomBoxDrag {
  int DownX = 0, DownY = 0;  // the press (corner A of the box)
  int BoxX = 0, BoxY = 0;    // the cursor at the last move (corner B)
  int UpX = 0, UpY = 0;      // the release
};
// What the release does: a box zooms to it, anything smaller centres on the
// click.
struct ZoomBoxResult {
  bool IsBox = false;
  int CentreX = 0, CentreY = 0;  // window pixel brought to the centre
  double Factor = 1;             // the view box is multiplied by it
};
// Both directions must exceed this many pixels for a box.
inline constexpr int kZoomBoxMinPixels = 3;
// The box's pixel bounds are widened by this much on each side.
inline constexpr int kZoomBoxMargin = 2;
ZoomBoxResult ZoomBoxFromDrag(const ZoomBoxDrag& drag, double clientW, double clientH);
// Applies a release: a box scales the view box and then centres on the
// world point under the box centre (scaling first keeps that point exactly
// in the middle however deep the zoom); a click centres on `clickWorld`.
void ApplyZoomBox(ViewState& v, const ZoomBoxResult& release, const Point3& clickWorld);

// Degrees of rotation for one mouse move of (dx, dy) pixels: one `step` per
// axis and event once the move exceeds 2 pixels.
struct RotationChange {
  double RotX = 0, RotY = 0;
};
RotationChange MouseRotation(int dx, int dy, int step);

// Which plane the exact rotation shows, for the cursor coordinates.
enum class PlaneView { None, XY, ZX, YZ, Lathe };
PlaneView PlaneViewFor(double rotX, double rotY, double rotZ);
// The cursor text for a world point under the cursor; empty for no plane.
std::string CursorText(PlaneView view, double worldX, double worldY, double panX, double panY);

// The path extents as Show all reads them: values out of +/-9999999999
// (never set) or not a number become 0. Returns true when it changed any.
bool SanitiseExtents(double min[3], double max[3]);
// Fits the view box and pan around the extents seen through the rotation;
// the box gets a tenth more room than the path. Extents with no width and
// no height on screen (one point, or a path seen end-on) keep the view box
// and centre the view on the path. False when the panel has no size yet.
inline constexpr double kShowAllMargin = 1.1;
bool ShowAllFit(ViewState& v, const double min[3], const double max[3]);

// The mouse wheel: a positive delta zooms in (the box times 0.9), a negative
// one out (1.1); a delta of 0 does nothing (1).
inline constexpr double kZoomInFactor = 0.9;
inline constexpr double kZoomOutFactor = 1.1;
double WheelZoomFactor(int delta);

// The fixed view buttons.
struct ViewAngles {
  double RotX, RotY, RotZ;
};
inline constexpr ViewAngles kXYView{0, 0, 0};
inline constexpr ViewAngles kZXView{-90, 0, 0};
inline constexpr ViewAngles kYZView{90, -180, 90};
inline constexpr ViewAngles kLatheView{90, 90, 0};

// One axis of the Defined Box: unlimited unless its button is down; an
// empty or malformed limit stays unlimited; low above high are swapped.
struct BoxRange {
  double Low, High;
};
BoxRange ReadBoxRange(bool buttonDown, std::string_view low, std::string_view high,
                      char decimalSeparator);
// The characters the box edits take: digits, '-', Backspace and the
// decimal separator.
bool BoxEditAccepts(char c, char decimalSeparator);

}  // namespace corvelle::backplot
