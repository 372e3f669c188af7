/*
 * Pure view arithmetic on a ViewState passed in by the caller. Matrices are column-major arrays of
 * 16 values built from per-axis rotations, a pan and a glOrtho-style box whose width is scaled by
 * the panel aspect. UnprojectPoint maps a pixel into the unpanned box, and the centring, zoom-box
 * and Show all steps are built on it: each finds a world point and then moves PanX/PanY, or scales
 * the box, so that the point lands at the panel centre.
 */
#include "backplot/view_math.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace corvelle::backplot {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kExtentLimit = 9999999999.0;

Matrix4 AxisRotation(double degrees, int axis) {
  Matrix4 m = IdentityMatrix();
  const double t = degrees * kDegToRad, c = std::cos(t), s = std::sin(t);
  // The two axes other than `axis` are rotated. X gives i=1, j=2 (Y and Z). Y gives i=2, j=0. Z
  // gives i=0, j=1. This keeps the signs of the usual right-handed rotation.
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  m[static_cast<std::size_t>(i * 4 + i)] = c;
  m[static_cast<std::size_t>(j * 4 + j)] = c;
  m[static_cast<std::size_t>(i * 4 + j)] = s;   // column i, row j
  m[static_cast<std::size_t>(j * 4 + i)] = -s;  // column j, row i
  return m;
}

}  // namespace

Matrix4 IdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      // Entry (row, c) is the sum over k of a(row, k) times b(k, c), read through the column-major
      // index k * 4 + row.
      for (int k = 0; k < 4; ++k)
        sum += a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(c * 4 + k)];
      r[static_cast<std::size_t>(c * 4 + row)] = sum;
    }
  return r;
}

Matrix4 RotationMatrix(double rotX, double rotY, double rotZ) {
  // In the product Rx·Ry·Rz applied to a point, Rz acts first, matching glRotated calls issued in
  // X, Y, Z order.
  return Multiply(Multiply(AxisRotation(rotX, 0), AxisRotation(rotY, 1)), AxisRotation(rotZ, 2));
}

Point3 TransformPoint(const Point3& p, const Matrix4& m) {
  double out[4];
  for (int r = 0; r < 4; ++r)
    out[r] = m[static_cast<std::size_t>(r)] * p.X + m[static_cast<std::size_t>(4 + r)] * p.Y +
             m[static_cast<std::size_t>(8 + r)] * p.Z + m[static_cast<std::size_t>(12 + r)];
  // A zero w is treated as 1 to avoid dividing by zero. For the affine matrices built here, w is 1
  // anyway.
  const double w = out[3] != 0 ? out[3] : 1;
  return {out[0] / w, out[1] / w, out[2] / w};
}

Matrix4 ProjectionMatrix(const ViewState& v) {
  const double a = v.Aspect();
  // Only the horizontal extent is widened by the aspect. For example, an 800 x 400 panel (aspect
  // 2) with a box of -10..10 spans -20..20 across and -10..10 up.
  const double l = v.ViewLeft * a, r = v.ViewRight * a, b = v.ViewBottom, t = v.ViewTop;
  const double n = v.ViewNear, f = v.ViewFar;
  Matrix4 m{};
  m[0] = 2 / (r - l);
  m[5] = 2 / (t - b);
  m[10] = -2 / (f - n);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  m[15] = 1;
  return m;
}

Matrix4 ModelViewMatrix(const ViewState& v) {
  Matrix4 t = IdentityMatrix();
  t[12] = v.PanX;
  t[13] = v.PanY;
  t[14] = v.PanZ;
  // The translation is on the left, so the rotation acts first and the pan moves in screen axes.
  return Multiply(t, RotationMatrix(v.RotX, v.RotY, v.RotZ));
}

Point3 UnprojectPoint(const ViewState& v, int x, int y) {
  // As gluUnProject of (x, height - y - 1, 0) through the orthographic box.
  const double a = v.Aspect();
  // Clamping to 1 keeps an unsized panel from dividing by zero.
  const double w = v.ClientW > 0 ? v.ClientW : 1, h = v.ClientH > 0 ? v.ClientH : 1;
  // Window rows count downward, so pixel row 0 maps to window y = height - 1, the top.
  const double winY = v.ClientH - y - 1;
  Point3 p;
  // For example, with width 800, aspect 2 and a box of -10..10, x = 400 gives -20 + 0.5 * 40 = 0.
  p.X = v.ViewLeft * a + x / w * (v.ViewRight - v.ViewLeft) * a;
  p.Y = v.ViewBottom + winY / h * (v.ViewTop - v.ViewBottom);
  p.Z = v.ViewNear;
  return p;
}

Point3 ScreenCentreToWorld(const ViewState& v) {
  // Each size is truncated and then halved as an integer, so an 801-pixel-wide panel is centred at
  // pixel 400.
  return UnprojectPoint(v, static_cast<int>(std::trunc(v.ClientW)) / 2,
                        static_cast<int>(std::trunc(v.ClientH)) / 2);
}

void CentreOn(ViewState& v, double x, double y) {
  const Point3 c = ScreenCentreToWorld(v);
  // The unprojected centre ignores the pan, so adding the difference moves x to the centre. For
  // example, centre 0 and x = 5 gives PanX -= 5.
  v.PanX += c.X - x;
  v.PanY += c.Y - y;
}

void ScaleViewBox(ViewState& v, double factor) {
  v.ViewLeft *= factor;
  v.ViewRight *= factor;
  v.ViewBottom *= factor;
  v.ViewTop *= factor;
}

ZoomBoxResult ZoomBoxFromDrag(const ZoomBoxDrag& d, double clientW, double clientH) {
  ZoomBoxResult r;
  // A drag of 3 pixels or less on either axis counts as a click, and so does any release on a
  // panel with no size.
  if (std::abs(d.DownX - d.UpX) <= kZoomBoxMinPixels ||
      std::abs(d.DownY - d.UpY) <= kZoomBoxMinPixels || clientW <= 0 || clientH <= 0) {
    r.CentreX = d.UpX;
    r.CentreY = d.UpY;
    return r;
  }
  // The box runs from the press to the last move, not to the release point.
  const int l = std::min(d.DownX, d.BoxX) - kZoomBoxMargin;
  const int rt = std::max(d.DownX, d.BoxX) + kZoomBoxMargin;
  const int t = std::min(d.DownY, d.BoxY) - kZoomBoxMargin;
  const int b = std::max(d.DownY, d.BoxY) + kZoomBoxMargin;
  const double w = rt - l, h = b - t;
  r.IsBox = true;
  // For example, press (100,100) and box corner (300,200) give bounds 98..302 by 98..202, so w =
  // 204, h = 104 and the centre is (200,150). On an 800 x 600 panel the factor is max(0.255,
  // 0.173) = 0.255.
  r.CentreX = static_cast<int>(std::trunc(l + w / 2));
  r.CentreY = static_cast<int>(std::trunc(t + h / 2));
  r.Factor = std::max(w / clientW, h / clientH);
  return r;
}

void ApplyZoomBox(ViewState& v, const ZoomBoxResult& release, const Point3& clickWorld) {
  if (!release.IsBox) {
    CentreOn(v, clickWorld.X, clickWorld.Y);
    return;
  }
  // The target is read through the box as it was before scaling.
  const Point3 target = UnprojectPoint(v, release.CentreX, release.CentreY);
  ScaleViewBox(v, release.Factor);
  CentreOn(v, target.X, target.Y);
}

RotationChange MouseRotation(int dx, int dy, int step) {
  RotationChange c;
  // A horizontal move turns about Y and a vertical move about X. A move of 2 pixels or less on an
  // axis leaves that axis unchanged.
  if (dx > 2) c.RotY = step;
  if (dx < -2) c.RotY = -step;
  if (dy < -2) c.RotX = -step;
  if (dy > 2) c.RotX = step;
  return c;
}

PlaneView PlaneViewFor(double rx, double ry, double rz) {
  // Exact comparison: only a rotation set to a preset's exact values counts as that plane.
  auto is = [&](const ViewAngles& a) { return rx == a.RotX && ry == a.RotY && rz == a.RotZ; };
  if (is(kXYView)) return PlaneView::XY;
  if (is(kZXView)) return PlaneView::ZX;
  if (is(kYZView)) return PlaneView::YZ;
  if (is(kLatheView)) return PlaneView::Lathe;
  return PlaneView::None;
}

std::string CursorText(PlaneView view, double wx, double wy, double panX, double panY) {
  const char* format = nullptr;
  // The pan is removed so the text shows coordinates relative to it. For ZX the screen y value is
  // printed first, under Z.
  double first = wx - panX, second = wy - panY;
  switch (view) {
    case PlaneView::XY:
      format = " X: %-5.3f,  Y: %-5.3f";
      break;
    case PlaneView::ZX:
      format = " Z: %-5.3f,  X: %-5.3f";
      std::swap(first, second);
      break;
    case PlaneView::YZ:
      format = " Y: %-5.3f,  Z: %-5.3f";
      break;
    case PlaneView::Lathe:
      format = " Z: %-5.3f,  X: %-5.3f";
      break;
    case PlaneView::None:
      return {};
  }
  char buffer[96];
  // Text longer than the buffer is cut off by snprintf, which still ends it with a terminating
  // null.
  std::snprintf(buffer, sizeof buffer, format, first, second);
  return buffer;
}

bool SanitiseExtents(double min[3], double max[3]) {
  bool changed = false;
  for (double* v : {min, max})
    for (int a = 0; a < 3; ++a)
      if (!(v[a] <= kExtentLimit && v[a] >= -kExtentLimit)) {
        v[a] = 0;
        changed = true;
      }
  return changed;
}

bool ShowAllFit(ViewState& v, const double min[3], const double max[3]) {
  if (!v.HasArea()) return false;
  const Matrix4 rotation = RotationMatrix(v.RotX, v.RotY, v.RotZ);
  double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
  // Bits 0, 1 and 2 of `corner` choose max or min for x, y and z, which covers all 8 corners of
  // the box.
  for (int corner = 0; corner < 8; ++corner) {
    const Point3 c{(corner & 1) ? max[0] : min[0], (corner & 2) ? max[1] : min[1],
                   (corner & 4) ? max[2] : min[2]};
    // Only the rotation is applied, with no pan, because the pan is set from the result below.
    const Point3 t = TransformPoint(c, rotation);
    const double xy[2] = {t.X, t.Y};
    for (int a = 0; a < 2; ++a) {
      lo[a] = std::min(lo[a], xy[a]);
      hi[a] = std::max(hi[a], xy[a]);
    }
  }
  const double dx = hi[0] - lo[0], dy = hi[1] - lo[1];
  const double cx = lo[0] + dx / 2, cy = lo[1] + dy / 2;
  // The corners are inset one pixel. Because window y runs downward, p1 is the top-left point and
  // h = p1.Y - p2.Y.
  const Point3 p1 = UnprojectPoint(v, 1, 1);
  const Point3 p2 =
      UnprojectPoint(v, static_cast<int>(v.ClientW) - 1, static_cast<int>(v.ClientH) - 1);
  const double w = p2.X - p1.X, h = p1.Y - p2.Y;
  // For example, a 40-unit-wide view and a path 20 units wide give a ratio of 2 (if height
  // allows). The factor is then 1.1 / 2 = 0.55, so the path fills 1/1.1 of the new box. A dx of 0
  // makes that ratio infinite.
  const double factor = kShowAllMargin / std::min(w / dx, h / dy);
  // A path with no size on screen would collapse the box to nothing (or to
  // NaN): the box stays and the view only comes to the path.
  if (std::isfinite(factor) && factor > 0) ScaleViewBox(v, factor);
  const Point3 q = ScreenCentreToWorld(v);
  // The pan puts the path's rotated centre at the unprojected panel centre, the same sum CentreOn
  // uses.
  v.PanX = q.X - cx;
  v.PanY = q.Y - cy;
  return true;
}

double WheelZoomFactor(int delta) {
  if (delta > 0) return kZoomInFactor;
  if (delta < 0) return kZoomOutFactor;
  return 1;
}

BoxRange ReadBoxRange(bool down, std::string_view low, std::string_view high, char sep) {
  BoxRange r{-DBL_MAX, DBL_MAX};
  if (!down) return r;
  auto read = [sep](std::string_view text, double* out) {
    std::string s(text);
    if (s.empty()) return;
    // Only the characters the edits take; anything else leaves the limit.
    for (char& c : s) {
      // Returning leaves the limit unlimited. For example, "1,5" with separator ',' becomes "1.5",
      // while "+3" or " 3" is rejected.
      if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == sep)) return;
      if (c == sep) c = '.';
    }
    double v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars must consume every character, so "1-2" stops at '-' and is rejected.
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return;
    *out = v;
  };
  read(low, &r.Low);
  read(high, &r.High);
  // Swapping happens after both are read, so a lone low limit above nothing stays, since DBL_MAX
  // is the high.
  if (r.Low > r.High) std::swap(r.Low, r.High);
  return r;
}

bool BoxEditAccepts(char c, char sep) {
  // Backspace is accepted here for editing, but ReadBoxRange rejects it in a value.
  return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '\b' || c == sep;
}

}  // namespace corvelle::backplot
