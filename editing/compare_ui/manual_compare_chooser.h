#pragma once
// The chooser of the manual compare: one line per open document other than
// the left one; a double click chooses it.
#include <QDialog>
#include <vector>

#include "editing/compare_ui/compare_ui_services.h"

class QListWidget;
class QPushButton;

namespace corvelle {

class TCompareMSelect : public QDialog {
  Q_OBJECT

 public:
  // `documentNames`: every open document in child order (path, or caption
  // when untitled); `leftIndex` is the left document's child index.
  TCompareMSelect(QWidget* owner, const QStringList& documentNames, int leftIndex,
                  CompareUiServices services = {});

  void listFilesDblClick();
  void cmdCancelClick();

  // Child index of the document on each list line, and of the chosen one
  // (-1 until one is chosen).
  const std::vector<int>& ListedWindows() const { return listedWindows_; }
  int SelectedWindow() const { return selectedWindow_; }

 private:
  std::vector<int> listedWindows_;
  int selectedWindow_ = -1;

  QListWidget* listFiles = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace corvelle
