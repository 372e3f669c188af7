#pragma once
// The preview's view arithmetic: matrices as OpenGL keeps them (16 doubles,
// column by column), the fit of the path into the picture and the window to
// world conversion. Pure arithmetic, so the fit is the same whether or not a
// drawing surface exists.
#include <cmath>
#include <cstdint>
#include <limits>

#include "preview/preview_path.h"

namespace corvelle::preview {

using Matrix4 = double[16];

// The whole number at or below `a`, without a call into the maths library:
// it runs for every point and segment drawn. A point far outside the view
// (a huge coordinate, or none at all) must not make the conversion
// undefined: beyond what 64 bits hold the answer stops at their ends, and
// nan reads as the lowest.
inline std::int64_t WholeBelow(double a) {
  constexpr double kExactBelow = 4611686018427387904.0;  // 2^62
  constexpr double kEnd = 9223372036854775808.0;         // 2^63
  if (std::fabs(a) < kExactBelow) {
    const auto whole = static_cast<std::int64_t>(a);  // toward zero
    return whole - (static_cast<double>(whole) > a ? 1 : 0);
  }
  if (a >= kEnd) return std::numeric_limits<std::int64_t>::max();
  if (!(a >= -kEnd)) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(a);  // from 2^62 on a double is whole
}

// Two pixels' column and row as one number to compare, wrapping where the
// numbers are far outside any picture rather than overflowing.
inline std::int64_t PixelKey(std::int64_t column, std::int64_t row) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(row) << 32) +
                                   static_cast<std::uint64_t>(column));
}

void IdentityMatrix(Matrix4 m);
// out := a * b (b is applied to a point first). `out` may be a or b.
void MultiplyMatrix(const Matrix4 a, const Matrix4 b, Matrix4 out);
// The orthographic projection of the box.
void OrthoMatrix(double left, double right, double bottom, double top, double nearZ, double farZ,
                 Matrix4 out);
// m := m * (rotation by `degrees` about the axis (x, y, z)).
void RotateMatrix(Matrix4 m, double degrees, double x, double y, double z);
// m := m * (translation by (x, y, z)).
void TranslateMatrix(Matrix4 m, double x, double y, double z);
// The model view of the path without the pan: about X, then Y, then Z.
void RotationMatrix(const double rotation[3], Matrix4 out);

// point := m * point (with the division by w; unchanged when w is 0).
void TransformPoint(double point[3], const Matrix4 m);

// The world point at depth 0 under the window position (x, y), y counted from
// the top of the viewport of width x height. False when the matrices cannot
// be inverted.
bool ScreenToWorld(double x, double y, int width, int height, const Matrix4 modelView,
                   const Matrix4 projection, double world[3]);

// The projection of the picture for the state's view box.
void PictureProjection(const PreviewState& state, int width, int height, Matrix4 out);

// Scales the view box and sets the pan so that the extents, turned by the
// view rotation, fill the picture with a 10 % margin, centred. Empty extents
// keep the default view and a zero pan.
void FitPreviewView(PreviewState& state, int width, int height);

// The model view of the picture: the pan, then the rotation.
void PictureModelView(const PreviewState& state, Matrix4 out);

}  // namespace corvelle::preview
