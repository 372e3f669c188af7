#pragma once
// The notice the main window shows once after an update: what is new, and a
// box to stop showing it.
#include <QDialog>

class QCheckBox;
class QLabel;

namespace corvelle {

class WindowServices;

class TNewFeatures : public QDialog {
  Q_OBJECT
 public:
  explicit TNewFeatures(const WindowServices& services, QWidget* parent = nullptr);

  void FormShow();
  void Image2Click() { accept(); }
  // The user ticked "Don't show this again".
  bool NoShowAgain() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* lblNew1 = nullptr;
  QLabel* lblNew3 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QCheckBox* optNoShow = nullptr;

  const WindowServices& services_;
};

}  // namespace corvelle
