#pragma once
// Leaves out the line segments of one colour that can change no pixel: every
// pixel such a segment could light already shows that colour, lit by a
// segment drawn before it since the last other colour. A large program draws
// millions of segments about a pixel long over the same few hundred thousand
// pixels; the software rasteriser spends most of the picture's time setting
// up each of them.
//
// Which pixels a segment lights follows the line rule of OpenGL's software
// rasteriser (a line one pixel wide, no smoothing, no stipple): a pixel is lit
// when its centre lies in the parallelogram of the line widened by half a
// pixel across its major axis, its ends moved along the line to a pixel edge
// so that an end pixel is lit exactly when the line leaves the diamond
// inscribed in it. From that, two sets are sure whatever the rounding:
//  - a superset of the pixels a segment may light: along the major axis only
//    the columns from the one of its first end to the one of its last, and in
//    each only the pixels within half a pixel of the line through it;
//  - a subset of the pixels it lights for certain: those whose centre lies
//    inside the parallelogram by a margin (a column strictly between its
//    ends), and an end pixel when that end lies inside the pixel's diamond by
//    the margin and the other end in another column.
// The margin covers the rasteriser's float arithmetic and its snapping to a
// 256th of a pixel; a vertex whose rounding could reach it, or that lies
// outside the picture (the segment would be clipped), thins nothing.
#include <cstdint>
#include <vector>

#include "preview/repeated_segments.h"

namespace corvelle::preview {

class CoveredPixels {
 public:
  // A picture of width x height pixels drawn with these matrices (as OpenGL
  // keeps them, column by column). Starts with no pixel known.
  void Start(int width, int height, const double projection[16], const double modelView[16]);

  // Writes into `out` the strips of `in` (one colour, not stippled) without
  // the segments that can change no pixel; a strip that loses a segment goes
  // on as a new strip. Notes the pixels the kept segments light for certain.
  // In a view where depth moves no vertex, the vertices go out at depth 0.
  void Thin(const LineStrips& in, LineStrips& out);

  // Another colour was drawn: no pixel is known any more.
  void Forget();

  // True in a view where depth moves no vertex in the picture (seen from
  // above): a path that goes over its lines again a level deeper repeats
  // them there to the bit once they are flattened.
  bool Flattens() const { return flatten_; }
  // Puts at depth 0 the vertices Thin would put there: those of a view
  // that Flattens() whose rounding is sure. Thin then keeps them there.
  void Flatten(LineStrips& strips) const;

  // Segments left out since Start.
  std::size_t Dropped() const { return dropped_; }

 private:
  struct Window {
    double x = 0.0, y = 0.0;
    bool sure = false;  // its rounding stays within the margin, inside the picture
  };
  Window ToWindow(const float* v) const;
  // False when the segment may light a pixel not known to show the colour.
  bool AllKnown(const Window& a, const Window& b) const;
  // The same for the segment drawn along the x (else the y) axis.
  bool BandKnown(const Window& a, const Window& b, bool xMajor) const;
  void NoteLit(const Window& a, const Window& b);
  bool Known(long column, long row) const;
  void Note(long column, long row);

  int width_ = 0, height_ = 0;
  double toClip_[16] = {};
  double magnitude_[16] = {};  // |projection| * |model view|: bounds the partial sums
  bool usable_ = false;        // an orthographic picture
  bool flatten_ = false;       // depth moves no vertex in the picture
  // A byte a pixel, so that the pixels around the path stay in the nearer
  // caches; the stamps wrap (and are all cleared) every 255 colours.
  std::vector<std::uint8_t> stamp_;
  std::uint8_t colour_ = 1;  // stamp_ entries equal to it are known
  std::size_t dropped_ = 0;
};

}  // namespace corvelle::preview
