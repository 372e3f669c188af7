#include "backplot/ui/backplot_view.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "backplot/ui/backplot_window.h"

namespace corvelle::backplot {

BackplotView::BackplotView(TBPlot& window, QWidget* parent)
    : QOpenGLWidget(parent), window_(window) {
  setObjectName("Panel1");
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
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
