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

  // The choice, valid after the dialog closed with Accepted: the chosen
  // document's name or the file's path, whether it is a file, and the chosen
  // document's child index (-1 for a file).
  const QString& SelectedName() const { return selectedName_; }
  bool CompareRightIsFile() const { return compareRightIsFile_; }
  int CompareWindowIndex() const { return compareWindowIndex_; }
  // Child index of the document on each list line.
  const std::vector<int>& WindowIndexes() const { return windowIndexes_; }
  // The title of the "Get a File" dialog; empty: the compare's own.
  void SetFileTitle(const QString& title) { fileTitle_ = title; }

 private:
  CompareUiServices services_;
  QString selectedName_;
  bool compareRightIsFile_ = false;
  int compareWindowIndex_ = -1;
  std::vector<int> windowIndexes_;
  QString fileTitle_;

  QListWidget* listFiles = nullptr;
  QPushButton* cmdFile = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace corvelle
