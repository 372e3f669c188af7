/*
 * Runs the Port Explorer dialog: it builds the widgets, loads line settings from the store file,
 * and opens the shared serial link with the lists' settings by copying them into the machine
 * table's terminal entry and calling OpenDncPort. While the port is open, link arrivals reach
 * PortTriggerAvail. Key presses in the editor are caught by eventFilter and sent through
 * txtTermKeyPress, and a 50 ms timer keeps the TX, CTS and DSR lights current. Changing a line
 * list while open closes and reopens the port. done runs FormClose once, which closes the port,
 * saves the lists and hands any temporary log to the opener before the file is dropped.
 */
#include "dnc/ui/port_terminal_window.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QTime>
#include <QVBoxLayout>

#include "appcore/editor_bytes.h"
#include "appcore/window_services.h"
#include "dnc/port_setup.h"
#include "dnc/ui/dnc_help_context.h"
#include "dnc/ui/port_choice.h"
#include "platform/registry_store.h"
#include "platform/serial/port_table.h"
#include "platform/serial/serial_link.h"
#include "platform/temporary_folder.h"

namespace corvelle::dnc {

namespace {

// The RX light stays lit this long after the last read, and the TX light at least this long after
// the last keystroke.
constexpr int kLightMs = 30;
// Polling interval of WatchLines while the port is open.
constexpr int kLineWatchMs = 50;
constexpr int kMinimumHeight = 360;
// Serves as the edge column and as the column count when the character width cannot be measured.
constexpr int kWrapColumn = 83;
// The terminal shows the port's traffic with CR LF line ends, typed or received.
constexpr LineBreakForm kTerminalLineBreak = LineBreakForm::CrLf;
// Dynamic property holding each light's state; SetLight compares against it to skip restyling.
constexpr char kLitProperty[] = "lit";
// The stored speed is found by text, so a speed not in this list leaves the speed list with no
// choice.
const char* const kSpeedItems[] = {"110",   "300",   "1200",  "2400",  "4800",  "9600",
                                   "14400", "19200", "38400", "57600", "115200"};
// Lists without a choice open the line with these.
constexpr TerminalSettings kDefaults{};

// The user's time separator, from the locale's short time format.
char TimeSeparator() {
  // Scans the short format for an hour letter followed by a different non-letter. For "HH:mm",
  // index 0 is followed by another 'H' and is skipped, and index 1 yields ':'. For "H.mm" the
  // result is '.'.
  const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
  for (int i = 0; i + 1 < format.size(); ++i) {
    if ((format[i] == 'h' || format[i] == 'H') && format[i + 1] != format[i] &&
        !format[i + 1].isLetter())
      return format[i + 1].toLatin1() ? format[i + 1].toLatin1() : ':';
  }
  // Also the result when no hour letter is followed by a separator.
  return ':';
}

std::string Dashes(int n) { return std::string(static_cast<size_t>(n), '-'); }

}  // namespace

TDNCTerm::TDNCTerm(platform::SerialLink& link, DncMachines& machines,
                   const WindowServices& services, QString storeFile, LogOpener openLog,
                   QWidget* owner)
    : QDialog(owner),
      link_(link),
      machines_(machines),
      services_(services),
      storeFile_(std::move(storeFile)),
      openLog_(std::move(openLog)) {
  setObjectName("DNCTerm");
  setProperty(dnc::kHelpContextProperty, dnc::kDncHelpContext);
  setWindowTitle("Port Explorer");
  resize(560, 374);
  setMinimumHeight(kMinimumHeight);

  txtTerm = new QsciScintilla(this);
  txtTerm->setObjectName("txtTerm");
  // Bytes from the line are shown one per character, without text decoding.
  SetEightBitMode(txtTerm);
  SetEditorEndOfLine(txtTerm, kTerminalLineBreak);
  txtTerm->setAutoIndent(false);
  txtTerm->setTabWidth(1);
  txtTerm->setMarginWidth(0, 0);
  txtTerm->setMarginWidth(1, 0);
  txtTerm->setEdgeColumn(kWrapColumn);
  txtTerm->setContextMenuPolicy(Qt::NoContextMenu);
  txtTerm->setOverwriteMode(false);
  // A long session must not keep every insert for undo.
  txtTerm->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
  QFont font("Courier New", 10);
  font.setStyleHint(QFont::Monospace);
  txtTerm->setFont(font);
  // The editor takes no input until a port is open; ShowOpenState enables it.
  txtTerm->setEnabled(false);
  // Lets eventFilter take key presses before the editor inserts them.
  txtTerm->installEventFilter(this);

  auto* panelStatus = new QWidget(this);
  panelStatus->setObjectName("panelStatus");
  auto* statusLayout = new QHBoxLayout(panelStatus);
  statusLayout->setContentsMargins(2, 2, 2, 2);
  lblStatus = new QLabel("Status", panelStatus);
  lblStatus->setObjectName("lblStatus");
  lblStatus->setMinimumWidth(360);
  lblStatus->setFrameShape(QFrame::Panel);
  lblStatus->setFrameShadow(QFrame::Sunken);
  statusLayout->addWidget(lblStatus, 1);
  const auto light = [&](const char* name, const char* caption) {
    auto* l = new QLabel(caption, panelStatus);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(34);
    l->setFrameShape(QFrame::Panel);
    statusLayout->addWidget(l);
    // Sets the property as well, so later SetLight calls can compare against it.
    SetLight(l, false);
    return l;
  };
  statLgtRec = light("statLgtRec", "RX");
  statLgtSend = light("statLgtSend", "TX");
  statLgtDSR = light("statLgtDSR", "DSR");
  statLgtCTS = light("statLgtCTS", "CTS");

  auto* panelMisc = new QWidget(this);
  panelMisc->setObjectName("panelMisc");
  auto* misc = new QHBoxLayout(panelMisc);
  misc->setContentsMargins(2, 2, 2, 2);
  const auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, panelMisc);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  const auto box = [&](const char* name, const char* caption) {
    auto* b = new QCheckBox(caption, panelMisc);
    b->setObjectName(name);
    return b;
  };
  cmdOpenPort = button("cmdOpenPort", "Open Port");
  cmdClosePort = button("cmdClosePort", "Close Port");
  // Nothing is open yet; ShowOpenState enables it.
  cmdClosePort->setEnabled(false);
  auto* portButtons = new QVBoxLayout;
  portButtons->addWidget(cmdOpenPort);
  portButtons->addWidget(cmdClosePort);
  misc->addLayout(portButtons);
  cboxLog = box("cboxLog", "Log to File");
  cboxCRLF = box("cboxCRLF", "Send CR/LF");
  cboxEcho = box("cboxEcho", "Echo");
  cboxEcho->setChecked(true);
  auto* boxes = new QVBoxLayout;
  for (QCheckBox* b : {cboxLog, cboxCRLF, cboxEcho}) boxes->addWidget(b);
  misc->addLayout(boxes);
  gboxCCDisp = new QGroupBox("Control Characters:", panelMisc);
  gboxCCDisp->setObjectName("gboxCCDisp");
  auto* radios = new QHBoxLayout(gboxCCDisp);
  const auto radio = [&](const char* name, const char* caption) {
    auto* r = new QRadioButton(caption, gboxCCDisp);
    r->setObjectName(name);
    radios->addWidget(r);
    return r;
  };
  optNone = radio("optNone", "Hide");
  optCtrl = radio("optCtrl", "^A");
  optSOH = radio("optSOH", "[SOH]");
  optReact = radio("optReact", "Honor");
  optNone->setChecked(true);
  misc->addWidget(gboxCCDisp);
  misc->addStretch(1);
  cmdClear = button("cmdClear", "Clear");
  cmdClose = button("cmdClose", "Close");
  auto* closeButtons = new QVBoxLayout;
  closeButtons->addWidget(cmdClear);
  closeButtons->addWidget(cmdClose);
  misc->addLayout(closeButtons);

  auto* panelParms = new QWidget(this);
  panelParms->setObjectName("panelParms");
  auto* parms = new QHBoxLayout(panelParms);
  parms->setContentsMargins(2, 2, 2, 2);
  const auto list = [&](const char* name, const QStringList& items) {
    auto* c = new QComboBox(panelParms);
    c->setObjectName(name);
    c->addItems(items);
    parms->addWidget(c);
    return c;
  };
  comboPort = list("comboPort", {});
  QStringList speeds;
  for (const char* s : kSpeedItems) speeds << s;
  comboSpeed = list("comboSpeed", speeds);
  comboDataBits = list("comboDataBits", {"7", "8"});
  comboStopBits = list("comboStopBits", {"1", "2"});
  // The item index is the stored parity value (0 to 2), so the order here must match the stored
  // numbers; the same holds for handshake (0 to 3).
  comboParity = list("comboParity", {services_.Text(1109, "None"), services_.Text(1110, "Odd"),
                                     services_.Text(1111, "Even")});
  comboHandshake =
      list("comboHandshake",
           {services_.Text(1109, "None"), services_.Text(1112, "Xon / Xoff"),
            services_.Text(1113, "Hardware"), services_.Text(1114, "Xon/Xoff/Hardware")});
  parms->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(txtTerm, 1);
  layout->addWidget(panelStatus);
  layout->addWidget(panelMisc);
  layout->addWidget(panelParms);

  // The stored line settings (the key is made here, so that closing finds it).
  TerminalSettings s;
  {
    // Without a store file, or when it fails to load, `s` keeps the default TerminalSettings.
    platform::RegistryStore store(storeFile_);
    if (!storeFile_.isEmpty() && store.Load()) {
      if (!store.KeyExists(kTerminalKey)) {
        // FormClose writes only into an existing key, so making it here lets closing save the
        // settings.
        store.CreateKey(kTerminalKey);
        store.Save();
      }
      s = ReadTerminalSettings(store);
    }
  }
  comboSpeed->setCurrentIndex(comboSpeed->findText(QString::number(s.speed)));
  // 7 data bits maps to item 0 and 8 to item 1. Any other stored value gives -1 (no choice), which
  // SettingsFromLists turns back into the default.
  comboDataBits->setCurrentIndex(s.dataBits - 7 >= 0 && s.dataBits - 7 < 2 ? s.dataBits - 7 : -1);
  comboStopBits->setCurrentIndex(s.stopBits - 1 >= 0 && s.stopBits - 1 < 2 ? s.stopBits - 1 : -1);
  comboParity->setCurrentIndex(s.parity >= 0 && s.parity < 3 ? s.parity : -1);
  comboHandshake->setCurrentIndex(s.handshake >= 0 && s.handshake < 4 ? s.handshake : -1);
  // The ports with a device, each named with it; the item keeps the number.
  const std::vector<QString> devices = platform::PortDevicePaths();
  for (int n : platform::AvailablePorts())
    comboPort->addItem(PortChoiceText(n, devices[static_cast<std::size_t>(n - 1)]), n);
  if (comboPort->count() > 0) {
    // A stored port of 0 means COM1; a stored port absent from the list falls back to the first
    // item.
    const int port = s.port == 0 ? 1 : s.port;
    const int item = comboPort->findData(port);
    comboPort->setCurrentIndex(item >= 0 ? item : 0);
  } else {
    // With no ports the window can only be looked at; ShowClosedState keeps Open disabled for an
    // empty list too.
    cmdOpenPort->setEnabled(false);
    cmdClosePort->setEnabled(false);
  }

  timeLight.setObjectName("timeLight");
  timeLight.setInterval(kLightMs);
  // Each read restarts the timer, so the RX light goes out 30 ms after the last read.
  timeLight.setSingleShot(true);
  connect(&timeLight, &QTimer::timeout, this, [this] { SetLight(statLgtRec, false); });
  lineWatch_.setInterval(kLineWatchMs);
  connect(&lineWatch_, &QTimer::timeout, this, &TDNCTerm::WatchLines);

  connect(cmdOpenPort, &QPushButton::clicked, this, &TDNCTerm::cmdOpenPortClick);
  connect(cmdClosePort, &QPushButton::clicked, this, &TDNCTerm::cmdClosePortClick);
  connect(cmdClear, &QPushButton::clicked, this, &TDNCTerm::cmdClearClick);
  connect(cmdClose, &QPushButton::clicked, this, &TDNCTerm::cmdCloseClick);
  for (QComboBox* c : {comboSpeed, comboDataBits, comboStopBits, comboParity, comboHandshake})
    connect(c, &QComboBox::currentIndexChanged, this, &TDNCTerm::comboSpeedChange);
  const auto focusEditor = [this] {
    // Clicking a box or option gives focus back to the terminal, but only while it accepts input.
    if (txtTerm->isEnabled()) txtTerm->setFocus();
  };
  for (QCheckBox* b : {cboxCRLF, cboxEcho}) connect(b, &QCheckBox::clicked, this, focusEditor);
  for (QRadioButton* r : {optNone, optCtrl, optSOH, optReact})
    connect(r, &QRadioButton::clicked, this, focusEditor);
}

// Closing (done) saves the settings and hands over the log; a window torn
// down without closing leaves the port to its owner and drops the log.
TDNCTerm::~TDNCTerm() = default;

bool TDNCTerm::Lit(const QLabel* light) { return light->property(kLitProperty).toBool(); }

QString TDNCTerm::LogFileName() const { return log_ ? log_->fileName() : QString(); }

void TDNCTerm::SetLight(QLabel* light, bool on) {
  // The first call on a label finds no valid property and always applies a style.
  if (light->property(kLitProperty).isValid() && Lit(light) == on) return;
  light->setProperty(kLitProperty, on);
  light->setStyleSheet(on ? "background-color: #30d030; color: black;"
                          : "background-color: #305030; color: #a0a0a0;");
}

void TDNCTerm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Captions are translated again on every show.
  FormShow();
}

void TDNCTerm::FormShow() {
  const struct {
    QObject* control;
    const char* english;
    int number;
  } captions[] = {
      {this, "Port Explorer", 1084},    {lblStatus, "Status", 1006},
      {cmdOpenPort, "Open Port", 1085}, {cmdClosePort, "Close Port", 1086},
      {cboxLog, "Log to File", 1092},   {cboxCRLF, "Send CR/LF", 1087},
      {cboxEcho, "Echo", 1088},         {gboxCCDisp, "Control Characters:", 1089},
      {optNone, "Hide", 1090},          {optReact, "Honor", 1091},
      {cmdClear, "Clear", 314},         {cmdClose, "Close", 300},
  };
  for (const auto& c : captions) {
    // The status line keeps a text an open already put there.
    if (c.control == lblStatus && lblStatus->text() != "Status") continue;
    services_.Translate(c.control, QString::fromLatin1(c.english), c.number);
  }
  const struct {
    QComboBox* list;
    const char* english;
    int number;
  } hints[] = {{comboPort, "Port", 1062},          {comboSpeed, "Speed", 1063},
               {comboDataBits, "Data Bits", 1058}, {comboStopBits, "Stop Bits", 1059},
               {comboParity, "Parity", 1060},      {comboHandshake, "Handshake", 1054}};
  for (const auto& h : hints) h.list->setToolTip(services_.Text(h.number, h.english));
}

// --- line settings ----------------------------------------------------------------------
TerminalSettings TDNCTerm::SettingsFromLists() const {
  TerminalSettings s;
  // No choice stands for COM1, matching the constructor's reading of a stored 0.
  s.port = comboPort->currentIndex() < 0 ? 1 : comboPort->currentData().toInt();
  s.speed = SpeedFromItem(comboSpeed->currentText().toStdString());
  // A list without a choice opens with the usual default, not with an item
  // index of -1 turned into 6 data bits or 0 stop bits.
  s.dataBits =
      comboDataBits->currentIndex() < 0 ? kDefaults.dataBits : comboDataBits->currentIndex() + 7;
  s.stopBits =
      comboStopBits->currentIndex() < 0 ? kDefaults.stopBits : comboStopBits->currentIndex() + 1;
  s.parity = comboParity->currentIndex() < 0 ? kDefaults.parity : comboParity->currentIndex();
  s.handshake =
      comboHandshake->currentIndex() < 0 ? kDefaults.handshake : comboHandshake->currentIndex();
  return s;
}

void TDNCTerm::FillEntry() {
  const TerminalSettings s = SettingsFromLists();
  // Overwrites the terminal entry and makes it the current machine, so OpenDncPort and
  // LogLineSettings read these values.
  MEntry& e = machines_.MachineTable[kTerminalEntry];
  e.Port = s.port;
  e.Baud = s.speed;
  e.DataBits = s.dataBits;
  e.StopBits = s.stopBits;
  e.Parity = s.parity;
  e.Handshake = s.handshake;
  machines_.CurrentMachine = kTerminalEntry;
}

bool TDNCTerm::PortIsOpen() const { return !cmdOpenPort->isEnabled() && link_.IsOpen(); }

bool TDNCTerm::ReopenWithLists() {
  FillEntry();
  const DncPortOpen opened = OpenDncPort(link_, machines_.MachineTable[kTerminalEntry]);
  if (!opened.open) {
    lblStatus->setText(
        services_.Text(opened.text.number, QString::fromLatin1(opened.text.english)));
    return false;
  }
  // The terminal takes the port's arrivals until it closes the port.
  QObject::disconnect(avail_);
  // Dropping both connections first keeps a reopen from comboSpeedChange from connecting the
  // handlers twice.
  QObject::disconnect(gone_);
  avail_ = connect(&link_, &platform::SerialLink::TriggerAvail, this, &TDNCTerm::PortTriggerAvail);
  gone_ = connect(&link_, &platform::SerialLink::Disconnected, this, [this] {
    // A disabled Open button means this window holds the port open.
    if (!cmdOpenPort->isEnabled()) cmdClosePortClick();
  });
  lineWatch_.start();
  // Stays kDirectionNone only until traffic has been shown; after that, any reopen marks the
  // direction unknown.
  if (direction_ != kDirectionNone) direction_ = kDirectionUnknown;
  return true;
}

void TDNCTerm::ShowOpenState() {
  cmdOpenPort->setEnabled(false);
  // The port list and the log box are locked while open; the log choice is read only at open.
  comboPort->setEnabled(false);
  cmdClosePort->setEnabled(true);
  cboxLog->setEnabled(false);
  txtTerm->setEnabled(true);
  txtTerm->setFocus();
}

void TDNCTerm::ShowClosedState() {
  QObject::disconnect(avail_);
  QObject::disconnect(gone_);
  lineWatch_.stop();
  // The RX light is left to its single-shot timer.
  for (QLabel* l : {statLgtSend, statLgtDSR, statLgtCTS}) SetLight(l, false);
  txtTerm->setEnabled(false);
  cmdClosePort->setEnabled(false);
  cmdOpenPort->setEnabled(comboPort->count() > 0);
  comboPort->setEnabled(true);
  cboxLog->setEnabled(true);
}

void TDNCTerm::cmdOpenPortClick() {
  // The log file is made once and kept across later opens and closes of the port, until the window
  // closes.
  logging_ = cboxLog->isChecked();
  if (logging_ && !log_) {
    // Private to the user, named by the system; the log goes on without a
    // file when it cannot be made.
    log_ = std::make_unique<QTemporaryFile>(platform::TemporaryFolder() + "/LogXXXXXX");
    if (!log_->open()) log_.reset();
  }
  const bool opened = ReopenWithLists();
  if (opened) {
    ShowOpenState();
    lblStatus->setText(services_.Text(1132, "Port open"));
  }
  if (logging_) {
    // The stamp and settings are logged whether the open succeeded or not; LogLineSettings reads
    // the entry FillEntry just filled.
    LogTimeStamp();
    if (opened) {
      WriteLog(" " + services_.Text(1135, "Port opened").toStdString() + Dashes(kOpenedDashes) +
               kLineBreak);
    } else {
      WriteLog(" " + services_.Text(1136, "Port open request failed").toStdString());
    }
    LogLineSettings();
  }
}

void TDNCTerm::cmdClosePortClick() {
  // The connections are dropped before Close, so a Disconnected signal raised during closing no
  // longer reaches this window.
  ShowClosedState();
  link_.Close();
  const QString status = services_.Text(1133, "Port closed");
  lblStatus->setText(status);
  if (logging_) {
    LogTimeStamp();
    WriteLog(" " + status.toStdString() + Dashes(kClosedDashes) + kLineBreak);
  }
}

void TDNCTerm::comboSpeedChange() {
  // Acts only while this window holds the port open.
  if (cmdOpenPort->isEnabled() || !cmdClosePort->isEnabled()) return;
  QObject::disconnect(avail_);
  // ReopenWithLists connects the handlers again and restarts the line timer if the open succeeds.
  lineWatch_.stop();
  link_.Close();
  if (ReopenWithLists()) {
    txtTerm->setFocus();
  } else {
    // The port is closed now: show it so, with the reason on the status line,
    // rather than leave typing going nowhere.
    const QString reason = lblStatus->text();
    ShowClosedState();
    lblStatus->setText(reason);
  }
  // The new settings are logged even when the reopen failed.
  if (logging_) {
    LogTimeStamp();
    WriteLog(" ");
    LogLineSettings();
  }
}

// --- traffic ----------------------------------------------------------------------------
ControlDisplay TDNCTerm::Display() const {
  if (optNone->isChecked()) return ControlDisplay::Hide;
  if (optCtrl->isChecked()) return ControlDisplay::Caret;
  if (optReact->isChecked()) return ControlDisplay::Honor;
  // The [SOH] option is the remaining case.
  return ControlDisplay::Soh;
}

std::string TDNCTerm::ControlCharText(uint8_t code) const {
  return dnc::ControlCharText(code, Display());
}

// Example: a 560 px viewport with an 8 px "W" gives 70 columns; never fewer than 4.
int TDNCTerm::VisibleColumns() const {
  const long charWidth = txtTerm->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                                QsciScintillaBase::STYLE_DEFAULT, "W");
  if (charWidth <= 0) return kWrapColumn;
  return std::max(4, static_cast<int>(txtTerm->viewport()->width() / charWidth));
}

int TDNCTerm::CaretColumn() const {
  const long pos = txtTerm->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  return static_cast<int>(txtTerm->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, pos));
}

void TDNCTerm::InsertShown(const std::string& text) {
  if (text.empty()) return;
  // Moving to the end first means arrivals are appended even if the user clicked elsewhere in the
  // text.
  txtTerm->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  ReplaceSelectionBytes(txtTerm, text, kTerminalLineBreak);
  txtTerm->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
}

void TDNCTerm::WriteLog(const std::string& text) {
  if (log_ && !text.empty()) log_->write(text.data(), static_cast<qint64>(text.size()));
}

void TDNCTerm::SetDirection(int32_t direction) {
  // dnc::SetDirection updates direction_ and returns separate text for the screen and for the log.
  const DirectionChange change = dnc::SetDirection(&direction_, direction);
  InsertShown(change.screen);
  if (logging_) WriteLog(change.log);
}

// The count is ignored; whatever the link has buffered is read.
void TDNCTerm::PortTriggerAvail(int) {
  const QByteArray bytes = link_.Read();
  if (bytes.isEmpty()) return;
  SetLight(statLgtRec, true);
  timeLight.start();
  txtTerm->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  SetDirection(kDirectionIn);
  // All of one read goes in with one insert: a character at a time cannot
  // keep up with a fast line.
  const ControlDisplay mode = Display();
  const int columns = VisibleColumns();
  // The column is passed by pointer, so wrapping continues from where the caret stands.
  int column = CaretColumn();
  const std::string_view data(bytes.constData(), static_cast<size_t>(bytes.size()));
  const std::string shown = ReceivedScreenText(data, mode, &column, columns);
  InsertShown(shown);
  // The log gets its own rendering of the bytes, not the screen text.
  if (logging_) WriteLog(ReceivedLogText(data, mode));
}

void TDNCTerm::txtTermKeyPress(uint8_t key) {
  // Typing does nothing while the link is closed.
  if (!link_.IsOpen()) return;
  txtTerm->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  SetDirection(kDirectionOut);
  const ControlDisplay mode = Display();
  const int columns = VisibleColumns();
  int column = CaretColumn();
  std::string shown;
  // With Send CR/LF, Return sends CR then LF and is always shown, whatever the Echo box says.
  // Otherwise Echo governs only the screen; the log gets the text either way.
  if (key == '\r' && cboxCRLF->isChecked()) {
    link_.PutChar('\r');
    link_.PutChar('\n');
    const std::string text = dnc::ControlCharText('\r', mode) + dnc::ControlCharText('\n', mode);
    AppendShown(shown, text, &column, columns);
    InsertShown(shown);
    if (logging_) WriteLog(text);
  } else {
    link_.PutChar(static_cast<char>(key));
    const std::string text = TypedCharText(key, mode);
    if (cboxEcho->isChecked()) {
      AppendShown(shown, text, &column, columns);
      InsertShown(shown);
    }
    if (logging_) WriteLog(text);
  }
  SetLight(statLgtSend, true);
  // Restarting the clock lets WatchLines keep the TX light on for at least kLightMs.
  txLit_.start();
}

void TDNCTerm::WatchLines() {
  if (!link_.IsOpen()) return;
  // TX goes out only once the output buffer is empty and kLightMs have passed since the last key.
  if (Lit(statLgtSend) && link_.OutBuffUsed() == 0 && txLit_.elapsed() >= kLightMs)
    SetLight(statLgtSend, false);
  // A device that cannot tell its modem lines (a pseudo-terminal) leaves them unlit.
  SetLight(statLgtCTS, link_.CTS());
  SetLight(statLgtDSR, link_.DSR());
}

bool TDNCTerm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtTerm && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Any single character up to 0xFF is sent as one byte and kept from the editor; keys without
    // such text, other than Return and Enter, reach the editor unchanged.
    if (text.size() == 1 && text[0].unicode() <= 0xFF) {
      txtTermKeyPress(static_cast<uint8_t>(text[0].unicode()));
      return true;
    }
    // Catches Return and Enter presses whose text is not a single Latin-1 character.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      txtTermKeyPress('\r');
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// --- the log ------------------------------------------------------------------------------
void TDNCTerm::LogTimeStamp() {
  const QTime now = QTime::currentTime();
  // The separator follows the user's locale.
  WriteLog(dnc::LogTimeStamp(now.hour(), now.minute(), now.second(), TimeSeparator()));
}

void TDNCTerm::LogLineSettings() {
  // Port, speed and bit counts come from the terminal entry; parity and handshake are logged as
  // the lists' words rather than numbers.
  const MEntry& e = machines_.MachineTable[kTerminalEntry];
  TerminalSettings s;
  s.port = e.Port;
  s.speed = e.Baud;
  s.dataBits = e.DataBits;
  s.stopBits = e.StopBits;
  WriteLog(dnc::LogLineSettings(s, comboParity->currentText().toStdString(),
                                comboHandshake->currentText().toStdString()));
}

// --- closing ------------------------------------------------------------------------------
void TDNCTerm::cmdClearClick() { txtTerm->clear(); }

// accept goes through done, which runs FormClose.
void TDNCTerm::cmdCloseClick() { accept(); }

void TDNCTerm::done(int result) {
  // closed_ makes FormClose run only once if done is called again.
  if (!closed_) FormClose();
  QDialog::done(result);
}

void TDNCTerm::FormClose() {
  closed_ = true;
  // The port is closed only when this window opened it, as shown by the enabled Close Port button.
  if (link_.IsOpen() && cmdClosePort->isEnabled()) cmdClosePortClick();
  const TerminalSettings s = SettingsFromLists();
  if (!storeFile_.isEmpty()) {
    platform::RegistryStore store(storeFile_);
    // Saves only into the key the constructor made, so a missing or unloadable store is left
    // alone.
    if (store.Load() && store.KeyExists(kTerminalKey)) {
      WriteTerminalSettings(store, s);
      store.Save();
    }
  }
  if (log_) {
    log_->flush();
    log_->close();
    // The opener is called before the reset, while the temporary file still exists.
    if (openLog_) openLog_(log_->fileName());
    log_.reset();  // removes the file
  }
}

}  // namespace corvelle::dnc
