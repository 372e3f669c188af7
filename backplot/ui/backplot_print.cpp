// Printing the backplot: the current view of the whole path on one page.
// The path is drawn again off screen at a quarter of the page's resolution
// and stretched onto the page; the axis labels and the optional caption
// (document name, date and time) are written on the page as text.
#include "backplot/ui/backplot_print.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"

namespace corvelle::backplot {

namespace {

constexpr int kPrintReduction = 4;
constexpr int kCaptionLeft = 5, kCaptionTop = 5;
constexpr GLushort kRapidStipple = 0xAAAA;
constexpr GLint kRapidStippleFactor = 2;
constexpr int kLabelPixelSize = 8;  // the screen labels' glyph height

}  // namespace

std::string PrintCaption(bool withName, const std::string& title, bool withDate,
                         const std::string& date, const std::string& time) {
  std::string caption;
  if (withName && !title.empty()) caption = title;
  if (withDate) {
    if (!caption.empty()) caption += "   ";
    caption += date + "   " + time;
  }
  const auto blank = [](char c) { return c == ' '; };
  std::size_t b = 0, e = caption.size();
  while (b < e && blank(caption[b])) ++b;
  while (e > b && blank(caption[e - 1])) --e;
  return caption.substr(b, e - b);
}

bool TBPlot::RenderPrintImage(int w, int h, QImage* image, std::vector<PrintLabel>* labels) {
  const bool hideRapids = butHideRapids->isChecked();
  const bool hideCycleSymbols = butHideCycleSymbols->isChecked();
  const bool hideAxis = butHideAxis->isChecked();
  Panel1->makeCurrent();
  bool ok = false;
  {
    QOpenGLFramebufferObject fbo(w, h, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (fbo.isValid() && fbo.bind()) {
      BeginViewFrame(w, h, h != 0 ? static_cast<double>(w) / h : 0);
      glColor3fv(view_.FeedColour);
      glLineWidth(1);
      if (!hideAxis) {
        // The labels go on the page as text: the bitmap ones of the screen
        // would come out as blocks four pixels wide.
        const unsigned fonts = std::exchange(fontListBase_, 0u);
        DrawAxisSymbol();
        fontListBase_ = fonts;
        GLdouble model[16], projection[16], origin[3], at[3];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluProject(0, 0, 0, model, projection, viewport, &origin[0], &origin[1], &origin[2]);
        const char* names[3] = {"X", "Y", "Z"};
        const QColor colours[3] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 255, 204)};
        for (int a = 0; a < 3; ++a) {
          const double l = 1.05 * view_.AxisLength;
          gluProject(a == 0 ? l : 0, a == 1 ? l : 0, a == 2 ? l : 0, model, projection, viewport,
                     &at[0], &at[1], &at[2]);
          // An axis seen end on has no label.
          if (std::hypot(at[0] - origin[0], at[1] - origin[1]) < 1.0) continue;
          labels->push_back({QString::fromLatin1(names[a]), QPointF(at[0], h - at[1]), colours[a]});
        }
      }
      if (hideRapids)
        glLineStipple(1, 0);
      else
        glLineStipple(kRapidStippleFactor, kRapidStipple);
      glPointSize(2);
      const int n = static_cast<int>(path_.Data().Path.size());
      if (n >= 2) {
        // Every segment from the first point on, in the colours of the
        // screen (the second program of an overplot too, in its own colour).
        FramePlan plan;
        plan.Fill(path_.Data().Path, 0);
        FrameColourOptions o = PathColourOptions();
        o.OverplotVisible = true;
        plan.Colour(path_.Data().Path, o);
        plan.Decimate(path_.Data().Path, (view_.ViewTop - view_.ViewBottom) / std::max(1, h));
        QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
        unsigned buffers[2] = {0, 0};
        f->glGenBuffers(2, buffers);
        f->glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        f->glBufferData(GL_ARRAY_BUFFER,
                        static_cast<GLsizeiptr>(plan.LodVertices().size() * sizeof(float)),
                        plan.LodVertices().data(), GL_STATIC_DRAW);
        f->glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        f->glBufferData(GL_ARRAY_BUFFER,
                        static_cast<GLsizeiptr>(plan.LodColours().size() * sizeof(Rgba)),
                        plan.LodColours().data(), GL_STATIC_DRAW);
        const int lastEnd = std::min(n - 1, plan.StopIndex() - 1);
        glShadeModel(GL_FLAT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        DrawRuns(plan.LodIndices(), plan.LodRuns(), buffers, lastEnd, hideRapids);
        f->glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_LINE_STIPPLE);
        glShadeModel(GL_SMOOTH);
        f->glDeleteBuffers(2, buffers);
        // No tool position, tool symbol or reference-point-return symbol.
        DrawSymbols(plan, lastEnd, hideCycleSymbols, true);
      }
      glPopMatrix();
      glFinish();
      *image = fbo.toImage();
      ok = fbo.release() && !image->isNull();
    }
  }
  Panel1->doneCurrent();
  return ok;
}

void TBPlot::butPrintPlotClick() {
  auto fail = [this](const char* text) {
    QApplication::restoreOverrideCursor();
    host_.ShowError(this, std::string("The backplot could not be printed: ") + text);
    Redraw();
  };
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromLatin1(kPrintDocumentName));
  // The page takes the view's shape: a wide view prints across the page.
  const QSize view = Panel1 != nullptr ? Panel1->size() : size();
  printer.setPageOrientation(view.width() >= view.height() ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
  bool chosen = false;
  if (ChoosePrinter) {
    chosen = ChoosePrinter(&printer);
  } else {
    QPrintDialog dialog(&printer, this);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    chosen = dialog.exec() == QDialog::Accepted;
  }
  if (!chosen) {
    Redraw();
    return;
  }
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  const std::string caption =
      PrintCaption(settings_.PlotFName, view_.PlotTitle, settings_.PlotDate,
                   locale.toString(now.date(), QLocale::ShortFormat).toStdString(),
                   locale.toString(now.time(), QLocale::LongFormat).toStdString());
  Redraw();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // The picture keeps the view's proportions, as large as the page allows,
  // so that the page shows what the screen shows and nothing is cut off.
  const QSize fitted = view.isEmpty() ? page.size() : view.scaled(page.size(), Qt::KeepAspectRatio);
  const int w = fitted.width() / kPrintReduction, h = fitted.height() / kPrintReduction;
  const QPoint corner((page.width() - kPrintReduction * w) / 2,
                      (page.height() - kPrintReduction * h) / 2);
  if (Panel1 == nullptr || !view_.GLReady) return fail("the view cannot be drawn here.");
  if (w <= 0 || h <= 0) return fail("the printer gives no page to print on.");
  QImage image;
  std::vector<PrintLabel> labels;
  if (!RenderPrintImage(w, h, &image, &labels))
    return fail("the picture could not be drawn off screen.");
  QPainter painter;
  if (!printer.isValid() || !painter.begin(&printer))
    return fail("the printer or the output file could not be opened.");
  // Thin lines do not survive a lossy image encoding (a PDF's JPEG).
  painter.setRenderHint(QPainter::LosslessImageRendering);
  painter.drawImage(QRect(corner, QSize(kPrintReduction * w, kPrintReduction * h)), image);
  QFont labelFont = painter.font();
  labelFont.setPixelSize(kLabelPixelSize * kPrintReduction);
  painter.save();
  painter.setFont(labelFont);
  for (const PrintLabel& l : labels) {
    painter.setPen(l.Colour);
    painter.drawText(corner + l.At * kPrintReduction, l.Text);
  }
  painter.restore();
  if (!caption.empty()) {
    painter.setPen(Qt::black);
    painter.drawText(QRect(kCaptionLeft, kCaptionTop, page.width(), page.height()),
                     Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(caption));
  }
  if (!painter.end()) return fail("the page could not be finished.");
  QApplication::restoreOverrideCursor();
  Redraw();
}

}  // namespace corvelle::backplot
