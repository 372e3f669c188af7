/*
 * Looks up the backplot Setup dialog's child widgets by object name and keeps them as typed
 * pointers, so tests can press, fill and read them without walking the widget tree. The
 * constructor does every lookup once, so a SetupControls made while the dialog is open holds that
 * dialog's widgets; it owns none of them. The cycle boxes sit in an array in the same order as
 * kCycleBoxes, and the arrow operator reaches the dialog itself.
 */
#pragma once
// The backplot's Setup dialog's controls as its tests reach them: by the
// names the dialog gives them.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <array>

#include "backplot/ui/bplot_setup_dialog.h"
#include "tests/support/named_child.h"

namespace corvelle::backplot::testing {

using corvelle::testing::NamedChild;

struct SetupControls {
  explicit SetupControls(TBPlotSetup* w) : dialog(w) {
    cmdSet = NamedChild<QPushButton>(w, "cmdSet");
    cmdCancel = NamedChild<QPushButton>(w, "cmdCancel");
    cbTempSetup = NamedChild<QCheckBox>(w, "cbTempSetup");
    PageControl = NamedChild<QTabWidget>(w, "PageControl");
    tabBasic = NamedChild<QWidget>(w, "tabBasic");
    tabColors = NamedChild<QWidget>(w, "tabColors");
    tabFixtureOffsets = NamedChild<QWidget>(w, "tabFixtureOffsets");
    tabCycles = NamedChild<QWidget>(w, "tabCycles");
    listArcOverride = NamedChild<QComboBox>(w, "listArcOverride");
    txtNumDecimals = NamedChild<QLineEdit>(w, "txtNumDecimals");
    txtFixedZ = NamedChild<QLineEdit>(w, "txtFixedZ");
    cbStartUpG91 = NamedChild<QCheckBox>(w, "cbStartUpG91");
    cbLatheDiaProgramming = NamedChild<QCheckBox>(w, "cbLatheDiaProgramming");
    colBG = NamedChild<QComboBox>(w, "colBG");
    colFeed = NamedChild<QComboBox>(w, "colFeed");
    cbIncludeFilename = NamedChild<QCheckBox>(w, "cbIncludeFilename");
    cbPlotDateTime = NamedChild<QCheckBox>(w, "cbPlotDateTime");
    optTBSmall = NamedChild<QRadioButton>(w, "optTBSmall");
    optTBLarge = NamedChild<QRadioButton>(w, "optTBLarge");
    cmdSetXYZ = NamedChild<QPushButton>(w, "cmdSetXYZ");
    cbOpenAngles = NamedChild<QCheckBox>(w, "cbOpenAngles");
    cbIgnoreRapids = NamedChild<QCheckBox>(w, "cbIgnoreRapids");
    cmdDefaultDisplay = NamedChild<QPushButton>(w, "cmdDefaultDisplay");
    OffsetGrid = NamedChild<QTableWidget>(w, "OffsetGrid");
    // Each cycle box is named optG followed by its entry's GCode, so CycleChecks[i] is the box for
    // kCycleBoxes[i], and a test that unticks CycleChecks[0] unticks the first entry's cycle.
    for (std::size_t i = 0; i < kCycleBoxes.size(); ++i)
      CycleChecks[i] = NamedChild<QCheckBox>(w, QStringLiteral("optG%1").arg(kCycleBoxes[i].GCode));
  }
  // Lets a test write d->isVisible() or d->windowTitle() for the dialog, while d.cmdSet and the
  // other fields name its controls.
  TBPlotSetup* operator->() const { return dialog; }

  TBPlotSetup* dialog;
  QPushButton* cmdSet = nullptr;
  QPushButton* cmdCancel = nullptr;
  QCheckBox* cbTempSetup = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* tabBasic = nullptr;
  QWidget* tabColors = nullptr;
  QWidget* tabFixtureOffsets = nullptr;
  QWidget* tabCycles = nullptr;
  QComboBox* listArcOverride = nullptr;
  QLineEdit* txtNumDecimals = nullptr;
  QLineEdit* txtFixedZ = nullptr;
  QCheckBox* cbStartUpG91 = nullptr;
  QCheckBox* cbLatheDiaProgramming = nullptr;
  QComboBox* colBG = nullptr;
  QComboBox* colFeed = nullptr;
  QCheckBox* cbIncludeFilename = nullptr;
  QCheckBox* cbPlotDateTime = nullptr;
  QRadioButton* optTBSmall = nullptr;
  QRadioButton* optTBLarge = nullptr;
  QPushButton* cmdSetXYZ = nullptr;
  QCheckBox* cbOpenAngles = nullptr;
  QCheckBox* cbIgnoreRapids = nullptr;
  QPushButton* cmdDefaultDisplay = nullptr;
  QTableWidget* OffsetGrid = nullptr;
  // Sized from kCycleBoxes at compile time, so an entry added there gets a slot here; every slot
  // starts null until the constructor fills it.
  std::array<QCheckBox*, kCycleBoxes.size()> CycleChecks{};
};

}  // namespace corvelle::backplot::testing
