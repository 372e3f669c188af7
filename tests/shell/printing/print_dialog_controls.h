/*
 * Bundles the controls of the three printing windows so a test can reach each one as a field
 * instead of searching by name each time. Each struct's constructor looks every control up once
 * with NamedChild, under the object name equal to the field name. A struct must therefore be built
 * after its window has created its children, and its pointers do not follow later changes. Print
 * Options also forwards -> to its TSelPrinter, Print Preview keeps its window in a field, and the
 * Printing window's struct keeps only its two controls.
 */
#pragma once
// The printing windows' controls as their tests reach them: by the names the
// windows give them.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "shell/print_options_dialog.h"
#include "shell/print_preview.h"
#include "shell/printing_window.h"
#include "tests/support/named_child.h"

namespace corvelle::testing {

// Print Options.
struct PrintOptionsControls {
  // Each field is found by the string it names, so renaming a control in TSelPrinter means
  // changing the matching string here; the dialog must outlive this struct, which holds plain
  // pointers and owns nothing.
  explicit PrintOptionsControls(TSelPrinter* d)
      : dialog(d),
        txtHeading(NamedChild<QLineEdit>(d, "txtHeading")),
        cbPageNumbers(NamedChild<QCheckBox>(d, "cbPageNumbers")),
        cbDateTime(NamedChild<QCheckBox>(d, "cbDateTime")),
        optPortrait(NamedChild<QRadioButton>(d, "optPortrait")),
        optLandscape(NamedChild<QRadioButton>(d, "optLandscape")),
        optAll(NamedChild<QRadioButton>(d, "optAll")),
        optSelected(NamedChild<QRadioButton>(d, "optSelected")),
        txtLeftMargin(NamedChild<QLineEdit>(d, "txtLeftMargin")),
        optEditorFont(NamedChild<QRadioButton>(d, "optEditorFont")),
        optAssignedFont(NamedChild<QRadioButton>(d, "optAssignedFont")),
        optPHighlightNone(NamedChild<QRadioButton>(d, "optPHighlightNone")),
        optPHighlightColor(NamedChild<QRadioButton>(d, "optPHighlightColor")),
        optPHighlightBold(NamedChild<QRadioButton>(d, "optPHighlightBold")),
        listPrinter(NamedChild<QComboBox>(d, "listPrinter")),
        cmdPPreview(NamedChild<QPushButton>(d, "cmdPPreview")),
        cmdDProperties(NamedChild<QPushButton>(d, "cmdDProperties")),
        cmdCancel(NamedChild<QPushButton>(d, "cmdCancel")),
        cmdOK(NamedChild<QPushButton>(d, "cmdOK")) {}
  // Lets a test call TSelPrinter's members straight through the struct, as controls->member.
  TSelPrinter* operator->() const { return dialog; }

  TSelPrinter* dialog;
  QLineEdit* txtHeading;
  QCheckBox *cbPageNumbers, *cbDateTime;
  QRadioButton *optPortrait, *optLandscape, *optAll, *optSelected;
  QLineEdit* txtLeftMargin;
  QRadioButton *optEditorFont, *optAssignedFont;
  QRadioButton *optPHighlightNone, *optPHighlightColor, *optPHighlightBold;
  QComboBox* listPrinter;
  QPushButton *cmdPPreview, *cmdDProperties, *cmdCancel, *cmdOK;
};

// Print Preview.
struct PrintPreviewControls {
  explicit PrintPreviewControls(TPPreview* w)
      : window(w),
        Panel2Caption(NamedChild<QLabel>(w, "Panel2Caption")),
        updownPage(NamedChild<QSpinBox>(w, "updownPage")),
        cmdClose(NamedChild<QPushButton>(w, "cmdClose")),
        imgPreview(NamedChild<QLabel>(w, "imgPreview")) {}

  TPPreview* window;
  QLabel* Panel2Caption;
  QSpinBox* updownPage;
  QPushButton* cmdClose;
  QLabel* imgPreview;
};

// The "Printing..." window.
struct PrintingControls {
  // No pointer to the window itself is kept, unlike the other two structs.
  explicit PrintingControls(TKillCmdLinePrt* w)
      : lblPrtFileInfo(NamedChild<QLabel>(w, "lblPrtFileInfo")),
        cmdKillPrt(NamedChild<QPushButton>(w, "cmdKillPrt")) {}

  QLabel* lblPrtFileInfo;
  QPushButton* cmdKillPrt;
};

}  // namespace corvelle::testing
