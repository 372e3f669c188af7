#pragma once
// The find, Absolute <-> Incremental, ASCII and hex windows' controls as
// their tests reach them: by the names the windows give them.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "editing/find_ui/abs_inc_dialog.h"
#include "editing/find_ui/frmFindRep.h"
#include "editing/find_ui/frmHexS.h"
#include "editing/find_ui/frmIAscii.h"
#include "tests/support/named_child.h"

namespace corvelle::testing {

struct FindReplaceControls {
  explicit FindReplaceControls(TfindReplace* d)
      : window(d),
        ddmruFind(NamedChild<QComboBox>(d, "ddmruFind")),
        ddmruReplace(NamedChild<QComboBox>(d, "ddmruReplace")),
        cmdFindNext(NamedChild<QPushButton>(d, "cmdFindNext")),
        cmdRepFind(NamedChild<QPushButton>(d, "cmdRepFind")),
        cmdRepAll(NamedChild<QPushButton>(d, "cmdRepAll")),
        cmdCancel(NamedChild<QPushButton>(d, "cmdCancel")),
        ckUp(NamedChild<QCheckBox>(d, "ckUp")),
        ckCharacter(NamedChild<QCheckBox>(d, "ckCharacter")),
        ckIgnoreComments(NamedChild<QCheckBox>(d, "ckIgnoreComments")) {}
  TfindReplace* operator->() const { return window; }

  TfindReplace* window;
  QComboBox *ddmruFind, *ddmruReplace;
  QPushButton *cmdFindNext, *cmdRepFind, *cmdRepAll, *cmdCancel;
  QCheckBox *ckUp, *ckCharacter, *ckIgnoreComments;
};

struct AbsIncControls {
  explicit AbsIncControls(TAbsIncL* d)
      : dialog(d),
        optAbsToInc(NamedChild<QRadioButton>(d, "optAbsToInc")),
        optIncToAbs(NamedChild<QRadioButton>(d, "optIncToAbs")),
        cbG9091start(NamedChild<QCheckBox>(d, "cbG9091start")),
        cbG9091end(NamedChild<QCheckBox>(d, "cbG9091end")),
        txtCurrX(NamedChild<QLineEdit>(d, "txtCurrX")),
        txtCurrY(NamedChild<QLineEdit>(d, "txtCurrY")),
        txtCurrZ(NamedChild<QLineEdit>(d, "txtCurrZ")),
        cmdOk(NamedChild<QPushButton>(d, "cmdOk")),
        cmdClose(NamedChild<QPushButton>(d, "cmdClose")) {}
  TAbsIncL* operator->() const { return dialog; }

  TAbsIncL* dialog;
  QRadioButton *optAbsToInc, *optIncToAbs;
  QCheckBox *cbG9091start, *cbG9091end;
  QLineEdit *txtCurrX, *txtCurrY, *txtCurrZ;
  QPushButton *cmdOk, *cmdClose;
};

struct AsciiControls {
  explicit AsciiControls(TASCIIForm* d)
      : window(d),
        asciilist(NamedChild<QListWidget>(d, "asciilist")),
        cmdInsert(NamedChild<QPushButton>(d, "cmdInsert")),
        cmdClose(NamedChild<QPushButton>(d, "cmdClose")) {}
  TASCIIForm* operator->() const { return window; }

  TASCIIForm* window;
  QListWidget* asciilist;
  QPushButton *cmdInsert, *cmdClose;
};

struct HexControls {
  explicit HexControls(THexSingle* d)
      : strip(d),
        lblHex1(NamedChild<QLabel>(d, "lblHex1")),
        lblHex2(NamedChild<QLabel>(d, "lblHex2")),
        lblHex3(NamedChild<QLabel>(d, "lblHex3")) {}
  THexSingle* operator->() const { return strip; }

  THexSingle* strip;
  QLabel *lblHex1, *lblHex2, *lblHex3;
};

}  // namespace corvelle::testing
