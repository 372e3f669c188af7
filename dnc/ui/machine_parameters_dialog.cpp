/*
 * Builds the three-page parameter dialog in code and names every control, so that the CheckBox,
 * Combo and TrigBox lookups and the kCaptions table can find it later. SetFromEntry copies entry
 * CurrentMachine into the controls through the kFunctControls, kFlagControls and kListControls
 * tables. It also copies the entry's triggers into machines_.TrigEdit, the working buffer that the
 * trigger boxes display and the character picker writes. cmdOkClick reads the same tables back,
 * writes TrigEdit into the entry and saves to storeFile_. The event filter opens the picker when a
 * read-only trigger box is clicked and ignores typed keys in the combo boxes. Each page's format
 * buttons redraw that page's boxes.
 */
#include "dnc/ui/machine_parameters_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "appcore/window_services.h"
#include "dnc/machine_parameters.h"
#include "dnc/ui/character_picker.h"
#include "dnc/ui/dnc_help_context.h"
#include "dnc/ui/port_choice.h"
#include "platform/cp1252_codec.h"
#include "platform/serial/port_table.h"

namespace corvelle::dnc {

namespace {

// Dynamic property that holds a trigger box's position in TrigEdit; eventFilter also uses its
// presence to tell trigger boxes apart from other line edits.
constexpr char kTagProperty[] = "trigPosition";
// Fixed width in pixels of each trigger box.
constexpr int kTrigBoxWidth = 44;

// Captions of the controls that have a text number, replaced at show time.
struct Caption {
  const char* name;
  const char* english;
  int number;
};
// One text number can appear twice, for example 1066 for both cbNulls and cbNullsUp, because the
// Send and Receive pages share wording.
constexpr Caption kCaptions[] = {
    {"GroupBox1", "Capabilities", 1051},
    {"cbDownload", "Show on Send menu", 1052},
    {"cbUpload", "Show on Receive menu", 1053},
    {"grpPort", "Port", 1062},
    {"grpSpeed", "Speed", 1063},
    {"grpDataBits", "Data Bits", 1058},
    {"grpStopBits", "Stop Bits", 1059},
    {"grpParity", "Parity", 1060},
    {"grpCCode", "Character Code", 1061},
    {"grpEOB", "EOB", 1057},
    {"GroupBox4", "Handshaking", 1054},
    {"GroupBox5", "Protocol", 1055},
    {"grpDelay", "Delay (MSec)", 1056},
    {"lblInterBlock", "Between blocks:", 1107},
    {"lblInterChar", "Between characters:", 1108},
    {"cbDripFeed", "Single CNC block per buffer for Xon/Xoff", 1072},
    {"GroupBox7", "Do Not Send...", 1064},
    {"cbNulls", "Nulls", 1066},
    {"cbSpaces", "Spaces", 1067},
    {"cbComments", "Comments", 1068},
    {"cbNoSendLT32", "Characters below ASCII 32", 1094},
    {"cbNoSendGT127", "Characters above ASCII 127", 1095},
    {"lblCharsFilterOut", "Characters:", 1065},
    {"GroupBox2", "Editor operation", 1079},
    {"cbImmediateOk", "Allow Immediate Send", 1081},
    {"lblDownExt", "Associated Extension:", 1080},
    {"GroupBox8", "Event triggers", 1069},
    {"lblTrigStartDown", "Start command character(s):", 1070},
    {"lblRespStartDown", "Ready response character(s):", 1071},
    {"lblTrigStopDown", "Stop command character(s):", 1073},
    {"lblRespStopDown", "Done response character(s):", 1074},
    {"lblDataStart", "Start sequence:", 1120},
    {"lblDataEnd", "End sequence:", 1121},
    {"optCtrlDn", "\"Ctrl\" format", 1075},
    {"optSOHDn", "\"SOH\" format", 1076},
    {"optHexDn", "Hexadecimal", 1077},
    {"optDecDn", "Decimal", 1078},
    {"GroupBox9", "Miscellaneous", 368},
    {"cbNullsAtStart", "Precede  with nulls", 1098},
    {"cbNullsAtEnd", "Follow with nulls", 1099},
    {"cbProcessIncludes", "Process INCLUDE lines", 1122},
    {"GroupBox3", "Do Not Receive...", 1064},
    {"cbNullsUp", "Nulls", 1066},
    {"cbSpacesUp", "Spaces", 1067},
    {"cbCommentsUp", "Comments", 1068},
    {"cbRemBlankLines", "Remove blank lines", 1093},
    {"cbNoReceiveLT32", "Characters below ASCII 32", 1094},
    {"cbNoReceiveGT127", "Characters above ASCII 127", 1095},
    {"lblCharsFilterIn", "Characters:", 1065},
    {"GroupBox6", "Event triggers", 1069},
    {"lblTrigStartUp", "Start command character(s):", 1070},
    {"lblRespStartUp", "Ready response character(s):", 1071},
    {"lblTrigStopUp", "Stop command character(s):", 1073},
    {"lblRespStopUp", "Done response character(s):", 1074},
    {"optCtrlUp", "\"Ctrl\" format", 1075},
    {"optSOHUp", "\"SOH\" format", 1076},
    {"optHexUp", "Hexadecimal", 1077},
    {"optDecUp", "Decimal", 1078},
    {"cmdOk", "OK", 306},
    {"cmdCancel", "Cancel", 326},
};

// Searches the table linearly by object name: English("cbNulls") gives "Nulls", and a name missing
// from the table is returned as its own caption.
QString English(const char* name) {
  for (const Caption& c : kCaptions)
    if (QLatin1String(c.name) == QLatin1String(name)) return QString::fromLatin1(c.english);
  return QString::fromLatin1(name);
}

// The trigger rows of a page: label name, trigger.
struct TrigRow {
  // Object name of the row's label.
  const char* label;
  // Trigger index; it selects the box-name prefix and the block of TrigEdit that the row shows.
  int trigger;
};
// The Send page has six trigger rows.
constexpr TrigRow kSendRows[] = {
    {"lblTrigStartDown", kTrigSendStart}, {"lblRespStartDown", kTrigSendReady},
    {"lblTrigStopDown", kTrigSendStop},   {"lblRespStopDown", kTrigSendDone},
    {"lblDataStart", kTrigStartSequence}, {"lblDataEnd", kTrigEndSequence}};
// The Receive page has four trigger rows, with no start or end sequence.
constexpr TrigRow kReceiveRows[] = {{"lblTrigStartUp", kTrigReceiveStart},
                                    {"lblRespStartUp", kTrigReceiveReady},
                                    {"lblTrigStopUp", kTrigReceiveStop},
                                    {"lblRespStopUp", kTrigReceiveDone}};

}  // namespace

// Build must run before SetFromEntry, because SetFromEntry finds the controls by their names.
TDNCParmsForm::TDNCParmsForm(DncMachines& machines, const WindowServices& services,
                             QString storeFile, QWidget* owner)
    : QDialog(owner), machines_(machines), services_(services), storeFile_(std::move(storeFile)) {
  setObjectName("DNCParmsForm");
  setProperty(dnc::kHelpContextProperty, dnc::kDncHelpContext);
  Build();
  SetFromEntry();
}

void TDNCParmsForm::Build() {
  // Each factory sets the object name that the lookups and the caption table use, and gives the
  // control its English caption at once.
  const auto check = [this](const char* name) {
    auto* box = new QCheckBox(English(name), this);
    box->setObjectName(name);
    return box;
  };
  const auto group = [this](const char* name) {
    auto* box = new QGroupBox(English(name), this);
    box->setObjectName(name);
    return box;
  };
  const auto label = [this](const char* name) {
    auto* l = new QLabel(English(name), this);
    l->setObjectName(name);
    return l;
  };
  // Each combo box gets the dialog's event filter, which restricts the keys it accepts.
  const auto combo = [this](const char* name, const QStringList& items) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->addItems(items);
    c->installEventFilter(this);
    return c;
  };
  // Puts the combo box in a group box with a vertical layout; the port group later appends its
  // note to that layout.
  const auto comboGroup = [&](const char* groupName, QComboBox* c) {
    QGroupBox* g = group(groupName);
    auto* l = new QVBoxLayout(g);
    l->addWidget(c);
    return g;
  };
  const auto radio = [this](const char* name) {
    auto* r = new QRadioButton(English(name), this);
    r->setObjectName(name);
    return r;
  };
  // For each row, places the label in column column0 and kTriggerLength read-only boxes to its
  // right. Box k, counting from 1, is named prefix plus k and tagged trigger*kTriggerLength+k-1;
  // for example, box 3 of trigger t gets tag t*kTriggerLength+2.
  const auto trigRows = [&](QGroupBox* box, const auto& rows, int column0) {
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (const TrigRow& r : rows) {
      grid->addWidget(label(r.label), row, column0);
      for (int k = 1; k <= kTriggerLength; ++k) {
        auto* edit = new QLineEdit(this);
        // This name is the one that TrigBox and FillTrigBoxes rebuild when they look a box up.
        edit->setObjectName(QString::fromLatin1(kTrigBoxPrefixes[r.trigger]) + QString::number(k));
        edit->setReadOnly(true);
        edit->setFixedWidth(kTrigBoxWidth);
        edit->setAlignment(Qt::AlignCenter);
        // The tag counts from 0, while the number in the name counts from 1.
        edit->setProperty(kTagProperty, r.trigger * kTriggerLength + k - 1);
        edit->installEventFilter(this);
        grid->addWidget(edit, row, column0 + k);
      }
      ++row;
    }
    return grid;
  };

  // A "Do not ..." group: six check boxes in two columns and the filter box.
  const auto filterGroup = [&](const char* groupName, const std::array<const char*, 6>& boxes,
                               const char* labelName, const char* editName) {
    QGroupBox* box = group(groupName);
    auto* grid = new QGridLayout(box);
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i])
        grid->addWidget(check(boxes[i]), static_cast<int>(i % 3), static_cast<int>(i / 3));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(editName);
    grid->addWidget(label(labelName), 3, 0);
    grid->addWidget(edit, 3, 1);
    return std::make_pair(box, edit);
  };
  // A page's four format buttons beside its trigger rows.
  const auto formatButtons = [&](QGridLayout* grid, const std::array<const char*, 4>& names,
                                 void (TDNCParmsForm::*onClick)()) {
    std::array<QRadioButton*, 4> buttons{};
    for (int i = 0; i < 4; ++i) {
      buttons[static_cast<size_t>(i)] = radio(names[static_cast<size_t>(i)]);
      grid->addWidget(buttons[static_cast<size_t>(i)], i, kTriggerLength + 1);
      connect(buttons[static_cast<size_t>(i)], &QRadioButton::clicked, this, onClick);
    }
    return buttons;
  };

  pages = new QTabWidget(this);
  pages->setObjectName("pages");

  // --- General Specifications ---
  auto* general = new QWidget;
  general->setObjectName("tabGeneral");
  auto* g = new QGridLayout(general);
  QGroupBox* caps = group("GroupBox1");
  auto* capsLayout = new QVBoxLayout(caps);
  capsLayout->addWidget(check("cbDownload"));
  capsLayout->addWidget(check("cbUpload"));
  g->addWidget(caps, 0, 0, 1, 2);
  // Each COM number with the device it stands for here; a number without a
  // device says so when chosen.
  QStringList ports;
  // Item n, counting from 1, is shown with devices[n-1] when that many devices exist, and with an
  // empty path otherwise.
  const std::vector<QString> devices = platform::PortDevicePaths();
  for (int n = 1; n <= kPortItems; ++n)
    ports << PortChoiceText(n, n <= static_cast<int>(devices.size()) ? devices[n - 1] : QString());
  QComboBox* portCombo = combo("comboPort", ports);
  QGroupBox* portGroup = comboGroup("grpPort", portCombo);
  auto* portNote = new PortNote(portGroup);
  portNote->setObjectName("lblPortDevice");
  portGroup->layout()->addWidget(portNote);
  // devices is captured by value so the lambda still has it after Build returns. Item index i
  // stands for port i+1, and an index of -1 clears the note.
  connect(portCombo, &QComboBox::currentIndexChanged, portNote, [portNote, devices](int item) {
    const QString path = item >= 0 && item < static_cast<int>(devices.size()) ? devices[item] : "";
    portNote->SetNote(item < 0 ? QString() : PortDeviceNote(item + 1, path));
  });
  g->addWidget(portGroup, 1, 0);
  QStringList speeds;
  for (int32_t s : kSpeeds) speeds << QString::number(s);
  comboSpeed = combo("comboSpeed", speeds);
  g->addWidget(comboGroup("grpSpeed", comboSpeed), 1, 1);
  g->addWidget(comboGroup("grpDataBits", combo("comboDataBits", {"7", "8"})), 2, 0);
  g->addWidget(comboGroup("grpStopBits", combo("comboStopBits", {"1", "2"})), 2, 1);
  g->addWidget(comboGroup("grpParity", combo("comboParity", {services_.Text(1109, "None"),
                                                             services_.Text(1110, "Odd"),
                                                             services_.Text(1111, "Even")})),
               3, 0);
  g->addWidget(comboGroup("grpCCode", combo("comboCCode", {"ASCII", "EIA"})), 3, 1);
  g->addWidget(comboGroup("grpEOB", combo("comboEOB", {"CRLF", "CR", "LF"})), 4, 0);
  g->addWidget(
      comboGroup("GroupBox4", combo("comboHandshake", {services_.Text(1109, "None"),
                                                       services_.Text(1112, "Xon / Xoff"),
                                                       services_.Text(1113, "Hardware"),
                                                       services_.Text(1114, "Xon/Xoff/Hardware")})),
      4, 1);
  g->addWidget(comboGroup("GroupBox5",
                          combo("comboProtocol", {"ASCII", "Xmodem", "Xmodem CRC", "1K Xmodem"})),
               5, 0);
  QGroupBox* delay = group("grpDelay");
  auto* delayLayout = new QFormLayout(delay);
  // The pattern accepts digits only; because of the star, an empty field is also accepted.
  const auto digitsOnly = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
  txtDelay = new QLineEdit("0", this);
  txtDelay->setObjectName("txtDelay");
  txtCDelay = new QLineEdit("0", this);
  txtCDelay->setObjectName("txtCDelay");
  for (QLineEdit* e : {txtDelay, txtCDelay}) e->setValidator(digitsOnly);
  delayLayout->addRow(label("lblInterBlock"), txtDelay);
  delayLayout->addRow(label("lblInterChar"), txtCDelay);
  g->addWidget(delay, 5, 1);
  g->addWidget(check("cbDripFeed"), 6, 0, 1, 2);
  pages->addTab(general, services_.Text(1050, "General Specifications"));

  // --- Send ---
  auto* send = new QWidget;
  send->setObjectName("tabSend");
  auto* s = new QGridLayout(send);
  // Only five boxes here: the null sixth slot leaves row 2 of column 1 empty.
  const auto [notSend, filterOut] = filterGroup(
      "GroupBox7", {"cbNulls", "cbSpaces", "cbComments", "cbNoSendLT32", "cbNoSendGT127", nullptr},
      "lblCharsFilterOut", "txtCharsFilterOut");
  txtCharsFilterOut = filterOut;
  s->addWidget(notSend, 0, 0);
  QGroupBox* editorOp = group("GroupBox2");
  auto* editorLayout = new QFormLayout(editorOp);
  editorLayout->addRow(check("cbImmediateOk"));
  txtDownExt = new QLineEdit(this);
  txtDownExt->setObjectName("txtDownExt");
  editorLayout->addRow(label("lblDownExt"), txtDownExt);
  s->addWidget(editorOp, 0, 1);
  QGroupBox* sendTriggers = group("GroupBox8");
  auto* sendGrid = trigRows(sendTriggers, kSendRows, 0);
  const auto send4 = formatButtons(sendGrid, {"optCtrlDn", "optSOHDn", "optHexDn", "optDecDn"},
                                   &TDNCParmsForm::optCtrlDnClick);
  optCtrlDn = send4[0];
  optSOHDn = send4[1];
  optHexDn = send4[2];
  optDecDn = send4[3];
  s->addWidget(sendTriggers, 1, 0, 1, 2);
  QGroupBox* misc = group("GroupBox9");
  auto* miscLayout = new QHBoxLayout(misc);
  miscLayout->addWidget(check("cbNullsAtStart"));
  miscLayout->addWidget(check("cbNullsAtEnd"));
  miscLayout->addWidget(check("cbProcessIncludes"));
  s->addWidget(misc, 2, 0, 1, 2);
  pages->addTab(send, services_.Text(1083, "Send"));

  // --- Receive ---
  auto* receive = new QWidget;
  receive->setObjectName("tabReceive");
  auto* v = new QGridLayout(receive);
  const auto [notReceive, filterIn] =
      filterGroup("GroupBox3",
                  {"cbNullsUp", "cbSpacesUp", "cbCommentsUp", "cbRemBlankLines", "cbNoReceiveLT32",
                   "cbNoReceiveGT127"},
                  "lblCharsFilterIn", "txtCharsFilterIn");
  txtCharsFilterIn = filterIn;
  v->addWidget(notReceive, 0, 0);
  QGroupBox* receiveTriggers = group("GroupBox6");
  auto* receiveGrid = trigRows(receiveTriggers, kReceiveRows, 0);
  const auto receive4 =
      formatButtons(receiveGrid, {"optCtrlUp", "optSOHUp", "optHexUp", "optDecUp"},
                    &TDNCParmsForm::optCtrlUpClick);
  optCtrlUp = receive4[0];
  optSOHUp = receive4[1];
  optHexUp = receive4[2];
  optDecUp = receive4[3];
  v->addWidget(receiveTriggers, 1, 0);
  // Stretches the empty row below, so the Receive groups stay at the top.
  v->setRowStretch(2, 1);
  pages->addTab(receive, services_.Text(1082, "Receive"));

  cmdOk = new QPushButton("OK", this);
  cmdOk->setObjectName("cmdOk");
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  // Neither button becomes the default on focus, so Enter in a field does not close the dialog.
  cmdOk->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages, 1);
  layout->addLayout(buttons);
  connect(cmdOk, &QPushButton::clicked, this, &TDNCParmsForm::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &TDNCParmsForm::cmdCancelClick);
}

// findChild returns null for an unknown name. SetFromEntry and cmdOkClick dereference the result,
// so every name in the control tables must match a control built above.
QCheckBox* TDNCParmsForm::CheckBox(const char* name) const { return findChild<QCheckBox*>(name); }
QComboBox* TDNCParmsForm::Combo(const char* name) const { return findChild<QComboBox*>(name); }

// The reverse of the tag set in trigRows: t=position/kTriggerLength and
// k=position%kTriggerLength+1. Positions outside 0 to kTrigEditSize-1 give null.
QLineEdit* TDNCParmsForm::TrigBox(int position) const {
  if (position < 0 || position >= kTrigEditSize) return nullptr;
  const int t = position / kTriggerLength;
  const int k = position % kTriggerLength + 1;
  return findChild<QLineEdit*>(QString::fromLatin1(kTrigBoxPrefixes[t]) + QString::number(k));
}

void TDNCParmsForm::SetFromEntry() {
  // CurrentMachine must be a valid index into MachineTable.
  const MEntry& e = machines_.MachineTable[static_cast<size_t>(machines_.CurrentMachine)];
  for (const FunctControl& f : kFunctControls) CheckBox(f.name)->setChecked((e.Funct & f.bit) != 0);
  for (const FlagControl& f : kFlagControls) CheckBox(f.name)->setChecked(e.*f.field);
  for (const ListControl& l : kListControls) Combo(l.name)->setCurrentIndex(ListIndex(l, e));
  comboSpeed->setCurrentIndex(SpeedIndex(e.Baud));
  txtDelay->setText(QString::number(e.Delay));
  txtCDelay->setText(QString::number(e.CDelay));
  txtDownExt->setText(platform::DecodeCp1252(e.Extdn));
  // Checks the format buttons from LastDFmt before the trigger boxes are drawn in that format.
  ShowDisplayFormat();
  // The same helper is called with 1 on the OK path, on text read back from these fields.
  txtCharsFilterOut->setText(platform::DecodeCp1252(ControlCharsToCaret(e.FilterDN, 0)));
  txtCharsFilterIn->setText(platform::DecodeCp1252(ControlCharsToCaret(e.FilterUP, 0)));
  // TrigEdit is overwritten from the entry each time the dialog is built, which discards any
  // earlier picks.
  machines_.TrigEdit = TrigEditFromEntry(e);
  // First writes each raw character, leaving zero codes empty; the next loop redraws the non-zero
  // ones in LastDFmt.
  for (int t = 0; t < kTriggerCount; ++t) FillTrigBoxes(kTrigBoxPrefixes[t], t);
  for (int p = 0; p < kTrigEditSize; ++p) RefreshTrigBox(TrigBox(p), machines_.LastDFmt);
}

QString TDNCParmsForm::FormatTrigChar(int code, int format) {
  return platform::DecodeCp1252(dnc::FormatTrigChar(code, format));
}

// Reads the buttons of the page now shown. On the General page, or when none of SOH, Hex or Dec is
// checked, the result is kFormatCtrl.
int TDNCParmsForm::CurrentDisplayFormat() const {
  const auto selected = [](QRadioButton* soh, QRadioButton* hex, QRadioButton* dec) {
    if (soh->isChecked()) return kFormatSoh;
    if (hex->isChecked()) return kFormatHex;
    if (dec->isChecked()) return kFormatDec;
    return kFormatCtrl;
  };
  const QString page = pages->currentWidget()->objectName();
  if (page == "tabSend") return selected(optSOHDn, optHexDn, optDecDn);
  if (page == "tabReceive") return selected(optSOHUp, optHexUp, optDecUp);
  return kFormatCtrl;
}

// Indexes both arrays by the format value itself, so the formats serve as positions 0 to 3 in the
// order Ctrl, SOH, Hex, Dec; any value outside kFormatCtrl to kFormatDec shows Ctrl.
void TDNCParmsForm::ShowDisplayFormat() {
  const int f = machines_.LastDFmt;
  QRadioButton* send[] = {optCtrlDn, optSOHDn, optHexDn, optDecDn};
  QRadioButton* receive[] = {optCtrlUp, optSOHUp, optHexUp, optDecUp};
  const int index = f >= kFormatCtrl && f <= kFormatDec ? f : kFormatCtrl;
  send[index]->setChecked(true);
  receive[index]->setChecked(true);
}

// Ignores a null box. For a zero code the box keeps its current text rather than being cleared.
void TDNCParmsForm::RefreshTrigBox(QLineEdit* box, int format) {
  if (!box) return;
  const int p = box->property(kTagProperty).toInt();
  const auto code = static_cast<uint8_t>(machines_.TrigEdit[static_cast<size_t>(p)]);
  if (code == 0) return;
  box->setText(platform::DecodeCp1252(TrigBoxText(code, format)));
}

// Shows each character raw, with an empty box for a zero code; a name that matches no box is
// skipped.
void TDNCParmsForm::FillTrigBoxes(const char* prefix, int trigger) {
  for (int k = 1; k <= kTriggerLength; ++k) {
    auto* box = findChild<QLineEdit*>(QString::fromLatin1(prefix) + QString::number(k));
    if (!box) continue;
    const char c = machines_.TrigEdit[static_cast<size_t>(trigger * kTriggerLength + k - 1)];
    box->setText(c == 0 ? QString() : platform::DecodeCp1252(std::string(1, c)));
  }
}

// Redraws every box of the Send page's triggers in the newly checked format; the Receive boxes are
// not touched.
void TDNCParmsForm::optCtrlDnClick() {
  const int format = CurrentDisplayFormat();
  for (int t : kSendPageTriggers)
    for (int k = 0; k < kTriggerLength; ++k)
      RefreshTrigBox(TrigBox(t * kTriggerLength + k), format);
}

// Same as optCtrlDnClick, but for the Receive page's triggers.
void TDNCParmsForm::optCtrlUpClick() {
  const int format = CurrentDisplayFormat();
  for (int t : kReceivePageTriggers)
    for (int k = 0; k < kTriggerLength; ++k)
      RefreshTrigBox(TrigBox(t * kTriggerLength + k), format);
}

void TDNCParmsForm::txtTrigStartDown1Click(QLineEdit* box) {
  const int p = box->property(kTagProperty).toInt();
  // The picker is given the address of PickedChar and writes the chosen code there.
  TFrmInsertChar picker(&PickedChar, services_, this);
  // A cancelled pick leaves both TrigEdit and the box unchanged.
  if (picker.exec() != QDialog::Accepted) return;
  // Only the working buffer changes here; the entry receives it only in cmdOkClick.
  machines_.TrigEdit[static_cast<size_t>(p)] = static_cast<char>(PickedChar);
  box->setText(platform::DecodeCp1252(TrigBoxText(PickedChar, CurrentDisplayFormat())));
}

bool TDNCParmsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // The tag property marks a trigger box; the click is consumed and replaced by the picker,
    // since the boxes are read-only.
    if (box && box->property(kTagProperty).isValid()) {
      txtTrigStartDown1Click(box);
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(watched)) {
    // A choice comes from the list or the arrow keys only; the dialog's own
    // keys (Tab, Esc, Enter) still work.
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Escape:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return false;
      // Any other key is consumed, so typing a letter does not change the choice.
      default:
        return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TDNCParmsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Runs at each show. A caption whose control is not found is skipped.
void TDNCParmsForm::FormShow() {
  for (const Caption& c : kCaptions) {
    if (QObject* control = findChild<QObject*>(c.name))
      services_.Translate(control, QString::fromLatin1(c.english), c.number);
  }
  // "Remove blank lines" has a newer wording where the language file has it.
  if (!services_.TranslatedText(336).isEmpty())
    CheckBox("cbRemBlankLines")->setText(services_.TranslatedText(336));
}

void TDNCParmsForm::cmdOkClick() {
  // Saved from whichever page is visible, so pressing OK on the General page stores kFormatCtrl.
  machines_.LastDFmt = CurrentDisplayFormat();
  MEntry& e = machines_.MachineTable[static_cast<size_t>(machines_.CurrentMachine)];
  for (const FunctControl& f : kFunctControls) {
    // Sets or clears only the bit of each listed control; the other bits of Funct stay as they
    // were.
    if (CheckBox(f.name)->isChecked())
      e.Funct |= f.bit;
    else
      e.Funct &= ~f.bit;
  }
  for (const ListControl& l : kListControls) ApplyListIndex(l, Combo(l.name)->currentIndex(), e);
  e.Baud = SpeedFromIndex(comboSpeed->currentIndex());
  e.Delay = DelayFromText(txtDelay->text().toStdString());
  e.CDelay = DelayFromText(txtCDelay->text().toStdString());
  e.Extdn = platform::EncodeCp1252(txtDownExt->text());
  for (const FlagControl& f : kFlagControls) e.*f.field = CheckBox(f.name)->isChecked();
  e.FilterDN = ControlCharsToCaret(platform::EncodeCp1252(txtCharsFilterOut->text()), 1);
  e.FilterUP = ControlCharsToCaret(platform::EncodeCp1252(txtCharsFilterIn->text()), 1);
  // Writes the picked trigger characters from the working buffer into the entry.
  TrigEditToEntry(machines_.TrigEdit, e);
  QString error;
  // Saves only when a store file was given. A failed save shows the error, but the dialog is still
  // accepted and the entry keeps the new values in memory.
  if (!storeFile_.isEmpty() && !SaveMachineParameters(storeFile_, machines_, &error)) {
    services_.ShowMessage(services_.MessageCaption(), error, platform::MessageIcon::Error);
  }
  accept();
}

// Rejects without writing to the entry; any characters picked stay only in TrigEdit.
void TDNCParmsForm::cmdCancelClick() { reject(); }

}  // namespace corvelle::dnc
