// The backplot's frames: legacy OpenGL and GLU on the view's context.
//
// The path is drawn from the arrays the frame plan filled after the build:
// one line strip per run of segments that share their stipple, with the
// colour of each segment on its end point and flat shading, so that a frame
// costs a few calls however long the program is. Symbols follow in path order.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <malloc.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <new>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"

namespace corvelle::backplot {

namespace {

constexpr int kFontFirstChar = 32;
constexpr int kFontListCount = 96;
constexpr GLushort kRapidStipple = 0xAAAA;
constexpr GLint kRapidStippleFactor = 2;

// Cycle marker pictures: rows bottom to top, 4 bytes a row, leftmost pixel
// in the high bit.
constexpr GLubyte kSmallMarker[10 * 4] = {
    0x0C, 0,    0, 0, 0x0C, 0, 0, 0, 0x0C, 0, 0, 0, 0x0C, 0, 0, 0, 0xFF, 0xF0, 0, 0,
    0xFF, 0xF0, 0, 0, 0x0C, 0, 0, 0, 0x0C, 0, 0, 0, 0x0C, 0, 0, 0, 0x0C, 0,    0, 0};
constexpr GLubyte kPeckMarker[18 * 4] = {
    0,    0,    0, 0, 0,    0,    0, 0, 0x03, 0xF0, 0, 0, 0x04, 0x08, 0, 0, 0x08, 0x04, 0, 0,
    0x10, 0x02, 0, 0, 0x20, 0x01, 0, 0, 0x20, 0x01, 0, 0, 0x20, 0x01, 0, 0, 0x20, 0x01, 0, 0,
    0x20, 0x01, 0, 0, 0x20, 0x01, 0, 0, 0x10, 0x02, 0, 0, 0x08, 0x04, 0, 0, 0x04, 0x08, 0, 0,
    0x03, 0xF0, 0, 0, 0,    0,    0, 0, 0,    0,    0, 0};
constexpr GLubyte kTapMarker[18 * 4] = {
    0x00, 0x70, 0,    0,    0x00, 0x0C, 0,    0,    0x00, 0x02, 0,    0,    0x00, 0x01, 0,
    0,    0x00, 0x00, 0x80, 0,    0x00, 0x00, 0x80, 0,    0x00, 0x00, 0x40, 0,    0x00, 0x00,
    0x40, 0,    0x00, 0x00, 0x40, 0,    0x80, 0x00, 0x40, 0,    0x80, 0x00, 0x40, 0,    0x80,
    0x00, 0x40, 0,    0x40, 0x00, 0x80, 0,    0x40, 0x00, 0x80, 0,    0x20, 0x01, 0,    0,
    0x10, 0x02, 0,    0,    0x0C, 0x0C, 0,    0,    0x03, 0xF0, 0,    0};

void DrawCycleMarker(std::uint32_t flags) {
  const int cycle =
      static_cast<int>((flags & PathFlagBits::CycleNumberMask) >> PathFlagBits::CycleNumberShift);
  if (cycle == CycleG73 || cycle == CycleG83)
    glBitmap(18, 18, 8.5f, 8.5f, 0, 0, kPeckMarker);
  else if (cycle == CycleG74 || cycle == CycleG84)
    glBitmap(18, 18, 8.5f, 8.5f, 0, 0, kTapMarker);
  else
    glBitmap(10, 10, 4.5f, 4.5f, 0, 0, kSmallMarker);
}

void SetColour(const Rgba& c) { glColor3ub(c.R, c.G, c.B); }

// Vertices and colours of the points drawn into a pair of GL buffers.
void Upload(QOpenGLFunctions* f, const unsigned* buffers, const std::vector<float>& vertices,
            const std::vector<Rgba>& colours) {
  f->glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  f->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                  vertices.data(), GL_STATIC_DRAW);
  f->glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
  f->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colours.size() * sizeof(Rgba)),
                  colours.data(), GL_STATIC_DRAW);
}

// A cone of GLU along +Z from the current origin.
void DrawCone(double baseRadius, double height) {
  GLUquadric* q = gluNewQuadric();
  gluQuadricDrawStyle(q, GLU_FILL);
  gluQuadricNormals(q, GLU_SMOOTH);
  gluCylinder(q, baseRadius, 0.0, height, 20, 2);
  gluDeleteQuadric(q);
}

enum class AxisView { XY, YEndOn, XEndOn, General };

AxisView AxisViewFor(double rx, double ry, double rz) {
  if (rx == 0 && ry == 0 && rz == 0) return AxisView::XY;
  if ((rx == -90 && ry == 0 && rz == 0) || (rx == 90 && ry == 90 && rz == 0))
    return AxisView::YEndOn;
  if (rx == 0 && ry == -90 && rz == 0) return AxisView::XEndOn;
  return AxisView::General;
}

}  // namespace

void TBPlot::InitializeGL() {
  // Font lists: each character's glyph from a small semibold font, turned
  // into a bitmap list, rows bottom to top.
  fontListBase_ = glGenLists(kFontListCount);
  QFont font(QStringLiteral("Sans Serif"));
  font.setPixelSize(8);
  font.setWeight(QFont::DemiBold);
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font);
  const int h = metrics.height();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int i = 0; i < kFontListCount; ++i) {
    const QChar ch(kFontFirstChar + i);
    const int advance = metrics.horizontalAdvance(ch);
    const int w = std::max(1, advance);
    QImage glyph(w, h, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    {
      QPainter p(&glyph);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(0, metrics.ascent(), QString(ch));
    }
    const int rowBytes = (w + 7) / 8;
    std::vector<GLubyte> bits(static_cast<std::size_t>(rowBytes * h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (qAlpha(glyph.pixel(x, h - 1 - y)) > 127)
          bits[static_cast<std::size_t>(y * rowBytes + x / 8)] |=
              static_cast<GLubyte>(0x80 >> (x % 8));
    glNewList(fontListBase_ + static_cast<GLuint>(i), GL_COMPILE);
    glBitmap(w, h, 0, static_cast<GLfloat>(metrics.descent()), static_cast<GLfloat>(advance), 0,
             bits.data());
    glEndList();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glFlush();
}

void TBPlot::DeleteGL() {
  if (Panel1 == nullptr || fontListBase_ == 0) return;
  Panel1->makeCurrent();
  glDeleteLists(fontListBase_, kFontListCount);
  fontListBase_ = 0;
  QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
  if (buffers_[0] != 0) f->glDeleteBuffers(2, buffers_);
  buffers_[0] = buffers_[1] = 0;
  // The replay's chunks go with their buffers.
  replayChunks_.Drop();
  replayFrame_.DeleteGL();
  const std::vector<unsigned> chunkBuffers = replayChunks_.TakeUnused();
  if (!chunkBuffers.empty())
    f->glDeleteBuffers(static_cast<GLsizei>(chunkBuffers.size()), chunkBuffers.data());
  Panel1->doneCurrent();
}

void TBPlot::ResizeGL(int w, int h) {
  view_.ClientW = w;
  view_.ClientH = h;
  // The view's paint follows at once (within its resize).
  resizePaint_ = true;
  if (!view_.GLReady) {
    view_.GLReady = true;
    ShowAll(/*firstView=*/true);
  }
}

void TBPlot::ReportGLErrors(const char* where) {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (!view_.GLReady || !view_.DebugGL) continue;
    pendingGLErrors_ << QString::fromLatin1(reinterpret_cast<const char*>(gluErrorString(e))) +
                            QStringLiteral(",loc=%1 call code=%2")
                                .arg(QLatin1String(where))
                                .arg(view_.RenderCallCode);
  }
}

void TBPlot::DrawText(const char* text) {
  if (fontListBase_ == 0) return;
  glPushAttrib(GL_LIST_BIT);
  glListBase(fontListBase_ - kFontFirstChar);
  std::string clipped(text);
  if (clipped.size() > 255) clipped.resize(255);
  for (char& c : clipped)
    if (static_cast<unsigned char>(c) < kFontFirstChar || static_cast<unsigned char>(c) > 127)
      c = ' ';
  glCallLists(static_cast<GLsizei>(clipped.size()), GL_UNSIGNED_BYTE, clipped.data());
  glPopAttrib();
}

void TBPlot::DrawAxisSymbol() {
  const AxisView view = AxisViewFor(view_.RotX, view_.RotY, view_.RotZ);
  const GLboolean stipple = glIsEnabled(GL_LINE_STIPPLE);
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(2);
  view_.AxisLength = (view_.ViewRight - view_.ViewLeft) * 0.3;
  const double L = view_.AxisLength;
  const GLfloat colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 1, 0.8f}};
  glBegin(GL_LINES);
  for (int a = 0; a < 3; ++a) {
    glColor3fv(colours[a]);
    glVertex3d(0, 0, 0);
    glVertex3d(a == 0 ? L : 0, a == 1 ? L : 0, a == 2 ? L : 0);
  }
  glEnd();
  glLineWidth(1);
  // The end-on axis has neither a label nor an arrowhead.
  const bool shown[3] = {view != AxisView::XEndOn, view != AxisView::YEndOn, view != AxisView::XY};
  const char* labels[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    if (!shown[a]) continue;
    glColor3fv(colours[a]);
    glRasterPos3d(a == 0 ? 1.05 * L : 0, a == 1 ? 1.05 * L : 0, a == 2 ? 1.05 * L : 0);
    DrawText(labels[a]);
  }
  for (int a = 0; a < 3; ++a) {
    if (!shown[a]) continue;
    glColor3fv(colours[a]);
    glPushMatrix();
    if (a == 0) {
      glTranslated(0.9 * L, 0, 0);
      glRotated(90, 0, 1, 0);
    } else if (a == 1) {
      glTranslated(0, 0.9 * L, 0);
      glRotated(-90, 1, 0, 0);
    } else {
      glTranslated(0, 0, 0.9 * L);
    }
    DrawCone(0.02 * L, 0.1 * L);
    glPopMatrix();
  }
  if (stipple) glEnable(GL_LINE_STIPPLE);
}

void TBPlot::DrawToolSymbol(double x, double y, double z) {
  if (view_.EDMMode) return;
  const GLboolean stipple = glIsEnabled(GL_LINE_STIPPLE);
  glDisable(GL_LINE_STIPPLE);
  glColor3fv(view_.HighlightColour);
  glPushMatrix();
  glTranslated(x, y, z);
  GLUquadric* q = gluNewQuadric();
  gluQuadricDrawStyle(q, GLU_FILL);
  gluSphere(q, (view_.ViewRight - view_.ViewLeft) * 0.006, 10, 10);
  gluDeleteQuadric(q);
  glPopMatrix();
  if (stipple) glEnable(GL_LINE_STIPPLE);
}

void TBPlot::DrawReturnSymbol(double x, double y, double z) {
  if (view_.RotX == 0 && view_.RotY == 0 && view_.RotZ == 0) return;
  const double L = (view_.ViewRight - view_.ViewLeft) * 0.1;
  const GLboolean stipple = glIsEnabled(GL_LINE_STIPPLE);
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(2);
  glBegin(GL_LINES);
  glColor3f(1, 1, 0);
  glVertex3d(x, y, z);
  glColor3f(0, 0, 1);
  glVertex3d(x, y, z + L);
  glEnd();
  glLineWidth(1);
  glColor3f(1, 0, 0);
  glPushMatrix();
  glTranslated(x, y, z + 0.9 * L);
  DrawCone(0.07 * L, 0.2 * L);
  glPopMatrix();
  if (stipple) glEnable(GL_LINE_STIPPLE);
}

void TBPlot::DrawEmphasisLine(const CoordVal& a, const CoordVal& b) {
  const GLboolean stipple = glIsEnabled(GL_LINE_STIPPLE);
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(2);
  glBegin(GL_LINES);
  glColor3f(1, 1, 0);
  glVertex3d(a.X, a.Y, a.Z);
  glColor3f(0, 0, 1);
  glVertex3d(b.X, b.Y, b.Z);
  glEnd();
  glLineWidth(1);
  if (stipple) glEnable(GL_LINE_STIPPLE);
}

namespace {

// Points the array calls read from a pair of GL buffers.
void BindArrays(const unsigned* buffers) {
  QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
  f->glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  f->glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
}

}  // namespace

void TBPlot::DrawReplayTail(int from, int lastEnd) {
  const CoordVal& a = path_.Data().Path[static_cast<std::size_t>(from)];
  const CoordVal& b = path_.Data().Path[static_cast<std::size_t>(lastEnd)];
  glDisableClientState(GL_COLOR_ARRAY);
  glBegin(GL_LINES);
  SetColour(plan_.ColourAt(lastEnd));
  glVertex3d(a.X, a.Y, a.Z);
  glVertex3d(b.X, b.Y, b.Z);
  glEnd();
  glEnableClientState(GL_COLOR_ARRAY);
}

int TBPlot::DrawRuns(const std::vector<std::uint32_t>& indices,
                     const std::vector<FramePlan::Run>& runs, const unsigned* buffers, int lastEnd,
                     bool hideRapids) {
  BindArrays(buffers);
  // Consecutive runs of one stipple go to GL in one call, drawn in path
  // order as one call a run draws them: a program of many tool changes has
  // as many runs, and GL checks its state once a call.
  const auto multiDraw = reinterpret_cast<PFNGLMULTIDRAWARRAYSPROC>(
      QOpenGLContext::currentContext()->getProcAddress("glMultiDrawArrays"));
  std::vector<GLint> firsts;
  std::vector<GLsizei> counts;
  auto stipple = [](bool rapid) {
    if (rapid)
      glEnable(GL_LINE_STIPPLE);
    else
      glDisable(GL_LINE_STIPPLE);
  };
  bool batchRapid = false;
  auto flush = [&] {
    if (firsts.empty()) return;
    stipple(batchRapid);
    if (multiDraw != nullptr) {
      multiDraw(GL_LINE_STRIP, firsts.data(), counts.data(), static_cast<GLsizei>(firsts.size()));
    } else {
      for (std::size_t i = 0; i < firsts.size(); ++i)
        glDrawArrays(GL_LINE_STRIP, firsts[i], counts[i]);
    }
    firsts.clear();
    counts.clear();
  };
  int segments = 0;
  for (const FramePlan::Run& run : runs) {
    if (static_cast<int>(indices[static_cast<std::size_t>(run.First)]) >= lastEnd) break;
    // Rapids hidden: a stipple of nothing, so nothing is drawn at all.
    if (run.Rapid && hideRapids) continue;
    if (run.Rapid != batchRapid) flush();
    batchRapid = run.Rapid;
    const auto begin = indices.begin() + run.First;
    const auto cut =
        std::upper_bound(begin, begin + run.Count, static_cast<std::uint32_t>(lastEnd));
    const int count = static_cast<int>(cut - begin);
    if (count >= 2) {
      firsts.push_back(run.First);
      counts.push_back(count);
      segments += count - 1;
    }
    const int reached = static_cast<int>(*(cut - 1));
    if (count < run.Count && reached < lastEnd) {
      // The limit falls between two points kept: the rest up to it.
      flush();
      stipple(run.Rapid);
      DrawReplayTail(reached, lastEnd);
      ++segments;
    }
  }
  flush();
  return segments;
}

void TBPlot::UploadReplayChunks() {
  QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
  const std::vector<unsigned> unused = replayChunks_.TakeUnused();
  if (!unused.empty()) f->glDeleteBuffers(static_cast<GLsizei>(unused.size()), unused.data());
  for (ReplayChunks::Chunk& chunk : replayChunks_.Chunks()) {
    if (chunk.Uploaded) continue;
    chunk.Uploaded = true;
    LodChunk& points = chunk.Points;
    if (!points.Runs.empty()) {
      f->glGenBuffers(2, chunk.Buffers);
      Upload(f, chunk.Buffers, points.Vertices, points.Colours);
    }
    std::vector<float>().swap(points.Vertices);
    std::vector<Rgba>().swap(points.Colours);
    points.Indices.shrink_to_fit();
  }
}

bool TBPlot::DrawReplayChunk(std::size_t i, int lastEnd, bool hideRapids, int& segments) {
  const ReplayChunks::Chunk& chunk = replayChunks_.Chunks()[i];
  const LodChunk& points = chunk.Points;
  if (!points.Runs.empty())
    segments += DrawRuns(points.Indices, points.Runs, chunk.Buffers, lastEnd, hideRapids);
  if (points.Open && points.OpenKept < lastEnd && lastEnd < points.Reached) {
    // The limit falls in the run the next chunk goes on with, before the
    // next point it keeps: the rest up to it, and nothing after.
    if (!(points.OpenRapid && hideRapids)) {
      if (points.OpenRapid)
        glEnable(GL_LINE_STIPPLE);
      else
        glDisable(GL_LINE_STIPPLE);
      DrawReplayTail(points.OpenKept, lastEnd);
      ++segments;
    }
    return false;
  }
  return true;
}

int TBPlot::DrawReplayChunks(int lastEnd, bool hideRapids) {
  const std::vector<ReplayChunks::Chunk>& chunks = replayChunks_.Chunks();
  // The chunks this frame draws: every one before the last of them whole.
  std::size_t drawn = 0;
  while (drawn < chunks.size() && chunks[drawn].Points.From < lastEnd) {
    const LodChunk& points = chunks[drawn++].Points;
    if (points.Open && points.OpenKept < lastEnd && lastEnd < points.Reached) break;
  }
  const std::size_t whole = drawn == 0 ? 0 : drawn - 1;
  ReplayFrameCache::Key key;
  key.View = lastView_;
  for (int c = 0; c < 3; ++c) key.Background[c] = view_.BackgroundColour[c];
  glGetIntegerv(GL_VIEWPORT, key.Viewport.data());
  key.HideAxis = butHideAxis->isChecked();
  key.HideRapids = hideRapids;
  key.Chunks = replayChunks_.Generation();
  // The picture kept of the chunks drawn whole stands for them; a frame
  // that draws fewer of them whole (a step back) draws them all again.
  int segments = 0;
  const std::size_t first = replayFrame_.DrawBest(key, whole, segments);
  replayChunksDrawn_ = drawn - std::min(first, drawn);
  for (std::size_t i = first; i < drawn; ++i) {
    if (i == whole && whole > first) replayFrame_.Keep(key, whole, segments);
    if (!DrawReplayChunk(i, lastEnd, hideRapids, segments)) break;
  }
  return segments;
}

int TBPlot::DrawCoarse(int lastEnd, bool hideRapids) {
  BindArrays(buffers_ + 2);
  const std::vector<std::uint32_t>& idx = plan_.CoarseIndices();
  int segments = 0;
  for (const FramePlan::Run& run : plan_.CoarseRuns()) {
    if (run.Rapid && hideRapids) continue;
    if (run.Rapid)
      glEnable(GL_LINE_STIPPLE);
    else
      glDisable(GL_LINE_STIPPLE);
    // Lines in path order: those ending within the limit are drawn, and
    // the first one past it up to the limit.
    int lo = 0, hi = run.Count / 2;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (static_cast<int>(idx[static_cast<std::size_t>(run.First + 2 * mid + 1)]) <= lastEnd)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo > 0) glDrawArrays(GL_LINES, run.First, 2 * lo);
    segments += lo;
    if (lo < run.Count / 2) {
      const int from = static_cast<int>(idx[static_cast<std::size_t>(run.First + 2 * lo)]);
      if (from < lastEnd) {
        DrawReplayTail(from, lastEnd);
        ++segments;
      }
    }
  }
  return segments;
}

void TBPlot::DrawSymbols(const FramePlan& plan, int lastEnd, bool hideCycleSymbols, bool hideRPR) {
  for (const FramePlan::Symbol& s : plan.Symbols()) {
    if (s.End > lastEnd) break;
    const CoordVal& a = path_.Data().Path[static_cast<std::size_t>(s.End) - 1];
    const CoordVal& b = path_.Data().Path[static_cast<std::size_t>(s.End)];
    if ((s.Bits & SegmentSymbol::ReturnPoint) && !hideRPR) DrawReturnSymbol(b.X, b.Y, b.Z);
    if (s.Bits & (SegmentSymbol::ToolAxis | SegmentSymbol::Wire)) {
      glBegin(GL_LINES);
      SetColour(s.SegmentColour);
      glVertex3d(a.X, a.Y, a.Z);
      glColor3fv(view_.HighlightColour);
      const PathUvw ua = path_.Data().Path.UvwOf(a);
      if (s.Bits & SegmentSymbol::ToolAxis) {
        const double k = view_.AxisLength * 0.25;
        glVertex3d(a.X + ua.U * k, a.Y + ua.V * k, a.Z + ua.W * k);
      } else {
        const PathUvw ub = path_.Data().Path.UvwOf(b);
        glVertex3d(ua.U, ua.V, ua.W);
        glVertex3d(ua.U, ua.V, ua.W);
        glVertex3d(ub.U, ub.V, ub.W);
      }
      glEnd();
    }
    if (s.Bits & SegmentSymbol::CyclePoint) {
      SetColour(s.CurrentColour);
      glBegin(GL_POINTS);
      glVertex3d(b.X, b.Y, b.Z);
      glEnd();
      if (!hideCycleSymbols) {
        glRasterPos3d(b.X, b.Y, b.Z);
        DrawCycleMarker(b.Flags);
      }
    }
    if (s.Bits & SegmentSymbol::Emphasis) DrawEmphasisLine(a, b);
  }
}

FrameColourOptions TBPlot::PathColourOptions() const {
  FrameColourOptions o;
  o.Mode = ColorChangeItem();
  o.ColorBG = settings_.ColorBG;
  o.ColorFeed = settings_.ColorFeed;
  o.ColorRapid = settings_.ColorRapid;
  o.ColorHighlight = settings_.ColorHighlight;
  for (int a = 0; a < 3; ++a) {
    o.BoxMin[a] = view_.BoxMin[a];
    o.BoxMax[a] = view_.BoxMax[a];
  }
  o.OverplotOn = view_.OverplotOn;
  o.OverplotVisible = view_.OverplotVisible;
  o.OverplotColour = {static_cast<std::uint8_t>(std::lround(view_.OverplotColour[0] * 255)),
                      static_cast<std::uint8_t>(std::lround(view_.OverplotColour[1] * 255)),
                      static_cast<std::uint8_t>(std::lround(view_.OverplotColour[2] * 255)), 255};
  return o;
}

int TBPlot::LodLevelFor(int current, double pixel) {
  int level = current;
  if (pixel > 0 && std::isfinite(pixel) &&
      (current == kNoLodLevel || pixel < std::ldexp(1.0, current) ||
       pixel >= std::ldexp(1.0, current + 2)))
    level = static_cast<int>(std::floor(std::log2(pixel)));
  return level == kNoLodLevel ? 0 : level;
}

TBPlot::FrameArrays TBPlot::PlanFrame(bool moving, double pixel,
                                      const std::function<void(int)>& progress) {
  auto say = [&progress](int percent) {
    if (progress) progress(percent);
  };
  ColourPlan(say);
  if (coarseLimit_ != view_.InteractiveSegmentLimit) {
    // The coarse copy goes to GL once a colouring, whatever the zoom. Only
    // a moving frame draws it: a frame standing still (the picture a user
    // waits for above all) leaves it until it is drawn.
    if (moving) {
      say(kPictureCoarsePercent);
      plan_.Coarsen(path_.Data().Path, view_.InteractiveSegmentLimit);
      coarsePending_ = true;
      coarseLimit_ = view_.InteractiveSegmentLimit;
    } else if (!state_.LeavesPathOut() && !coarseQueued_) {
      // Queued behind the frame: made once the picture is on the screen.
      coarseQueued_ = true;
      QTimer::singleShot(0, this, [this] { CoarsenAfterPicture(); });
    }
  }
  if (moving && CoarseDrawsMovingFrame(pixel)) return FrameArrays::Coarse;
  // The points of a zoom level or the replay's chunks: the last part of
  // the way to the picture.
  auto sayShare = [&say](double share) {
    say(kPicturePointsPercent +
        static_cast<int>(share * (kPictureDrawPercent - kPicturePointsPercent)));
  };
  if (FrameDrawsReplayChunks(pixel)) {
    StartReplayChunks(pixel);
    say(kPicturePointsPercent);
    CoverReplayChunks(sayShare, {});
    return FrameArrays::ReplayChunks;
  }
  const bool whole = FrameIsWhole();
  const bool lodFits = LodFits();
  // The whole picture back: the replay's chunks go.
  if (whole) replayChunks_.Drop();
  // The points drawn at this zoom go to GL once a zoom level; the plan
  // keeps their indices for the replay limit.
  const int level = LodLevelFor(lodLevel_, pixel);
  if (level != lodLevel_ || !lodFits) {
    say(kPicturePointsPercent);
    plan_.Decimate(path_.Data().Path, std::ldexp(1.0, level), sayShare, whole);
    // The memory the threads found the points in is free again: the C
    // library keeps what its threads' heaps freed unless asked, some tens
    // of megabytes on a large program.
    malloc_trim(0);
    lodPending_ = true;
    lodLevel_ = level;
    // The picking takes the boxes of the points just read.
    FinishPickIndex();
    picker_.Adopt(path_.Data().Path, plan_.DrawnBoxes());
    pickIndex_.MadeHere();
  }
  return FrameArrays::Whole;
}

void TBPlot::ColourPlan(const std::function<void(int)>& say) {
  const FrameColourOptions o = PathColourOptions();
  if (planValid_ && coloursValid_ && o == colourOptions_) return;
  // The replay's chunks were read with the runs and colours of the plan.
  replayChunks_.Drop();
  say(kPictureColoursPercent);
  // A new path's runs and colours read its flags in one pass.
  if (!planValid_)
    plan_.FillAndColour(path_.Data().Path, view_.DrawStartIndex, o);
  else
    plan_.Colour(path_.Data().Path, o);
  planValid_ = true;
  colourOptions_ = o;
  coloursValid_ = true;
  lodLevel_ = kNoLodLevel;
  coarseLimit_ = 0;
}

bool TBPlot::FrameIsWhole() const {
  // The picture of the whole path leaves out the segments drawn again
  // later; one cut short (a replay limit, a hidden overplot) needs them.
  return view_.ReplayStep == 0 && plan_.StopIndex() >= static_cast<int>(path_.Data().Path.size());
}

bool TBPlot::LodFits() const {
  return lodLevel_ != kNoLodLevel && (FrameIsWhole() || !plan_.LodDropsRepeats());
}

bool TBPlot::CoarseDrawsMovingFrame(double pixel) const {
  // While the view moves a frame draws the coarse copy, unless the zoom
  // level in hand draws fewer segments; the zoom level is then left as it
  // is, so a moving frame makes no new arrays. A path of more runs than the
  // copy may hold has none: its moving frames draw what a still one draws.
  return plan_.HasCoarse() && (FrameDrawsReplayChunks(pixel) || !LodFits() ||
                               plan_.CoarseSegments() < FramePlan::SegmentCount(plan_.LodRuns()));
}

bool TBPlot::FrameDrawsReplayChunks(double pixel) const {
  const bool lodFits = lodLevel_ != kNoLodLevel && !plan_.LodDropsRepeats();
  // A frame cut short by the replay draws the replay's chunks, made up to
  // its limit, unless the zoom level's points in hand keep every segment:
  // a step then reads no more of the path than it goes past.
  return view_.ReplayStep != 0 && !(lodFits && LodLevelFor(lodLevel_, pixel) == lodLevel_);
}

void TBPlot::StartReplayChunks(double pixel) {
  const int level = LodLevelFor(replayChunks_.Started() ? replayChunks_.Level() : lodLevel_, pixel);
  if (!replayChunks_.Started() || replayChunks_.Level() != level)
    replayChunks_.Start(plan_, std::ldexp(1.0, level), level);
}

void TBPlot::CoarsenAfterPicture() {
  coarseQueued_ = false;
  // Not beside work that reads the plan (a jump's progress runs the events).
  if (Panel1 == nullptr || state_.LeavesPathOut() || state_.Busy() || !planValid_ ||
      !coloursValid_ || !(PathColourOptions() == colourOptions_) ||
      coarseLimit_ == view_.InteractiveSegmentLimit || buffers_[0] == 0)
    return;
  try {
    plan_.Coarsen(path_.Data().Path, view_.InteractiveSegmentLimit);
  } catch (const std::bad_alloc&) {
    FrameArraysFailed();
    return;
  }
  coarseLimit_ = view_.InteractiveSegmentLimit;
  // GL takes the arrays at once: nothing holds them on.
  Panel1->makeCurrent();
  QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
  Upload(f, buffers_ + 2, plan_.CoarseVertices(), plan_.CoarseColours());
  f->glBindBuffer(GL_ARRAY_BUFFER, 0);
  Panel1->doneCurrent();
  plan_.ReleaseCoarseArrays();
  coarsePending_ = false;
}

void TBPlot::PrepareFrame(const std::function<void(int)>& progress, bool fitView) {
  if (Panel1 == nullptr || path_.Data().Path.empty()) return;
  // While the window is being shown its box is the one Show All will fit
  // to the panel; a view that turns out otherwise makes its points anew.
  ViewState v = CurrentView();
  if (!view_.GLReady || fitView) {
    if (!view_.GLReady) {
      v.ClientW = Panel1->width();
      v.ClientH = Panel1->height();
    }
    double min[3], max[3];
    FirstViewExtents(min, max);
    if (!ShowAllFit(v, min, max)) return;
  }
  PlanFrame(false, (v.ViewTop - v.ViewBottom) / std::max(1.0, v.ClientH), progress);
}

void TBPlot::DrawPath(bool hideRapids, bool hideCycleSymbols, bool hideRPR, bool hideToolSymbol,
                      bool moving) {
  // A path being built or made ready for its picture is not drawn: the
  // progress window shows meanwhile; nor one whose arrays could not be made.
  if (state_.LeavesPathOut()) return;
  const int n = static_cast<int>(path_.Data().Path.size());
  QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
  if (buffers_[0] == 0) f->glGenBuffers(4, buffers_);
  const double pixel = (view_.ViewTop - view_.ViewBottom) / std::max(1.0, view_.ClientH);
  // A paint that makes its arrays itself (an expose, a resize) meets a
  // failure here, not in the application's handler behind the paint.
  FrameArrays arrays = FrameArrays::Whole;
  try {
    arrays = PlanFrame(moving, pixel, {});
  } catch (const std::bad_alloc&) {
    FrameArraysFailed();
    return;
  }
  // The arrays made since the last frame go to GL, which keeps its own copy.
  if (coarsePending_) {
    Upload(f, buffers_ + 2, plan_.CoarseVertices(), plan_.CoarseColours());
    plan_.ReleaseCoarseArrays();
    coarsePending_ = false;
  }
  if (lodPending_) {
    Upload(f, buffers_, plan_.LodVertices(), plan_.LodColours());
    plan_.ReleaseLodArrays();
    lodPending_ = false;
  }
  UploadReplayChunks();

  // Segments ending after `lastEnd` are not drawn: the replay's limit and
  // the hidden overplot program.
  int lastEnd = std::min(n - 1, plan_.StopIndex() - 1);
  if (view_.ReplayStep != 0 && n >= 2) {
    const int replayEnd = path_.StepEnd(view_.ReplayStep);
    if (replayEnd < lastEnd) {
      view_.LastDrawnStep = path_.Data().Path.BlockAt(static_cast<std::size_t>(replayEnd) + 1).Step;
      view_.LastDrawnIndex = replayEnd - 1;
      lastEnd = replayEnd;
      if (!butShowCoordinates->isChecked())
        ShowToolPosition(path_.Data().Path[static_cast<std::size_t>(replayEnd)], true);
    } else {
      view_.LastDrawnStep = path_.Data().Path.BlockAt(static_cast<std::size_t>(n) - 1).Step;
      view_.LastDrawnIndex = n - 2;
    }
  }

  glLineStipple(kRapidStippleFactor, kRapidStipple);
  glPointSize(2);
  glLineWidth(0.5f);
  glShadeModel(GL_FLAT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  if (arrays == FrameArrays::Coarse)
    view_.LastFrameSegments = DrawCoarse(lastEnd, hideRapids);
  else if (arrays == FrameArrays::ReplayChunks)
    view_.LastFrameSegments = DrawReplayChunks(lastEnd, hideRapids);
  else
    view_.LastFrameSegments =
        DrawRuns(plan_.LodIndices(), plan_.LodRuns(), buffers_, lastEnd, hideRapids);
  view_.LastFrameCoarse = arrays == FrameArrays::Coarse;
  f->glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisable(GL_LINE_STIPPLE);
  glShadeModel(GL_SMOOTH);
  glLineWidth(1);

  DrawSymbols(plan_, lastEnd, hideCycleSymbols, hideRPR);

  // The run boxes picking uses come with the zoom level's points, or are
  // made beside the picture where this frame made none.
  if (!pickIndex_.Valid()) StartPickIndex();

  if (!hideToolSymbol && view_.ReplayStep != 0 && n >= 2) {
    const int first = std::max(view_.DrawStartIndex + 1, path_.StepEnd(view_.ReplayStep - 1) + 1);
    for (int j = first; j <= lastEnd; ++j) {
      const CoordVal& b = path_.Data().Path[static_cast<std::size_t>(j)];
      if (path_.Data().Path.BlockOf(b).Step == view_.ReplayStep && !(b.Flags & PathFlagBits::PenUp))
        DrawToolSymbol(b.X, b.Y, b.Z);
    }
  }
}

// Clears the frame and sets up the view: the view box in the given aspect
// over a viewport of w x h pixels, then pan and rotation; the caller pops the
// matrix it pushes.
void TBPlot::BeginViewFrame(int w, int h, double aspect) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(view_.ViewLeft * aspect, view_.ViewRight * aspect, view_.ViewBottom, view_.ViewTop,
          view_.ViewNear, view_.ViewFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_BLEND);
  glClearColor(view_.BackgroundColour[0], view_.BackgroundColour[1], view_.BackgroundColour[2], 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPushMatrix();
  glTranslated(view_.PanX, view_.PanY, view_.PanZ);
  glRotated(view_.RotX, 1, 0, 0);
  glRotated(view_.RotY, 0, 1, 0);
  glRotated(view_.RotZ, 0, 0, 1);
}

void TBPlot::RenderScene() {
  const bool hideRapids = butHideRapids->isChecked();
  const bool hideCycleSymbols = butHideCycleSymbols->isChecked();
  const bool hideAxis = butHideAxis->isChecked();
  const bool hideRPR = butHideRPR->isChecked();
  const bool hideToolSymbol = butHideToolSymbol->isChecked();
  ReportGLErrors("renderer1");

  // The view box, in the aspect of the view.
  const double aspect = view_.ClientH != 0 ? view_.ClientW / view_.ClientH : view_.ClientW;
  BeginViewFrame(static_cast<int>(view_.ClientW * Panel1->devicePixelRatioF()),
                 static_cast<int>(view_.ClientH * Panel1->devicePixelRatioF()), aspect);
  if (!hideAxis) DrawAxisSymbol();
  // A frame whose view differs from the last one's is one of a drag, a
  // wheel or a spinner: it may draw coarse, and the timer brings the full
  // picture once the view stands still.
  const std::array<double, 12> view = ViewKey();
  const bool moving = FrameMoves();
  // A preparation queued makes the frame's arrays under its progress: the
  // paint of a resize before it (a bar shown with the command) does not
  // make them unseen.
  pathHeldForPlan_ = std::exchange(resizePaint_, false) && planAheadQueued_ && FrameTakesAWhile();
  if (FrameTakesAWhile() && !pathHeldForPlan_) ++paintsThatMadeArrays_;
  // A frame without the path (a rebuild under way) is no view to move from.
  if (!state_.LeavesPathOut()) {
    lastView_ = view;
    lastViewValid_ = true;
  }
  if (!pathHeldForPlan_) DrawPath(hideRapids, hideCycleSymbols, hideRPR, hideToolSymbol, moving);
  if (view_.LastFrameCoarse)
    settleTimer_->start();
  else
    settleTimer_->stop();
  // The picture stands once this frame is shown: the rebuild's progress
  // goes after it.
  if ((pictureProgress_ || waitCursor_) && !state_.LeavesPathOut() && !view_.LastFrameCoarse &&
      !pathHeldForPlan_)
    QTimer::singleShot(0, this, [this] { EndFrameWait(); });
  glPopMatrix();
  if (zoomBoxShown_) DrawZoomBox();
  ReportGLErrors("renderer2");
  if (!pendingGLErrors_.isEmpty()) {
    // Shown once the frame is done: no message box inside a paint.
    QTimer::singleShot(0, this, [this] {
      const QStringList errors = std::exchange(pendingGLErrors_, {});
      for (const QString& e : errors) host_.ShowMessage(this, e.toStdString());
    });
  }
  emit FrameDrawn();
}

}  // namespace corvelle::backplot
