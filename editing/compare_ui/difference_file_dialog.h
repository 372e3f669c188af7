#pragma once
// The Differences File dialog of the compare window: asks for a file name
// and writes the aligned programs as a difference file.
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace corvelle {

class TCompare;

class TDiffs : public QDialog {
  Q_OBJECT

 public:
  explicit TDiffs(TCompare* owner);

  void cmdCreateDiffClick();
  void cmdCloseClick();
  // Writes the compare window's rows to `path`; false (after telling the
  // user why) when the file could not be written.
  bool WriteDifferenceFile(const QString& path);

 private:
  TCompare* compare_;
  QCheckBox* cbDiffOnly = nullptr;
  QPushButton* cmdCreateDiff = nullptr;
  QPushButton* cmdClose = nullptr;
};

}  // namespace corvelle
