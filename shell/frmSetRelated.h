#pragma once
// Define Related Files: edits the working values of the related-files
// settings that the Editor Options dialog holds until its OK.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <utility>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace corvelle {

class WindowServices;

// The Editor Options dialog's working values (entries 0..5 are the bits of
// the "RFOptions" setting).
struct RelatedWorkingValues {
  QString RelatedExtensions;
  QString RelatedFolder;
  std::array<bool, 6> RelatedOptions{};
};

class TSetRelated : public QDialog {
  Q_OBJECT
 public:
  TSetRelated(const WindowServices& services, RelatedWorkingValues* values,
              QWidget* parent = nullptr);

  void FormShow();
  void cmdOkClick();
  void cmdCancelClick() { reject(); }
  void cmdBrowseClick();
  void cbAnyExtClick();
  void cbSameClick();

  // The folder chooser (tests replace it): the chosen folder, or "" when cancelled.
  using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
  void SetFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The check boxes in the order of the option bits.
  std::array<QCheckBox*, 6> OptionBoxes() const;

  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* txtRelatedExt = nullptr;
  QCheckBox* cbAnyExt = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLineEdit* txtRelatedDir = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QCheckBox* cbSame = nullptr;
  QCheckBox* cbSubDirs = nullptr;
  QCheckBox* cbReadOnly = nullptr;
  QCheckBox* cbUseAssociatedProgram = nullptr;
  QCheckBox* cbShowMenu = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdOk = nullptr;

  FolderChooser chooseFolder_;
  RelatedWorkingValues* values_;
};

}  // namespace corvelle
