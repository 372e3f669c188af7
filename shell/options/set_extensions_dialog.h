#pragma once
// Set Extensions: the option sets of the per-file-type settings file, each
// checked (active), unchecked (kept, inactive) or disabled (to be removed),
// and the prompt for one extension to add.
#include <QDialog>
#include <string>
#include <vector>

#include "shell/options/editor_options_logic.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvelle {

class WindowServices;

class TEBOExtAdd : public QDialog {
  Q_OBJECT
 public:
  TEBOExtAdd(const WindowServices& services, bool translate, QWidget* parent);
  // The extension as typed.
  QString Extension() const;
  // A character the extension may not hold (the file names' separators and
  // wildcards, and the dot).
  static bool IsRefusedChar(QChar c);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void txtEBOExtKeyUp();
  const WindowServices& services_;
  bool translate_;

  QLineEdit* txtEBOExt = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdAbort = nullptr;
};

class TSetEBO : public QDialog {
  Q_OBJECT
 public:
  // `items` the sets as they stand; `filter` the file dialogs' filter text.
  TSetEBO(std::vector<options::ExtensionItem> items, std::string filter,
          const WindowServices& services, bool translate, QWidget* parent);

  // The list as it stands when the dialog closes.
  std::vector<options::ExtensionItem> Items() const;

  void cmdEBOAddExtClick();
  void cmdEBODelExtClick();
  void cmdEBOAddAllExtClick();

 private:
  void FormShow();
  // Adds `name`, checked, unless an item of that name (letter case ignored)
  // is listed in any state.
  void AddUnlisted(const QString& name);

  const WindowServices& services_;
  bool translate_;
  std::string filter_;

  QListWidget* cklistEBOExtensions = nullptr;
  QLabel* lblEBOInfo = nullptr;
  QPushButton* cmdEBOAddAllExt = nullptr;
  QPushButton* cmdEBOAddExt = nullptr;
  QPushButton* cmdEBODelExt = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace corvelle
