/*
 * Gathers the controls of the Editor Options dialog and of the dialogs it opens into structs of
 * plain pointers, each found by the object name its dialog gives it, so tests can click and read
 * them through named fields. Each constructor looks every control up once, from the widget it is
 * handed. The other structs' default constructors leave every pointer null. EditorOptionsControls
 * also keeps the dialog itself and forwards -> to it, so a test calls the dialog's own members and
 * reaches its controls through one object.
 */
#pragma once
// The Editor Options dialogs' controls as their tests reach them: by the
// names the dialogs give them.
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
#include <array>

#include "shell/options/editor_options_dialog.h"
#include "tests/support/named_child.h"

namespace corvelle::testing {

// Editor Options.
struct EditorOptionsControls {
  // The lookups run only here, so the pointers are fixed when the struct is made: build it after
  // the dialog has created its widgets. Each string must match the dialog's object name exactly;
  // renaming a widget there means changing its string here too.
  explicit EditorOptionsControls(TeditOptions* w) : dialog(w) {
    pages = NamedChild<QTabWidget>(w, "PageControl1");
    cmdOK = NamedChild<QPushButton>(w, "cmdOK");
    cmdCancel = NamedChild<QPushButton>(w, "cmdCancel");
    StringGrid1 = NamedChild<QTableWidget>(w, "StringGrid1");
    optUseEBO = NamedChild<QCheckBox>(w, "optUseEBO");
    cmdSaveOptionsSetup = NamedChild<QPushButton>(w, "cmdSaveOptionsSetup");
    cmdRelatedFiles = NamedChild<QPushButton>(w, "cmdRelatedFiles");
    colFG = NamedChild<QComboBox>(w, "colFG");
    cBoxFontName = NamedChild<QComboBox>(w, "cBoxFontName");
    cBoxFontSize = NamedChild<QComboBox>(w, "cBoxFontSize");
    cBoxItalics = NamedChild<QCheckBox>(w, "cBoxItalics");
    cBoxBold = NamedChild<QCheckBox>(w, "cBoxBold");
    cBoxFixedFontsOnly = NamedChild<QCheckBox>(w, "cBoxFixedFontsOnly");
    cmdFontDefault = NamedChild<QPushButton>(w, "cmdFontDefault");
    txtCommentStarters = NamedChild<QLineEdit>(w, "txtCommentStarters");
    ckTabComments = NamedChild<QCheckBox>(w, "ckTabComments");
    txtToolChg = NamedChild<QLineEdit>(w, "txtToolChg");
    txtFeedChg = NamedChild<QLineEdit>(w, "txtFeedChg");
    cbLocalMenuItem = NamedChild<QCheckBox>(w, "cbLocalMenuItem");
    listSendTo = NamedChild<QListWidget>(w, "listSendTo");
    cmdSendToAdd = NamedChild<QPushButton>(w, "cmdSendToAdd");
    cmdSendToDelete = NamedChild<QPushButton>(w, "cmdSendToDelete");
    cmdSendUp = NamedChild<QToolButton>(w, "cmdSendUp");
    txtcmdline = NamedChild<QLineEdit>(w, "txtcmdline");
    txtToolTip = NamedChild<QLineEdit>(w, "txtToolTip");
    opt1Instance = NamedChild<QCheckBox>(w, "opt1Instance");
    optTBNone = NamedChild<QRadioButton>(w, "optTBNone");
    optShowAuxToolbar = NamedChild<QCheckBox>(w, "optShowAuxToolbar");
    optWngNullRead = NamedChild<QCheckBox>(w, "optWngNullRead");
    cmdResetOptions = NamedChild<QPushButton>(w, "cmdResetOptions");
    cmdResetReferences = NamedChild<QPushButton>(w, "cmdResetReferences");
  }

  // Lets a test call TeditOptions members as controls->Member() without naming the dialog field.
  TeditOptions* operator->() const { return dialog; }

  // Held but never deleted by the struct, so the dialog must outlive every copy of it.
  TeditOptions* dialog;
  QTabWidget* pages = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QCheckBox* optUseEBO = nullptr;
  QPushButton* cmdSaveOptionsSetup = nullptr;
  QPushButton* cmdRelatedFiles = nullptr;
  QComboBox* colFG = nullptr;
  QComboBox* cBoxFontName = nullptr;
  QComboBox* cBoxFontSize = nullptr;
  QCheckBox* cBoxItalics = nullptr;
  QCheckBox* cBoxBold = nullptr;
  QCheckBox* cBoxFixedFontsOnly = nullptr;
  QPushButton* cmdFontDefault = nullptr;
  QLineEdit* txtCommentStarters = nullptr;
  QCheckBox* ckTabComments = nullptr;
  QLineEdit* txtToolChg = nullptr;
  QLineEdit* txtFeedChg = nullptr;
  QCheckBox* cbLocalMenuItem = nullptr;
  QListWidget* listSendTo = nullptr;
  QPushButton* cmdSendToAdd = nullptr;
  QPushButton* cmdSendToDelete = nullptr;
  QToolButton* cmdSendUp = nullptr;
  QLineEdit* txtcmdline = nullptr;
  QLineEdit* txtToolTip = nullptr;
  QCheckBox* opt1Instance = nullptr;
  QRadioButton* optTBNone = nullptr;
  QCheckBox* optShowAuxToolbar = nullptr;
  QCheckBox* optWngNullRead = nullptr;
  QPushButton* cmdResetOptions = nullptr;
  QPushButton* cmdResetReferences = nullptr;
};

// Manage File Extensions.
struct SetExtensionsControls {
  // A default-made struct has every control null, so a test can declare one before its dialog
  // appears and assign it once the dialog shows.
  SetExtensionsControls() = default;
  // Takes any QObject rather than a dialog type, so it can be built from whatever widget a test is
  // handed, such as the dialog that OnNextModal passes to its action.
  explicit SetExtensionsControls(const QObject* w) {
    cklistEBOExtensions = NamedChild<QListWidget>(w, "cklistEBOExtensions");
    cmdEBOAddAllExt = NamedChild<QPushButton>(w, "cmdEBOAddAllExt");
    cmdEBOAddExt = NamedChild<QPushButton>(w, "cmdEBOAddExt");
    cmdEBODelExt = NamedChild<QPushButton>(w, "cmdEBODelExt");
    cmdOk = NamedChild<QPushButton>(w, "cmdOk");
    cmdCancel = NamedChild<QPushButton>(w, "cmdCancel");
  }

  QListWidget* cklistEBOExtensions = nullptr;
  QPushButton* cmdEBOAddAllExt = nullptr;
  QPushButton* cmdEBOAddExt = nullptr;
  QPushButton* cmdEBODelExt = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
};

// The new extension prompt of Manage File Extensions.
struct ExtensionAddControls {
  ExtensionAddControls() = default;
  // Both names are looked up inside the prompt passed in, not inside Manage File Extensions, so
  // this needs the prompt's own widget.
  explicit ExtensionAddControls(const QObject* w) {
    txtEBOExt = NamedChild<QLineEdit>(w, "txtEBOExt");
    cmdOk = NamedChild<QPushButton>(w, "cmdOk");
  }

  QLineEdit* txtEBOExt = nullptr;
  QPushButton* cmdOk = nullptr;
};

// Highlight Words.
struct WordColorsControls {
  WordColorsControls() = default;
  explicit WordColorsControls(const QObject* w) {
    // The count 27 given to NamedChildren must stay equal to the size of Labels, or the assignment
    // no longer compiles.
    Labels = NamedChildren<QLabel, 27>(w, "Label", 1);
    lblHLinstructions = NamedChild<QLabel>(w, "lblHLinstructions");
    cmdOK = NamedChild<QPushButton>(w, "cmdOK");
    cmdCancel = NamedChild<QPushButton>(w, "cmdCancel");
  }

  std::array<QLabel*, 27> Labels{};
  QLabel* lblHLinstructions = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

// The new Send To entry prompt.
struct SendToAddControls {
  SendToAddControls() = default;
  // Like the extension prompt, this reads from the prompt passed in; its OK button is named cmdOk,
  // unlike the cmdOK of Editor Options and Highlight Words, so each string follows its own
  // dialog's naming.
  explicit SendToAddControls(const QObject* w) {
    txtFileMenu = NamedChild<QLineEdit>(w, "txtFileMenu");
    cmdOk = NamedChild<QPushButton>(w, "cmdOk");
  }

  QLineEdit* txtFileMenu = nullptr;
  QPushButton* cmdOk = nullptr;
};

}  // namespace corvelle::testing
