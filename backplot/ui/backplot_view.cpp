/*
 * BackplotView is a QOpenGLWidget that holds no drawing state of its own: it passes its GL setup,
 * resize and paint calls, and its mouse and wheel input, to the TBPlot that owns it. Its static
 * helpers give the surface format to use and report whether GL contexts can be made at all.
 */
#include "backplot/ui/backplot_view.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include "backplot/ui/backplot_window.h"

namespace corvelle::backplot {

BackplotView::BackplotView(TBPlot& window, QWidget* parent)
    : QOpenGLWidget(parent), window_(window) {
  setObjectName("Panel1");
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  // Every paintGL redraws the whole frame; nothing of the previous frame is kept.
  setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
  // The cursor coordinates follow the mouse without a button held.
  setMouseTracking(true);
}

BackplotView::~BackplotView() = default;

QSurfaceFormat BackplotView::DefaultFormat() {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  f.setRedBufferSize(8);
  f.setGreenBufferSize(8);
  f.setBlueBufferSize(8);
  f.setDepthBufferSize(24);
  return f;
}

bool BackplotView::Available() {
  // The probe context is made only once, and its result is kept in a function-local static for the
  // rest of the process.
  static const bool available = [] {
    QOpenGLContext probe;
    return probe.create();
  }();
  return available;
}

void BackplotView::initializeGL() { window_.InitializeGL(); }
void BackplotView::resizeGL(int w, int h) { window_.ResizeGL(w, h); }
void BackplotView::paintGL() { window_.RenderScene(); }

}  // namespace corvelle::backplot

namespace corvelle::backplot {

void BackplotView::mousePressEvent(QMouseEvent* event) {
  // Fractional positions are rounded to whole pixels.
  const QPoint at = event->position().toPoint();
  window_.Panel1MouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void BackplotView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  window_.Panel1MouseMove(event->buttons(), event->modifiers(), at.x(), at.y());
}

void BackplotView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  window_.Panel1MouseUp(event->button(), event->modifiers(), at.x(), at.y());
}

void BackplotView::wheelEvent(QWheelEvent* event) {
  // Only the vertical delta is passed on (120 per wheel notch); accepting the event keeps it from
  // reaching the parent.
  window_.FormMouseWheel(event->angleDelta().y());
  event->accept();
}

}  // namespace corvelle::backplot
