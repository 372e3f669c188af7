// The preview library loaded into a Qt program that already draws with GL,
// as the editor loads it with a backplot open: the picture must not come out
// blank, and the program's own GL context must stay current and working.
#include <dlfcn.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "bmp_picture.h"
#include "preview/faskel.h"

using namespace corvelle::preview::testing;

namespace {

using CncToBmpFn = int (*)(const char*, const char*, int, int, const std::uint32_t*, const double*,
                           int);

constexpr double kTopView[3] = {0.0, 0.0, 0.0};
const QColor kWidgetColour(10, 200, 30);

class ClearingWidget : public QOpenGLWidget {
 protected:
  void paintGL() override {
    QOpenGLFunctions* f = context()->functions();
    f->glClearColor(kWidgetColour.redF(), kWidgetColour.greenF(), kWidgetColour.blueF(), 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
  }
};

}  // namespace

class FaskelInQtProgram : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Loaded after Qt has brought its own GL, as the editor does.
    library_ = dlopen(FASKEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library_ != nullptr, dlerror());
    cncToBmp_ = reinterpret_cast<CncToBmpFn>(dlsym(library_, "CNCToBMP"));
    QVERIFY(cncToBmp_ != nullptr);
    QVERIFY(dir_.isValid());
    program_ = dir_.filePath("square.nc").toStdString();
    WriteText(program_, CrLf({"G0 X0 Y0", "G1 X10 F100", "G1 Y10", "G1 X0", "G0 X5 Y5"}));
  }

  void pictureWhileAWidgetContextIsCurrent() {
    ClearingWidget widget;
    widget.resize(160, 120);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.makeCurrent();
    QOpenGLContext* own = QOpenGLContext::currentContext();
    QVERIFY(own != nullptr);

    CheckPicture("widget.bmp");

    QCOMPARE(QOpenGLContext::currentContext(), own);
    QVERIFY(own->functions()->glGetString(GL_VERSION) != nullptr);
    widget.doneCurrent();
    const QImage drawn = widget.grabFramebuffer();
    QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), kWidgetColour);
  }

  void pictureWhileAnOffscreenContextIsCurrent() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    QVERIFY(context.create());
    QVERIFY(context.makeCurrent(&surface));

    CheckPicture("offscreen.bmp");

    QCOMPARE(QOpenGLContext::currentContext(), &context);
    QVERIFY(context.functions()->glGetString(GL_VERSION) != nullptr);
    context.doneCurrent();
  }

 private:
  void CheckPicture(const char* name) {
    const std::string bmp = dir_.filePath(name).toStdString();
    QCOMPARE(cncToBmp_(program_.c_str(), bmp.c_str(), 200, 150, nullptr, kTopView, FASKEL_GCODE),
             int(FASKEL_OK));
    const Picture picture(bmp);
    QVERIFY(picture.Valid());
    QCOMPARE(picture.At(0, 0), kWhite);
    // Three sides of the square: well over a hundred path pixels.
    QVERIFY2(picture.Count(kBlue) > 300, qPrintable(QString::number(picture.Count(kBlue))));
  }

  void* library_ = nullptr;
  CncToBmpFn cncToBmp_ = nullptr;
  QTemporaryDir dir_;
  std::string program_;
};

QTEST_MAIN(FaskelInQtProgram)
#include "faskel_qt_test.moc"
