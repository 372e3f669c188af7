#pragma once
// The prompt for a new Send To entry's menu text.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace corvelle {

class WindowServices;

class TSendToAdd : public QDialog {
  Q_OBJECT
 public:
  TSendToAdd(const WindowServices& services, bool translate, QWidget* parent);
  // The entry's text in the File menu, as typed.
  QString MenuText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  const WindowServices& services_;
  bool translate_;

  QLineEdit* txtFileMenu = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdAbort = nullptr;
};

}  // namespace corvelle
