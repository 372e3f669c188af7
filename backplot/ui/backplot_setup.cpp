// The Setup command of the backplot window, and the wiring of the commands
// that live in files of their own (setup, overplot, printing, the show).
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QToolBar>
#include <string>

#include "backplot/toolbar_layout.h"
#include "backplot/ui/backplot_show.h"
#include "backplot/ui/backplot_window.h"
#include "backplot/ui/bplot_setup_dialog.h"

namespace corvelle::backplot {

namespace {

// Uses the locale's decimal point when it is one ASCII character (',' in many European locales);
// anything longer or non-ASCII falls back to '.', since it would not fit in a char.
char LocaleSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point.at(0).unicode() < 0x80
             ? static_cast<char>(point.at(0).unicode())
             : '.';
}

}  // namespace

void TBPlot::ConnectFeatureCommands() {
  auto command = [this](const char* name) {
    // The actions are looked up by the object names CreateBars gave them, and enabled there, so
    // CreateBars must run first.
    QAction* a = findChild<QAction*>(QLatin1String(name));
    a->setEnabled(true);
    return a;
  };
  connect(command("butSetup"), &QAction::triggered, this, &TBPlot::cmdSetupClick);
  connect(command("butPrintPlot"), &QAction::triggered, this, &TBPlot::butPrintPlotClick);
  butOverPlot = command("butOverPlot");
  butOverPlot->setToolTip(tr("Plot another program over this one"));
  connect(butOverPlot, &QAction::triggered, this, &TBPlot::btnOverPlotClick);
  // The slider CreateBars put on the overplot bar is renamed trackColor; it stays disabled, and
  // its bar hidden, until an overplot uses it.
  trackColor = Bars[BarOverplotSlider]->findChild<QSlider*>();
  trackColor->setObjectName("trackColor");
  trackColor->setRange(0, 255);
  trackColor->setValue(0);
  trackColor->setToolTip(tr("Overlay Color"));
  trackColor->setEnabled(false);
  Bars[BarOverplotSlider]->setVisible(false);
  connect(trackColor, &QSlider::valueChanged, this, &TBPlot::trackColorChange);

  show_ = new BackplotShow(*this);
  auto* showKey = new QAction(this);
  showKey->setObjectName("actShow");
  // A WindowShortcut works only while this window is active; BackplotShow's event filter catches
  // the same keys otherwise.
  showKey->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
  showKey->setShortcutContext(Qt::WindowShortcut);
  addAction(showKey);
  connect(showKey, &QAction::triggered, this, &TBPlot::ToggleShow);
}

void TBPlot::cmdSetupClick() {
  BackplotDocument doc;
  int fileType = FileTypeGCode;
  char separator = LocaleSeparator();
  // Without an active document or its context, the dialog gets G-code and the locale's separator.
  if (host_.ActiveDocument(&doc) && doc.Document.Context != nullptr) {
    fileType = doc.Document.Context->FileType();
    separator = doc.Document.Context->DecimalSeparator();
  }
  TBPlotSetup dialog(this, {settings_, {view_.RotX, view_.RotY, view_.RotZ}, host_}, fileType,
                     separator);
  if (dialog.exec() == QDialog::Accepted) {
    settings_ = dialog.Values();
    ApplyColours();
    ApplyToolbarSettings();
    Rebuild();
    staticInfo->setText(QString::fromStdString(path_.Data().BuildStatusText));
    staticInfo->setVisible(true);
    // A temporary setup applies to this window only and is not saved to the stores.
    if (!dialog.TempSetup()) {
      SettingsStores stores = host_.Stores();
      SaveSettings(settings_, stores);
    }
  }
  // Runs whether the dialog was accepted or cancelled.
  FormResize();
}

// --- the show's stage ----------------------------------------------------------

void TBPlot::ToggleShow() {
  if (!view_.ShowRunning) {
    // Turning off only clears the flag and shows the closing text; Next ends the show at its next
    // check once ShowGoesOn turns false.
    view_.ShowRunning = true;
    // A show still finishing its pass carries on.
    if (!show_->Running()) show_->Start();
    return;
  }
  view_.ShowRunning = false;
  SetInfoText(QString::fromLatin1(kShowClosingText));
}

void TBPlot::SetInfoText(const QString& text) {
  staticInfo->setText(text);
  staticInfo->setVisible(true);
}

// Only the four show colours change; ApplyColours turns them into the view's GL colours.
void TBPlot::SetColourScheme(const ShowColourScheme& scheme) {
  settings_.ColorBG = scheme.ColorBG;
  settings_.ColorFeed = scheme.ColorFeed;
  settings_.ColorRapid = scheme.ColorRapid;
  settings_.ColorHighlight = scheme.ColorHighlight;
  ApplyColours();
}

// Adds the deltas without wrapping the angles.
void TBPlot::Turn(double dx, double dy, double dz) {
  view_.RotX += dx;
  view_.RotY += dy;
  view_.RotZ += dz;
}

int TBPlot::ColourMode() const { return comboColorChange->currentIndex(); }

// A change of index fires currentIndexChanged, which redraws (connected in CreateBars); setting
// the same index again does nothing.
void TBPlot::SetColourMode(int mode) { comboColorChange->setCurrentIndex(mode); }

void TBPlot::EndReplay() {
  host_.ClearBackplotMark();
  // A ReplayStep of 0 is the state in which MakeJumpChunks makes no chunks.
  view_.ReplayStep = 0;
}

}  // namespace corvelle::backplot
