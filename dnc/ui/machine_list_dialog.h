#pragma once
// "Machine List Maintenance": add, delete, rename and reorder the DNC
// machines in a one-column grid over a working copy. OK puts the copy into
// the machine table (the caller saves it and rebuilds the menus); Cancel
// drops it.
#include <QDialog>
#include <memory>

#include "dnc/machine_list_model.h"

class QPushButton;
class QTableWidget;
class QToolButton;

namespace corvelle {
class WindowServices;
}

namespace corvelle::dnc {

class TMNameForm : public QDialog {
  Q_OBJECT
 public:
  TMNameForm(DncMachines& machines, const WindowServices& services, QWidget* owner = nullptr);
  ~TMNameForm() override;

  const MachineListModel& Model() const { return *model_; }

  void cmdAddClick();
  void cmdDeleteClick();
  void butUpClick();
  void butDownClick();
  void gridSetEditText(int row, const QString& text);
  void cmdOkClick();
  void cmdCancelClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowRows();
  void ShowButtons();
  void FormShow();

  DncMachines& machines_;
  const WindowServices& services_;
  std::unique_ptr<MachineListModel> model_;
  bool showing_ = false;  // rows being filled: no edit events

  QTableWidget* grid = nullptr;
  QPushButton* cmdAdd = nullptr;
  QPushButton* cmdDelete = nullptr;
  QToolButton* butUp = nullptr;
  QToolButton* butDown = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdOk = nullptr;
};

}  // namespace corvelle::dnc
