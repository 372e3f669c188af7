/*
 * Gives tests typed handles on the controls of four DNC dialogs. Each struct takes a dialog
 * pointer and fetches each control it lists once, in its constructor, through NamedChild and the
 * object name the dialog gives that control. The results are kept as plain pointers beside the
 * dialog, and operator-> lets a test reach the dialog's own members through the same object.
 * Renaming a control in a dialog means changing its string here as well.
 */
#pragma once
// The DNC dialogs' controls as their tests reach them: by the names the
// dialogs give them.
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "dnc/ui/character_picker.h"
#include "dnc/ui/machine_list_dialog.h"
#include "dnc/ui/machine_parameters_dialog.h"
#include "dnc/ui/port_terminal_window.h"
#include "tests/support/named_child.h"

namespace corvelle::testing {

// Port Explorer.
struct PortTerminalControls {
  // The lookups run only here, so a control the dialog creates or replaces after this point is
  // never picked up; build the struct once the dialog has made its children. Each string must
  // match the dialog's object name exactly.
  explicit PortTerminalControls(dnc::TDNCTerm* w) : dialog(w) {
    txtTerm = NamedChild<QsciScintilla>(w, "txtTerm");
    lblStatus = NamedChild<QLabel>(w, "lblStatus");
    statLgtRec = NamedChild<QLabel>(w, "statLgtRec");
    statLgtDSR = NamedChild<QLabel>(w, "statLgtDSR");
    statLgtCTS = NamedChild<QLabel>(w, "statLgtCTS");
    cmdOpenPort = NamedChild<QPushButton>(w, "cmdOpenPort");
    cmdClosePort = NamedChild<QPushButton>(w, "cmdClosePort");
    cboxLog = NamedChild<QCheckBox>(w, "cboxLog");
    cboxCRLF = NamedChild<QCheckBox>(w, "cboxCRLF");
    cboxEcho = NamedChild<QCheckBox>(w, "cboxEcho");
    optNone = NamedChild<QRadioButton>(w, "optNone");
    optCtrl = NamedChild<QRadioButton>(w, "optCtrl");
    optSOH = NamedChild<QRadioButton>(w, "optSOH");
    cmdClose = NamedChild<QPushButton>(w, "cmdClose");
    comboPort = NamedChild<QComboBox>(w, "comboPort");
    comboSpeed = NamedChild<QComboBox>(w, "comboSpeed");
  }
  // Forwards member access to the wrapped dialog. The struct has no destructor and never deletes
  // the dialog, so the dialog must outlive it.
  dnc::TDNCTerm* operator->() const { return dialog; }

  dnc::TDNCTerm* dialog;
  // Each field keeps its null initializer only until the constructor assigns it; afterwards it
  // holds whatever NamedChild returned for that name.
  QsciScintilla* txtTerm = nullptr;
  QLabel* lblStatus = nullptr;
  QLabel* statLgtRec = nullptr;
  QLabel* statLgtDSR = nullptr;
  QLabel* statLgtCTS = nullptr;
  QPushButton* cmdOpenPort = nullptr;
  QPushButton* cmdClosePort = nullptr;
  QCheckBox* cboxLog = nullptr;
  QCheckBox* cboxCRLF = nullptr;
  QCheckBox* cboxEcho = nullptr;
  QRadioButton* optNone = nullptr;
  QRadioButton* optCtrl = nullptr;
  QRadioButton* optSOH = nullptr;
  QPushButton* cmdClose = nullptr;
  QComboBox* comboPort = nullptr;
  QComboBox* comboSpeed = nullptr;
};

// A machine's configuration.
struct MachineParametersControls {
  // A new field needs both a declaration below and a lookup in this constructor; a field without a
  // lookup stays null.
  explicit MachineParametersControls(dnc::TDNCParmsForm* w) : dialog(w) {
    pages = NamedChild<QTabWidget>(w, "pages");
    cmdOk = NamedChild<QPushButton>(w, "cmdOk");
    cmdCancel = NamedChild<QPushButton>(w, "cmdCancel");
    comboSpeed = NamedChild<QComboBox>(w, "comboSpeed");
    txtDelay = NamedChild<QLineEdit>(w, "txtDelay");
    txtCharsFilterOut = NamedChild<QLineEdit>(w, "txtCharsFilterOut");
    optCtrlDn = NamedChild<QRadioButton>(w, "optCtrlDn");
    optSOHDn = NamedChild<QRadioButton>(w, "optSOHDn");
    optDecDn = NamedChild<QRadioButton>(w, "optDecDn");
    optCtrlUp = NamedChild<QRadioButton>(w, "optCtrlUp");
  }
  dnc::TDNCParmsForm* operator->() const { return dialog; }

  dnc::TDNCParmsForm* dialog;
  QTabWidget* pages = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
  QComboBox* comboSpeed = nullptr;
  QLineEdit* txtDelay = nullptr;
  QLineEdit* txtCharsFilterOut = nullptr;
  QRadioButton* optCtrlDn = nullptr;
  QRadioButton* optSOHDn = nullptr;
  QRadioButton* optDecDn = nullptr;
  QRadioButton* optCtrlUp = nullptr;
};

// Machine List.
struct MachineListControls {
  // Same pattern for the machine list: the table plus the buttons that add, delete, reorder,
  // confirm and cancel.
  explicit MachineListControls(dnc::TMNameForm* w) : dialog(w) {
    grid = NamedChild<QTableWidget>(w, "grid");
    cmdAdd = NamedChild<QPushButton>(w, "cmdAdd");
    cmdDelete = NamedChild<QPushButton>(w, "cmdDelete");
    butUp = NamedChild<QToolButton>(w, "butUp");
    butDown = NamedChild<QToolButton>(w, "butDown");
    cmdCancel = NamedChild<QPushButton>(w, "cmdCancel");
    cmdOk = NamedChild<QPushButton>(w, "cmdOk");
  }
  dnc::TMNameForm* operator->() const { return dialog; }

  dnc::TMNameForm* dialog;
  QTableWidget* grid = nullptr;
  QPushButton* cmdAdd = nullptr;
  QPushButton* cmdDelete = nullptr;
  QToolButton* butUp = nullptr;
  QToolButton* butDown = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdOk = nullptr;
};

// The character picker of the trigger boxes.
struct CharacterPickerControls {
  // The picker exposes just its list and its two closing buttons; tests choose a character in the
  // list and then press one of them.
  explicit CharacterPickerControls(dnc::TFrmInsertChar* w) : dialog(w) {
    srchlistChar = NamedChild<QListWidget>(w, "srchlistChar");
    cmdOk = NamedChild<QPushButton>(w, "cmdOk");
    cmdCancel = NamedChild<QPushButton>(w, "cmdCancel");
  }
  dnc::TFrmInsertChar* operator->() const { return dialog; }

  dnc::TFrmInsertChar* dialog;
  QListWidget* srchlistChar = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace corvelle::testing
