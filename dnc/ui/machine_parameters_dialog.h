#pragma once
// The parameters of one DNC machine on three pages (line settings, send
// options, receive options), the forty trigger boxes whose characters come
// from the character picker, shown in one of four formats. OK stores the
// values in the machine's table entry and writes that machine's key;
// Cancel leaves everything as it was.
#include <QDialog>
#include <QString>
#include <cstdint>

#include "dnc/machine_table.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace corvelle {
class WindowServices;
}

namespace corvelle::dnc {

class TDNCParmsForm : public QDialog {
  Q_OBJECT
 public:
  // Edits entry CurrentMachine of `machines`; OK saves it to `storeFile`.
  TDNCParmsForm(DncMachines& machines, const WindowServices& services, QString storeFile,
                QWidget* owner = nullptr);

  // Controls by name (the check boxes, lists and trigger boxes).
  QCheckBox* CheckBox(const char* name) const;
  QComboBox* Combo(const char* name) const;
  QLineEdit* TrigBox(int position) const;

  static QString FormatTrigChar(int code, int format);
  int CurrentDisplayFormat() const;
  void ShowDisplayFormat();
  void RefreshTrigBox(QLineEdit* box, int format);
  void FillTrigBoxes(const char* prefix, int trigger);

  void cmdOkClick();
  void cmdCancelClick();
  void txtTrigStartDown1Click(QLineEdit* box);
  void optCtrlDnClick();
  void optCtrlUpClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void Build();
  void SetFromEntry();

  DncMachines& machines_;
  const WindowServices& services_;
  QString storeFile_;

  // The code the picker returned (0 = none).
  uint8_t PickedChar = 0;

  QTabWidget* pages = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
  QComboBox* comboSpeed = nullptr;
  QLineEdit* txtDelay = nullptr;
  QLineEdit* txtCDelay = nullptr;
  QLineEdit* txtDownExt = nullptr;
  QLineEdit* txtCharsFilterOut = nullptr;
  QLineEdit* txtCharsFilterIn = nullptr;
  QRadioButton* optCtrlDn = nullptr;
  QRadioButton* optSOHDn = nullptr;
  QRadioButton* optHexDn = nullptr;
  QRadioButton* optDecDn = nullptr;
  QRadioButton* optCtrlUp = nullptr;
  QRadioButton* optSOHUp = nullptr;
  QRadioButton* optHexUp = nullptr;
  QRadioButton* optDecUp = nullptr;
};

}  // namespace corvelle::dnc
