#pragma once
// The chooser of the automatic compare (and of the backplot's overplot): one
// line per open document other than the left one, or "Get a File". A double
// click chooses a document; there is no OK button.
#include <QDialog>
#include <vector>

#include "editing/compare_ui/compare_ui_services.h"

class QListWidget;
class QPushButton;

namespace corvelle {

class TCompareSelect : public QDialog {
  Q_OBJECT

 public:
  // `documentNames`: every open document in child order, each as its path,
  // or its caption when it is untitled; the one equal to `leftName` is left out.
  TCompareSelect(QWidget* owner, const QStringList& documentNames, const QString& leftName,
                 CompareUiServices services = {});

  void listFilesDblClick();
  void cmdFileClick();
  void cmdCancelClick();

  // The choice, valid after the dialog closed with Accepted.
  QString SelectedName;
  bool CompareRightIsFile = false;
  int CompareWindowIndex = -1;  // child index of the chosen document
  // Child index of the document on each list line.
  std::vector<int> WindowIndexes;
  // The title of the "Get a File" dialog; empty: the compare's own.
  QString FileTitle;

  QListWidget* listFiles = nullptr;
  QPushButton* cmdFile = nullptr;
  QPushButton* cmdCancel = nullptr;

 private:
  CompareUiServices services_;
};

}  // namespace corvelle
