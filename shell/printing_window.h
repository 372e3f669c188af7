#pragma once
// The small "Printing..." window shown while a print run goes on, with the
// button that stops it before its next page.
#include <QWidget>

class QLabel;
class QPushButton;

namespace corvelle {

class TKillCmdLinePrt : public QWidget {
  Q_OBJECT
 public:
  explicit TKillCmdLinePrt(QWidget* owner);

  // Shows the printed file's name (its folder left out).
  void SetFileName(const QString& name);
  void cmdKillPrtClick();

 signals:
  // Cancel Print was clicked; the window closes itself.
  void CancelRequested();

 private:
  QLabel* lblPrtFileInfo = nullptr;
  QPushButton* cmdKillPrt = nullptr;
};

}  // namespace corvelle
