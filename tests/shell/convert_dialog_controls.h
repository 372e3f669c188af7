/*
 * Looks up each conversion dialog's child controls by object name through NamedChild, so tests can
 * read and click them as a user would. Each struct takes the dialog pointer and fills its fields
 * in its constructor.
 */
#pragma once
// The conversion dialogs' controls as their tests reach them: by the names
// the dialogs give them.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "analysis/ui/convert_dialog.h"
#include "tests/support/named_child.h"

namespace corvelle::testing {

// Each control is looked up once, when the struct is built, so a control the dialog adds after
// that is not among these pointers.
struct ConvertControls {
  explicit ConvertControls(analysis::TConvert* d)
      : dialog(d),
        lblAssumedInputFormat(NamedChild<QLabel>(d, "lblAssumedInputFormat")),
        comboOutputFormat(NamedChild<QComboBox>(d, "comboOutputFormat")),
        lblDAss(NamedChild<QLabel>(d, "lblDAss")),
        txtDAss(NamedChild<QLineEdit>(d, "txtDAss")),
        lblDOut(NamedChild<QLabel>(d, "lblDOut")),
        txtDOut(NamedChild<QLineEdit>(d, "txtDOut")),
        ckComments(NamedChild<QCheckBox>(d, "ckComments")),
        cmdOptions(NamedChild<QPushButton>(d, "cmdOptions")),
        cmdProcess(NamedChild<QPushButton>(d, "cmdProcess")),
        cmdCancel(NamedChild<QPushButton>(d, "cmdCancel")) {}
  // Lets a test call the dialog's own members, such as reject, focusWidget or isVisible, through
  // the same object that holds its controls.
  analysis::TConvert* operator->() const { return dialog; }

  analysis::TConvert* dialog;
  QLabel* lblAssumedInputFormat;
  QComboBox* comboOutputFormat;
  QLabel* lblDAss;
  QLineEdit* txtDAss;
  QLabel* lblDOut;
  QLineEdit* txtDOut;
  QCheckBox* ckComments;
  QPushButton *cmdOptions, *cmdProcess, *cmdCancel;
};

// Unlike ConvertControls, keeps no dialog pointer, so a test reaches the options dialog only
// through these controls.
struct ConvertOptionsControls {
  explicit ConvertOptionsControls(analysis::TConvertOptions* d)
      : listArcOverride(NamedChild<QComboBox>(d, "listArcOverride")),
        cbIJKNotModalIn(NamedChild<QCheckBox>(d, "cbIJKNotModalIn")),
        cbIJKNotModalOut(NamedChild<QCheckBox>(d, "cbIJKNotModalOut")),
        cmdOk(NamedChild<QPushButton>(d, "cmdOk")),
        cmdCancel(NamedChild<QPushButton>(d, "cmdCancel")) {}

  QComboBox* listArcOverride;
  QCheckBox *cbIJKNotModalIn, *cbIJKNotModalOut;
  QPushButton *cmdOk, *cmdCancel;
};

struct DisclaimControls {
  explicit DisclaimControls(analysis::TDisclaim* d)
      : lblInfo(NamedChild<QLabel>(d, "lblInfo")),
        optNoShow(NamedChild<QCheckBox>(d, "optNoShow")),
        cmdClose(NamedChild<QPushButton>(d, "cmdClose")) {}

  QLabel* lblInfo;
  QCheckBox* optNoShow;
  QPushButton* cmdClose;
};

struct SelectQuenlorCfgControls {
  explicit SelectQuenlorCfgControls(analysis::TSelectQuenlorCfg* d)
      : listBoxCfgFiles(NamedChild<QListWidget>(d, "listBoxCfgFiles")),
        cmdOK(NamedChild<QPushButton>(d, "cmdOK")),
        cmdCancel(NamedChild<QPushButton>(d, "cmdCancel")) {}

  QListWidget* listBoxCfgFiles;
  QPushButton *cmdOK, *cmdCancel;
};

// The wait's one control.
inline QPushButton* PostProcessorWaitCancel(analysis::TPostProcessorWait* wait) {
  // The wait dialog's one control is its cancel button, so a single lookup stands in for a
  // controls struct.
  return NamedChild<QPushButton>(wait, "cmdCancel");
}

}  // namespace corvelle::testing
