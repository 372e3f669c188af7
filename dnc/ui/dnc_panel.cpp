/*
 * Builds the DNC status strip and keeps it in step with the transfer controller. The controller
 * pushes whole DncPanelState snapshots through ShowState, or single fields through the small
 * setters, and hears back through the button signals. The two layout methods reshape the same
 * widgets for sending or receiving. Timer4 blinks Start by toggling its underline once a second
 * while a transfer is armed; the underline itself is the blink phase.
 */
#include "dnc/ui/dnc_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace corvelle::dnc {
namespace {

constexpr int kPanelHeight = 100;
// One underline toggle per tick, so a full on-off blink of Start takes two seconds.
constexpr int kBlinkMs = 1000;

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Enter presses the focused button, as in a dialog (Space alone would).
  button->setAutoDefault(true);
  return button;
}

// Auto-fill lets the stylesheet background from SetLit paint the whole label, and the minimum
// width keeps the three lights from collapsing.
QLabel* Light(QWidget* parent, const char* name, const QString& text) {
  QLabel* light = NamedLabel(parent, name, text);
  light->setAlignment(Qt::AlignCenter);
  light->setMinimumWidth(32);
  light->setAutoFillBackground(true);
  return light;
}

// The "lit" property records the state next to the colour, bright green when lit and dim green
// when not.
void SetLit(QLabel* light, bool lit) {
  light->setProperty("lit", lit);
  light->setStyleSheet(lit ? "background: #20c020; color: black;"
                           : "background: #305030; color: #a0a0a0;");
}

}  // namespace

DncPanel::DncPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("PanelDNC");
  setFixedHeight(kPanelHeight);
  // A fresh panel starts with the status text of a default-constructed DncPanelState.
  lblDNCStatus = NamedLabel(this, "lblDNCStatus", DncPanelState().status);
  QFont bold = lblDNCStatus->font();
  bold.setBold(true);
  lblDNCStatus->setFont(bold);
  lblDNCOper = NamedLabel(this, "lblDNCOper", QString());
  lblDNCOper->setStyleSheet("background: blue; color: white;");
  lblDNCSentCharsDesc = NamedLabel(this, "lblDNCSentCharsDesc", "Characters Sent:");
  lblDNCSentChars = NamedLabel(this, "lblDNCSentChars", "0");
  lblDNCTotCharsDesc = NamedLabel(this, "lblDNCTotCharsDesc", "Total Characters:");
  lblDNCTotChars = NamedLabel(this, "lblDNCTotChars", "0");
  auto* elapsedDesc = NamedLabel(this, "lblDNCTElapsedDesc", "Elapsed Time:");
  lblDNCTElapsed = NamedLabel(this, "lblDNCTElapsed", "0");
  lblDNCTEstFinishDesc = NamedLabel(this, "lblDNCTEstFinishDesc", "Est. Finish:");
  lblDNCTEstFinish = NamedLabel(this, "lblDNCTEstFinish", "0");
  auto* cpsDesc = NamedLabel(this, "lblDNCcpsDesc", "Chars/sec:");
  lblDNCcps = NamedLabel(this, "lblDNCcps", "0");
  cmdStart = NamedButton(this, "cmdStart", "Start");
  cmdStop = NamedButton(this, "cmdStop", "Stop");
  cmdDNCSaveAs = NamedButton(this, "cmdDNCSaveAs", "Auto Save");
  cmdCloseDNC = NamedButton(this, "cmdCloseDNC", "Close");
  // Start, Stop and Auto Save stay out of reach until a layout method or ShowState sets them up
  // for an armed transfer.
  cmdStart->setEnabled(false);
  cmdStop->setEnabled(false);
  cmdDNCSaveAs->hide();
  optBtnTrack = new QToolButton(this);
  optBtnTrack->setObjectName("optBtnTrack");
  optBtnTrack->setCheckable(true);
  optBtnTrack->setText("Track");
  optBtnTrack->setToolTip("Highlight blocks as they are sent");
  DNCProgress = new QProgressBar(this);
  DNCProgress->setObjectName("DNCProgress");
  DNCProgress->setRange(0, 100);
  DNCProgress->setValue(0);
  auto* panLights = new QWidget(this);
  panLights->setObjectName("panLights");
  auto* lights = new QHBoxLayout(panLights);
  lights->setContentsMargins(0, 0, 0, 0);
  lgtTX = Light(panLights, "lgtTX", "TX");
  lgtRX = Light(panLights, "lgtRX", "RX");
  lgtDSR = Light(panLights, "lgtDSR", "DSR");
  for (QLabel* light : {lgtTX, lgtRX, lgtDSR}) {
    lights->addWidget(light);
    SetLit(light, false);
  }

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  // Text occupies columns 0 to 5 and controls occupy columns 6 and 7; column 5, the chars/sec
  // value, takes any spare width.
  grid->addWidget(lblDNCStatus, 0, 0, 1, 6);
  grid->addWidget(panLights, 0, 6);
  grid->addWidget(cmdCloseDNC, 0, 7);
  grid->addWidget(lblDNCOper, 1, 0, 1, 6);
  grid->addWidget(DNCProgress, 1, 6, 1, 2);
  grid->addWidget(lblDNCSentCharsDesc, 2, 0);
  grid->addWidget(lblDNCSentChars, 2, 1);
  grid->addWidget(lblDNCTotCharsDesc, 2, 2);
  grid->addWidget(lblDNCTotChars, 2, 3);
  grid->addWidget(cmdStart, 2, 6);
  grid->addWidget(cmdStop, 2, 7);
  grid->addWidget(elapsedDesc, 3, 0);
  grid->addWidget(lblDNCTElapsed, 3, 1);
  grid->addWidget(lblDNCTEstFinishDesc, 3, 2);
  grid->addWidget(lblDNCTEstFinish, 3, 3);
  grid->addWidget(cpsDesc, 3, 4);
  grid->addWidget(lblDNCcps, 3, 5);
  grid->addWidget(optBtnTrack, 3, 6);
  grid->addWidget(cmdDNCSaveAs, 3, 7);
  grid->setColumnStretch(5, 1);

  // Only created here; ShowState starts and stops it.
  Timer4 = new QTimer(this);
  Timer4->setInterval(kBlinkMs);
  connect(Timer4, &QTimer::timeout, this, &DncPanel::Timer4Timer);
  connect(cmdStart, &QPushButton::clicked, this, &DncPanel::StartClicked);
  connect(cmdStop, &QPushButton::clicked, this, &DncPanel::StopClicked);
  connect(cmdDNCSaveAs, &QPushButton::clicked, this, &DncPanel::SaveAsClicked);
  connect(cmdCloseDNC, &QPushButton::clicked, this, &DncPanel::CloseClicked);
  connect(optBtnTrack, &QToolButton::clicked, this, &DncPanel::TrackClicked);
}

void DncPanel::ShowState(const DncPanelState& state) {
  lblDNCStatus->setText(state.status);
  lblDNCOper->setText(state.oper);
  lblDNCSentChars->setText(state.sentChars);
  lblDNCTotChars->setText(state.totChars);
  lblDNCTElapsed->setText(state.elapsed);
  lblDNCTEstFinish->setText(state.estFinish);
  lblDNCcps->setText(state.cps);
  DNCProgress->setValue(state.progress);
  cmdStart->setEnabled(state.startEnabled);
  cmdStop->setEnabled(state.stopEnabled);
  cmdDNCSaveAs->setEnabled(state.saveAsEnabled);
  optBtnTrack->setEnabled(state.trackEnabled);
  // The timer is started only when it is idle, because QTimer::start restarts the interval. If
  // snapshots arrived every 200 ms, restarting on each one would keep the 1000 ms tick from ever
  // firing.
  if (state.startBlinking && !Timer4->isActive()) {
    Timer4->start();
  } else if (!state.startBlinking) {
    Timer4->stop();
    // Ending the blink also clears the underline, so Start never stays stuck in its underlined
    // phase.
    SetStartUnderline(false);
  }
  // lightsOn false forces all lights off; lightsOn true leaves them as the last SetLights call set
  // them.
  if (!state.lightsOn) SetLights(false, false, false, false);
}

void DncPanel::ShowSendLayout(const QString& sentCaption, bool trackVisible) {
  show();
  cmdStart->setEnabled(false);
  cmdStop->setEnabled(false);
  DNCProgress->setValue(0);
  // The count is emptied rather than set to "0", and the track button is released, so each armed
  // send starts fresh.
  lblDNCSentChars->clear();
  lblDNCSentCharsDesc->setText(sentCaption);
  lblDNCTEstFinishDesc->show();
  lblDNCTEstFinish->show();
  optBtnTrack->setVisible(trackVisible);
  optBtnTrack->setChecked(false);
  cmdDNCSaveAs->hide();
}

// Unlike the send layout, the progress and count are left as they are; the finish estimate is
// hidden because a receive has no known total.
void DncPanel::ShowReceiveLayout(const QString& receivedCaption) {
  show();
  cmdStart->setEnabled(false);
  cmdStop->setEnabled(false);
  cmdDNCSaveAs->setEnabled(true);
  lblDNCSentCharsDesc->setText(receivedCaption);
  lblDNCTEstFinishDesc->hide();
  lblDNCTEstFinish->hide();
  optBtnTrack->hide();
  cmdDNCSaveAs->show();
}

void DncPanel::SetStatusText(const QString& text) { lblDNCStatus->setText(text); }

void DncPanel::SetTotalChars(const QString& text) { lblDNCTotChars->setText(text); }

// A light is lit only while monitoring, so SetLights(false, true, true, true) turns all three off.
void DncPanel::SetLights(bool monitoring, bool tx, bool rx, bool dsr) {
  SetLit(lgtTX, monitoring && tx);
  SetLit(lgtRX, monitoring && rx);
  SetLit(lgtDSR, monitoring && dsr);
}

bool DncPanel::StartUnderlined() const { return cmdStart->font().underline(); }

void DncPanel::SetOperation(const QString& text) { lblDNCOper->setText(text); }

// This is derived from the buttons alone; right after a layout method both buttons are disabled,
// so this returns false.
bool DncPanel::TransferRunning() const { return !cmdStart->isEnabled() && cmdStop->isEnabled(); }

void DncPanel::FocusStart() { cmdStart->setFocus(); }

void DncPanel::SetSaveAsEnabled(bool on) { cmdDNCSaveAs->setEnabled(on); }

void DncPanel::StopBlinking() {
  Timer4->stop();
  SetStartUnderline(false);
}

void DncPanel::ReleaseTrack() { optBtnTrack->setChecked(false); }

// font() returns a copy, so the changed font must be set back to take effect.
void DncPanel::SetStartUnderline(bool on) {
  QFont font = cmdStart->font();
  font.setUnderline(on);
  cmdStart->setFont(font);
}

// While Start is disabled, ticks leave the underline as it is; each tick otherwise flips it.
void DncPanel::Timer4Timer() {
  if (!cmdStart->isEnabled()) return;
  SetStartUnderline(!StartUnderlined());
}

}  // namespace corvelle::dnc
