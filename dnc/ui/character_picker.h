#pragma once
// The character picker of the machine parameters dialog: one line per
// character code 1 to 255 with its hexadecimal, decimal, control-name and
// Ctrl forms, in a fixed-pitch list with type-ahead.
#include <QDialog>
#include <cstdint>

class QListWidget;
class QPushButton;

namespace corvelle {
class WindowServices;
}

namespace corvelle::dnc {

class TFrmInsertChar : public QDialog {
  Q_OBJECT
 public:
  // OK stores the chosen code in *picked (0 when no line is selected).
  TFrmInsertChar(uint8_t* picked, const WindowServices& services, QWidget* owner = nullptr);

  void cmdOkClick();
  void srchlistCharDblClick();
  void cmdCancelClick();

 private:
  uint8_t* picked_;

  QListWidget* srchlistChar = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace corvelle::dnc
