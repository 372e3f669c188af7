#include "preview/offscreen_render.h"

#include <cmath>
#include <cstring>

#include "preview/bmp_file.h"
#include "preview/covered_pixels.h"
#include "preview/gl_calls.h"
#include "preview/picture_notice.h"
#include "preview/preview_view.h"
#include "preview/render_thread.h"
#include "preview/repeated_segments.h"
#include "preview/same_pixel.h"

namespace corvelle::preview {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Axis letters, 8 x 9 bits, bottom row first (as glBitmap reads them).
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 9;
constexpr std::uint8_t kGlyphX[kGlyphHeight] = {0x82, 0x44, 0x28, 0x10, 0x10,
                                                0x28, 0x44, 0x82, 0x00};
constexpr std::uint8_t kGlyphY[kGlyphHeight] = {0x10, 0x10, 0x10, 0x10, 0x10,
                                                0x28, 0x44, 0x82, 0x00};
constexpr std::uint8_t kGlyphZ[kGlyphHeight] = {0xFE, 0x80, 0x40, 0x20, 0x10,
                                                0x08, 0x04, 0xFE, 0x00};

// Vertices per draw call: the path goes to GL in batches of one style.
constexpr std::size_t kBatchVertices = 65536;
// Points drawn between two questions whether the picture is still wanted.
constexpr std::size_t kPointsPerStopCheck = 65536;
// Points read from the path in one go.
constexpr std::size_t kPointsPerRun = 256;
constexpr GLushort kRapidStipple = 0xAAAA;
constexpr GLint kRapidStippleFactor = 2;

// Axis lines are 0.3 of the view's width; label and cone positions along it.
constexpr double kAxisShare = 0.3;
constexpr double kLabelAt = 1.05;
constexpr double kConeBaseAt = 0.9;
constexpr double kConeRadius = 0.02;
constexpr int kConeSlices = 20;

class PictureDrawer {
 public:
  PictureDrawer(const GlCalls& gl, PreviewState& state, int width, int height)
      : gl_(gl), s_(state), width_(width), height_(height) {}

  void Draw(std::vector<std::uint8_t>& pixels) {
    ResetState();
    const float* bg = s_.backgroundRgb;
    gl_.glClearColor(bg[0], bg[1], bg[2], 0.0f);
    gl_.glClear(GL_COLOR_BUFFER_BIT);
    gl_.glFlush();
    gl_.glViewport(0, 0, width_, height_);
    FitPreviewView(s_, width_, height_);
    double projection[16], modelView[16];
    PictureProjection(s_, width_, height_, projection);
    PictureModelView(s_, modelView);
    gl_.glMatrixMode(GL_PROJECTION);
    gl_.glLoadMatrixd(projection);
    gl_.glMatrixMode(GL_MODELVIEW);
    gl_.glLoadMatrixd(modelView);
    MultiplyMatrix(projection, modelView, toScreen_);
    parallel_ =
        toScreen_[3] == 0.0 && toScreen_[7] == 0.0 && toScreen_[11] == 0.0 && toScreen_[15] == 1.0;
    // Segments are left out by the line rule of Mesa's llvmpipe rasteriser,
    // and only under it.
    const auto* renderer = reinterpret_cast<const char*>(gl_.glGetString(GL_RENDERER));
    thin_ = s_.thinDrawing && renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
    covered_.Start(width_, height_, projection, modelView);
    gl_.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glLineWidth(1.0f);

    DrawAxes();
    gl_.glLineStipple(kRapidStippleFactor, kRapidStipple);
    DrawPath();
    s_.segmentsLeftOut = covered_.Dropped();
    gl_.glFinish();
    if (s_.stopped) return;

    pixels.assign(static_cast<std::size_t>(BmpStride(width_) * height_), 0);
    gl_.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_.glReadPixels(0, 0, width_, height_, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
  }

 private:
  // The context outlives the picture: what an earlier picture left switched
  // on is switched off, so that every picture starts as on a new context.
  void ResetState() {
    gl_.glDisable(GL_LINE_STIPPLE);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glDisableClientState(GL_VERTEX_ARRAY);
    gl_.glLineWidth(1.0f);
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }

  // The axis that points at the viewer in the four standard views gets no
  // label and no cone: it would only be a dot.
  int HiddenAxis() const {
    const double* r = s_.rotation;
    const auto is = [&](double a, double b, double c) {
      return r[0] == a && r[1] == b && r[2] == c;
    };
    if (is(0, 0, 0)) return 2;
    if (is(-90, 0, 0) || is(90, 90, 0)) return 1;
    if (is(0, -90, 0)) return 0;
    return -1;
  }

  void DrawAxes() {
    const double p = kAxisShare * (s_.view.right - s_.view.left);
    const double colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 1, 0.8}};
    const std::uint8_t* glyphs[3] = {kGlyphX, kGlyphY, kGlyphZ};
    const int hidden = HiddenAxis();
    gl_.glDisable(GL_LINE_STIPPLE);
    gl_.glLineWidth(2.0f);
    gl_.glBegin(GL_LINES);
    for (int a = 0; a < 3; ++a) {
      gl_.glColor3d(colours[a][0], colours[a][1], colours[a][2]);
      double end[3] = {0, 0, 0};
      end[a] = p;
      gl_.glVertex3d(0, 0, 0);
      gl_.glVertex3d(end[0], end[1], end[2]);
    }
    gl_.glEnd();
    gl_.glLineWidth(1.0f);
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.glShadeModel(GL_SMOOTH);
    for (int a = 0; a < 3; ++a) {
      if (a == hidden) continue;
      gl_.glColor3d(colours[a][0], colours[a][1], colours[a][2]);
      double at[3] = {0, 0, 0};
      at[a] = kLabelAt * p;
      gl_.glRasterPos3d(at[0], at[1], at[2]);
      gl_.glBitmap(kGlyphWidth, kGlyphHeight, 0, 0, kGlyphWidth + 1, 0, glyphs[a]);
      DrawCone(a, p);
    }
  }

  // A cone on axis `a` from 0.9 p to p, pointing outward.
  void DrawCone(int a, double p) {
    const int u = (a + 1) % 3, v = (a + 2) % 3;
    const double radius = kConeRadius * p;
    gl_.glBegin(GL_TRIANGLE_FAN);
    double tip[3] = {0, 0, 0};
    tip[a] = p;
    gl_.glVertex3d(tip[0], tip[1], tip[2]);
    for (int k = 0; k <= kConeSlices; ++k) {
      const double angle = 2.0 * kPi * k / kConeSlices;
      double rim[3] = {0, 0, 0};
      rim[a] = kConeBaseAt * p;
      rim[u] = radius * std::cos(angle);
      rim[v] = radius * std::sin(angle);
      gl_.glVertex3d(rim[0], rim[1], rim[2]);
    }
    gl_.glEnd();
  }

  // Consecutive feed segments go to GL as one line strip; every rapid
  // segment is a strip of its own, so that its stipple starts afresh.
  void DrawPath() {
    gl_.glEnableClientState(GL_VERTEX_ARRAY);
    auto reader = PreviewPath::Reader::Positions(s_.points);
    // The points come in runs, read in one go: the path may hold tens of
    // millions of them.
    std::vector<PathPosition> run(kPointsPerRun);
    PathPosition prev;
    std::size_t index = 0;  // of the point after prev
    bool stopped = false;
    for (std::size_t n; !stopped && (n = reader.Read(run.data(), run.size())) != 0;)
      for (std::size_t i = 0; i < n && !stopped; ++i, ++index) {
        if (index != 0) stopped = !Step(prev, run[i], index);
        prev = run[i];
      }
    Flush();
    gl_.glDisableClientState(GL_VERTEX_ARRAY);
  }

  // The segment from `prev` to `b`, point `index` of the path. False when
  // the picture is no longer wanted.
  bool Step(const PathPosition& prev, const PathPosition& b, std::size_t index) {
    if (index % kPointsPerStopCheck == 0 && s_.stopRequested && s_.stopRequested()) {
      s_.stopped = true;
      return false;
    }
    if (b.flags & PointFlags::NoLine) {
      joined_ = false;
      return true;
    }
    const bool rapid = (b.flags & PointFlags::Rapid) != 0;
    if (rapid != rapidBatch_ && !batch_.counts.empty()) {
      Flush();
      joined_ = false;
    }
    rapidBatch_ = rapid;
    if (!joined_) {
      batch_.firsts.push_back(static_cast<GLint>(batch_.vertices.size() / 3));
      batch_.counts.push_back(0);
      AddVertex(prev);
    }
    // A feed point in the pixel where the strip's last vertex was put
    // moves that vertex instead of adding one: a large program has
    // millions of such steps, and the picture stays within that pixel.
    const ScreenAt at = ScreenOf(b);
    const bool samePixel = lastPixel_.Next(at.column, at.row);
    if (joined_ && samePixel && batch_.counts.back() > 1)
      MoveLastVertex(b);
    else
      AddVertex(b);
    joined_ = !rapid;
    if (batch_.vertices.size() >= kBatchVertices * 3) {
      Flush();
      joined_ = false;
    }
    return true;
  }

  // Where the point falls in the picture, in pixels, before rounding down.
  struct ScreenAt {
    double column, row;
  };
  ScreenAt ScreenOf(const PathPosition& p) const {
    double at[3] = {p.x, p.y, p.z};
    if (!ParallelAt(at)) TransformPoint(at, toScreen_);
    return {(at[0] + 1.0) * 0.5 * width_, (at[1] + 1.0) * 0.5 * height_};
  }

  // TransformPoint's x and y, to the bit, for a picture without perspective:
  // w is then exactly 1 and dividing by it changes nothing. False (at
  // untouched) where that does not hold. This runs for every point of the
  // path.
  bool ParallelAt(double at[3]) const {
    if (!parallel_) return false;
    const double* m = toScreen_;
    const double x = at[0], y = at[1], z = at[2];
    const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
    // A point at infinity gives w nan there, and nan here too.
    if (!std::isfinite(cx) || !std::isfinite(cy)) return false;
    at[0] = cx;
    at[1] = cy;
    return true;
  }

  void MoveLastVertex(const PathPosition& p) {
    float* last = &batch_.vertices[batch_.vertices.size() - 3];
    last[0] = static_cast<float>(p.x);
    last[1] = static_cast<float>(p.y);
    last[2] = static_cast<float>(p.z);
  }

  void AddVertex(const PathPosition& p) {
    batch_.vertices.push_back(static_cast<float>(p.x));
    batch_.vertices.push_back(static_cast<float>(p.y));
    batch_.vertices.push_back(static_cast<float>(p.z));
    ++batch_.counts.back();
  }

  void Flush() {
    if (batch_.counts.empty()) return;
    // A batch of the other style drawn since may cover what was drawn
    // before it. Rapid strips are stippled: only a whole strip drawn before
    // is dropped.
    if (flushed_ && rapidBatch_ != flushedRapid_) repeats_.Forget();
    flushed_ = true;
    flushedRapid_ = rapidBatch_;
    const LineStrips* drawn = &batch_;
    if (rapidBatch_) {
      // Stippled and another colour: they thin nothing, and the pixels they
      // cover no longer show the feed colour.
      covered_.Forget();
      drawn = Unrepeated(batch_);
    } else if (thin_) {
      // Repeats are left out first: they cost a probe each, a thinned
      // segment several. Seen from above the passes of a program repeat to
      // the bit once flattened, so the batch is flattened before.
      covered_.Flatten(batch_);
      covered_.Thin(*Unrepeated(batch_), thinned_);
      drawn = &thinned_;
    } else {
      drawn = Unrepeated(batch_);
    }
    const Rgb& c = rapidBatch_ ? s_.rapidRgb : s_.pathRgb;
    gl_.glColor3d(c.r, c.g, c.b);
    if (rapidBatch_)
      gl_.glEnable(GL_LINE_STIPPLE);
    else
      gl_.glDisable(GL_LINE_STIPPLE);
    gl_.glVertexPointer(3, GL_FLOAT, 0, drawn->vertices.data());
    gl_.glMultiDrawArrays(GL_LINE_STRIP, drawn->firsts.data(), drawn->counts.data(),
                          static_cast<GLsizei>(drawn->counts.size()));
    gl_.glDisable(GL_LINE_STIPPLE);
    batch_.Clear();
  }

  // The strips without the segments drawn before in this style: `in`
  // itself when it is not searched.
  const LineStrips* Unrepeated(const LineStrips& in) {
    return repeats_.Filter(in, rapidBatch_, unrepeated_) ? &unrepeated_ : &in;
  }

  const GlCalls& gl_;
  PreviewState& s_;
  const int width_;
  const int height_;
  LineStrips batch_;       // as the path gives it
  LineStrips thinned_;     // without the segments that can change no pixel
  LineStrips unrepeated_;  // without the segments drawn before
  RepeatedSegments repeats_;
  CoveredPixels covered_;
  bool thin_ = false;
  bool rapidBatch_ = false;
  bool flushed_ = false;       // a batch went to GL
  bool flushedRapid_ = false;  // the style of the last one
  double toScreen_[16] = {};
  bool parallel_ = false;  // toScreen_ has no perspective
  SamePixel lastPixel_;    // of the strip's last vertex
  bool joined_ = false;    // the last vertex added ends a feed segment
};

}  // namespace

bool DrawPreviewPicture(PreviewState& state, int width, int height,
                        std::vector<std::uint8_t>& pixels) {
  return DrawOnRenderThread(width, height, [&](const GlCalls& gl) {
    PictureDrawer(gl, state, width, height).Draw(pixels);
  });
}

int RenderPathToBmp(PreviewState& state, int width, int height, const std::string& name) {
  std::vector<std::uint8_t> pixels;
  if (!DrawPreviewPicture(state, width, height, pixels) || state.stopped) return kBmpNotWritten;
  // A path cut short says so in the picture itself: the caller may show the
  // picture without asking the library why.
  const std::string& notice = state.workMessage.empty() ? state.notDrawnMessage : state.workMessage;
  if (!notice.empty())
    StampPictureNotice(pixels, width, height, notice, state.background, state.rapidColour);
  BmpInfoHeader info;
  info.width = width;
  info.height = height;
  return WriteBmpFile(info, pixels.data(), name);
}

}  // namespace corvelle::preview
