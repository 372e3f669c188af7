/*
 * Implements the preview's column-major 4x4 matrix arithmetic and the fit of the turned path
 * extents into the picture. RotateMatrix and TranslateMatrix right-multiply in place, so the
 * transform added last reaches a point first. FitPreviewView builds on this. It turns the eight
 * extent corners and takes their x/y box. It then maps two inset pixels to world through the
 * projection alone to learn the visible span, and scales the view box. Last, it pans the box
 * centre under the viewport centre. ScreenToWorld inverts projection times model view with the
 * local Gauss-Jordan routine.
 */
#include "preview/preview_view.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

namespace corvelle::preview {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The view becomes this much larger than the turned extents.
constexpr double kFitMargin = 1.1;
// Sides of the turned extents this small are not scaled to.
constexpr double kFlatSide = 0.001;

// Inverse by Gauss-Jordan elimination with partial pivoting.
bool InvertMatrix(const Matrix4 m, Matrix4 out) {
  // Augmented rows [M | I]: reading m[c * 4 + r] turns the column-major storage into rows.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[c * 4 + r];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // Only an exact zero pivot fails; a nearly singular matrix still inverts, with huge entries.
    if (a[pivot][c] == 0.0) return false;
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[pivot][k], a[c][k]);
    const double d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0.0) continue;
      const double f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  // The right half now holds the inverse, written back column by column.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[c * 4 + r] = a[r][c + 4];
  return true;
}

}  // namespace

void IdentityMatrix(Matrix4 m) {
  // k % 5 == 0 picks 0, 5, 10 and 15, the diagonal.
  for (int k = 0; k < 16; ++k) m[k] = (k % 5 == 0) ? 1.0 : 0.0;
}

void MultiplyMatrix(const Matrix4 a, const Matrix4 b, Matrix4 out) {
  // A temporary, so that out may alias a or b.
  double r[16];
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = sum;
    }
  std::memcpy(out, r, sizeof r);
}

void OrthoMatrix(double left, double right, double bottom, double top, double nearZ, double farZ,
                 Matrix4 out) {
  IdentityMatrix(out);
  out[0] = 2.0 / (right - left);
  out[5] = 2.0 / (top - bottom);
  // Eye z = -nearZ maps to -1 and -farZ to +1; equal bounds divide by zero.
  out[10] = -2.0 / (farZ - nearZ);
  out[12] = -(right + left) / (right - left);
  out[13] = -(top + bottom) / (top - bottom);
  out[14] = -(farZ + nearZ) / (farZ - nearZ);
}

void RotateMatrix(Matrix4 m, double degrees, double x, double y, double z) {
  const double len = std::sqrt(x * x + y * y + z * z);
  // A zero axis leaves m as it is.
  if (len == 0.0) return;
  x /= len;
  y /= len;
  z /= len;
  const double a = degrees * kPi / 180.0;
  const double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
  // The axis-angle rotation matrix, four entries per column.
  const double r[16] = {t * x * x + c,
                        t * x * y + s * z,
                        t * x * z - s * y,
                        0,
                        t * x * y - s * z,
                        t * y * y + c,
                        t * y * z + s * x,
                        0,
                        t * x * z + s * y,
                        t * y * z - s * x,
                        t * z * z + c,
                        0,
                        0,
                        0,
                        0,
                        1};
  MultiplyMatrix(m, r, m);
}

void TranslateMatrix(Matrix4 m, double x, double y, double z) {
  double t[16];
  IdentityMatrix(t);
  t[12] = x;
  t[13] = y;
  t[14] = z;
  MultiplyMatrix(m, t, m);
}

void RotationMatrix(const double rotation[3], Matrix4 out) {
  IdentityMatrix(out);
  // The product is Rx·Ry·Rz, so a point is turned about Z first.
  RotateMatrix(out, rotation[0], 1, 0, 0);
  RotateMatrix(out, rotation[1], 0, 1, 0);
  RotateMatrix(out, rotation[2], 0, 0, 1);
}

void TransformPoint(double point[3], const Matrix4 m) {
  const double x = point[0], y = point[1], z = point[2];
  const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
  if (w == 0.0) return;
  point[0] = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
  point[1] = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
  point[2] = (m[2] * x + m[6] * y + m[10] * z + m[14]) / w;
}

bool ScreenToWorld(double x, double y, int width, int height, const Matrix4 modelView,
                   const Matrix4 projection, double world[3]) {
  if (width <= 0 || height <= 0) return false;
  double both[16], inverse[16];
  MultiplyMatrix(projection, modelView, both);
  if (!InvertMatrix(both, inverse)) return false;
  // Rows are counted from the top; for a height of 100, y = 0 becomes window row 99.
  const double windowY = height - y - 1.0;
  // NDC depth -1 is the near plane; x = width / 2 gives 0.
  double ndc[3] = {x / width * 2.0 - 1.0, windowY / height * 2.0 - 1.0, -1.0};  // depth 0
  TransformPoint(ndc, inverse);
  world[0] = ndc[0];
  world[1] = ndc[1];
  world[2] = ndc[2];
  return true;
}

void PictureProjection(const PreviewState& state, int width, int height, Matrix4 out) {
  // A zero height falls back to the width as the aspect.
  const double aspect = height != 0 ? static_cast<double>(width) / height : width;
  const ViewBox& v = state.view;
  OrthoMatrix(v.left * aspect, v.right * aspect, v.bottom, v.top, v.nearZ, v.farZ, out);
}

void PictureModelView(const PreviewState& state, Matrix4 out) {
  IdentityMatrix(out);
  // The translation is leftmost, so the pan moves points after they are rotated.
  TranslateMatrix(out, state.pan[0], state.pan[1], state.pan[2]);
  RotateMatrix(out, state.rotation[0], 1, 0, 0);
  RotateMatrix(out, state.rotation[1], 0, 1, 0);
  RotateMatrix(out, state.rotation[2], 0, 0, 1);
}

void FitPreviewView(PreviewState& state, int width, int height) {
  // Empty extents leave the view box and the pan unchanged.
  if (state.extents.Empty()) return;
  double turn[16];
  RotationMatrix(state.rotation, turn);
  double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
  for (int corner = 0; corner < 8; ++corner) {
    double p[3];
    for (int a = 0; a < 3; ++a)
      p[a] = (corner >> a) & 1 ? state.extents.max[a] : state.extents.min[a];
    TransformPoint(p, turn);
    for (int a = 0; a < 2; ++a) {
      if (p[a] < lo[a]) lo[a] = p[a];
      if (p[a] > hi[a]) hi[a] = p[a];
    }
  }
  // Only x and y count; depth does not limit the fit.
  const double w = hi[0] - lo[0], h = hi[1] - lo[1];
  const double cx = lo[0] + w / 2.0, cy = lo[1] + h / 2.0;

  double identity[16], projection[16];
  IdentityMatrix(identity);
  PictureProjection(state, width, height, projection);
  double first[3], second[3];
  // With an identity model view these are world points of the view box itself, one pixel in from
  // each edge.
  if (!ScreenToWorld(1, 1, width, height, identity, projection, first) ||
      !ScreenToWorld(width - 1, height - 1, width, height, identity, projection, second))
    return;
  const double dx = second[0] - first[0];
  // The first pixel is nearer the top, so its world y is larger.
  const double dy = first[1] - second[1];
  // A flat side has no scale of its own: the other side decides, so that a
  // single straight line fills the picture. Only a single point keeps 1.0.
  const bool flatW = std::fabs(w) <= kFlatSide, flatH = std::fabs(h) <= kFlatSide;
  const double sx = flatW ? 1.0 : dx / w;
  const double sy = flatH ? 1.0 : dy / h;
  const double s = flatW && !flatH ? sy : flatH && !flatW ? sx : std::min(sx, sy);
  // Visible span 2 over extents 4 gives s = 0.5, so factor = 2.2 and the box grows until the
  // extents take about 1 / 1.1 of it.
  double factor = kFitMargin / s;
  // A zero or negative s gives an unusable factor, so only the margin is applied.
  if (!std::isfinite(factor) || factor <= 0.0) factor = kFitMargin;
  state.view.left *= factor;
  state.view.right *= factor;
  state.view.bottom *= factor;
  state.view.top *= factor;

  // Recomputed, so that the centre is read under the scaled box.
  PictureProjection(state, width, height, projection);
  double centre[3];
  if (!ScreenToWorld(width / 2, height / 2, width, height, identity, projection, centre)) return;
  // The pan puts the extents' centre under the viewport centre; pan[2] is kept.
  state.pan[0] = centre[0] - cx;
  state.pan[1] = centre[1] - cy;
}

}  // namespace corvelle::preview
