#pragma once
// The backplot's drawing surface (Panel1): a GL view whose frames the window
// draws. Mouse navigation lands here too.
#include <QOpenGLWidget>

namespace corvelle::backplot {

class TBPlot;

class BackplotView : public QOpenGLWidget {
  Q_OBJECT
 public:
  BackplotView(TBPlot& window, QWidget* parent);
  ~BackplotView() override;

  // The surface format every backplot view asks for: a compatibility
  // context (stipple, display lists, GLU), double buffered, 24-bit colour and
  // a depth buffer. The program sets it as the default before the
  // application object exists.
  static QSurfaceFormat DefaultFormat();
  // Whether the platform gives GL contexts at all (the offscreen platform
  // does not, and a GL view there brings the program down).
  static bool Available();

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TBPlot& window_;
};

}  // namespace corvelle::backplot
