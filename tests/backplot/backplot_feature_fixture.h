#pragma once
// A backplot window on a small program, shown on a fixed view, for the tests
// of its Setup dialog, printing and show. The host records error boxes apart
// from plain messages. ShowWithView serves every window test.
#include <QAction>
#include <QImage>
#include <QPointer>
#include <QtTest>
#include <string>
#include <vector>

#include "backplot/settings_store.h"
#include "backplot/ui/backplot_view.h"
#include "backplot_window_fixture.h"

namespace corvelle::backplot::testing {

inline constexpr int kFeatureViewSize = 200;
// A square of feed moves from (0, 0) to (8, 8) and a rapid back to the start.
inline constexpr const char* kSquareProgram =
    "G0 X0. Y0.\nG1 X8. Y0. F100.\nG1 X8. Y8.\nG1 X0. Y8.\nG1 X0. Y0.\nG0 X8. Y8.\n";

class FeatureHost : public FakeHost {
 public:
  std::vector<std::string> Errors;
  void ShowError(QWidget*, const std::string& t) override { Errors.push_back(t); }
};

// Pixels within `tolerance` of `colour` in each channel.
inline int CountNear(const QImage& image, QRgb colour, int tolerance = 0) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
          std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
          std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
        ++n;
    }
  return n;
}

// Shows `window` with its view fixed at `width` x `height` and a first frame drawn.
inline void ShowWithView(TBPlot* window, int width, int height) {
  window->Surface()->setFixedSize(width, height);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window));
  window->Surface()->grabFramebuffer();
}

struct OpenBackplot {
  FeatureHost Host;
  QPointer<TBPlot> Window;
  explicit OpenBackplot(const std::string& text = kSquareProgram, int fileType = 0) {
    Host.Text = text;
    Host.Context.SetFileType(fileType);
    Open();
  }
  // A new window on the same host (after the stores or the document changed).
  void Reopen() {
    if (Window) Window->close();
    WaitUntilGone();
    Open();
  }
  void Open() {
    Window = new TBPlot(Host);
    ShowWithView(Window, kFeatureViewSize, kFeatureViewSize);
  }
  ~OpenBackplot() {
    if (Window) Window->close();
    WaitUntilGone();
  }
  // A closed window deletes itself from the event loop.
  void WaitUntilGone() {
    if (!QTest::qWaitFor([this] { return Window.isNull(); }, 5000))
      qWarning("the closed backplot window was not deleted");
  }
  QAction* Button(const char* name) const {
    return Window->findChild<QAction*>(QLatin1String(name));
  }
  QImage Frame() const { return Window->Surface()->grabFramebuffer(); }
  // The settings the next window would load.
  BackplotSettings Reloaded() {
    BackplotSettings s;
    LoadSettings(s, Host.Stores());
    return s;
  }
  // Whether anything was stored under the backplot's key.
  bool StoredAnything() const {
    const std::string key = Host.BackplotKey();
    return Host.Registry.KeyExists(key) && !Host.Registry.ValueNames(key).empty();
  }
};

}  // namespace corvelle::backplot::testing
