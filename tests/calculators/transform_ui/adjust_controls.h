/*
 * Looks up the Adjust dialog's child widgets by object name once, at construction, and keeps plain
 * pointers to them so a test can click, type into and read them directly. Single controls come
 * from NamedChild; the per-row fields of the transform page come from NamedChildren as arrays of
 * kTransformRows entries. The struct deletes nothing, so the dialog must outlive it. operator->
 * reaches the dialog itself.
 */
#pragma once
// The Adjust dialog's controls as its tests reach them: by the names the
// dialog gives them.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <array>

#include "calculators/transform_ui/transform_dialog.h"
#include "tests/support/named_child.h"

namespace corvelle::testing {

struct AdjustControls {
  explicit AdjustControls(TAdjust* d)
      : dialog(d),
        cmdOK(NamedChild<QPushButton>(d, "cmdOK")),
        cmdClose(NamedChild<QPushButton>(d, "cmdClose")),
        ckSelectedOnly(NamedChild<QCheckBox>(d, "ckSelectedOnly")),
        cbIJNotModal(NamedChild<QCheckBox>(d, "cbIJNotModal")),
        pageControlAdjust(NamedChild<QTabWidget>(d, "pageControlAdjust")),
        tabXform(NamedChild<QWidget>(d, "tabXform")),
        tabRotate(NamedChild<QWidget>(d, "tabRotate")),
        tabFands(NamedChild<QWidget>(d, "tabFands")),
        txtAxis(NamedChildren<QLineEdit, kTransformRows>(d, "txtAxis")),
        txtAmount(NamedChildren<QLineEdit, kTransformRows>(d, "txtAmount")),
        comboOp(NamedChildren<QComboBox, kTransformRows>(d, "comboOp")),
        comboDec(NamedChildren<QComboBox, kTransformRows>(d, "comboDec")),
        txtDAss(NamedChild<QLineEdit>(d, "txtDAss")),
        txtAngle(NamedChild<QLineEdit>(d, "txtAngle")),
        txtXPoint(NamedChild<QLineEdit>(d, "txtXPoint")),
        txtDAssRotate(NamedChild<QLineEdit>(d, "txtDAssRotate")),
        txtDOutRotate(NamedChild<QLineEdit>(d, "txtDOutRotate")),
        btnAdjustFeed(NamedChild<QToolButton>(d, "btnAdjustFeed")),
        btnAdjustSpeed(NamedChild<QToolButton>(d, "btnAdjustSpeed")),
        lblCurrMinOut(NamedChild<QLabel>(d, "lblCurrMinOut")),
        lblCurrMaxOut(NamedChild<QLabel>(d, "lblCurrMaxOut")),
        txtAdjustFandsPct(NamedChild<QLineEdit>(d, "txtAdjustFandsPct")),
        txtMinValue(NamedChild<QLineEdit>(d, "txtMinValue")),
        txtMaxValue(NamedChild<QLineEdit>(d, "txtMaxValue")) {}
  // Lets a test write d->show() or d->cmdOKClick() to call the dialog's own members, while d.cmdOK
  // names the looked-up widget.
  TAdjust* operator->() const { return dialog; }

  // Not owned here; in the tests the owning unique_ptr sits in ShownAdjust next to these pointers.
  TAdjust* dialog;
  QPushButton *cmdOK, *cmdClose;
  QCheckBox *ckSelectedOnly, *cbIJNotModal;
  QTabWidget* pageControlAdjust;
  QWidget *tabXform, *tabRotate, *tabFands;
  // Index 0 is the first transform row, so txtAxis[k], txtAmount[k], comboOp[k] and comboDec[k]
  // all belong to the same row.
  std::array<QLineEdit*, kTransformRows> txtAxis, txtAmount;
  std::array<QComboBox*, kTransformRows> comboOp, comboDec;
  QLineEdit *txtDAss, *txtAngle, *txtXPoint, *txtDAssRotate, *txtDOutRotate;
  QToolButton *btnAdjustFeed, *btnAdjustSpeed;
  QLabel *lblCurrMinOut, *lblCurrMaxOut;
  QLineEdit *txtAdjustFandsPct, *txtMinValue, *txtMaxValue;
};

}  // namespace corvelle::testing
