#pragma once
// Print Preview: one page at a time, drawn by the page renderer into a picture
// of the whole sheet, from the Print Options dialog's current choices.
#include <QDateTime>
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

namespace corvelle {

class TSelPrinter;

class TPPreview : public QDialog {
  Q_OBJECT
 public:
  explicit TPPreview(TSelPrinter* owner);

  void FormShow();
  void RenderPage(int n);
  int LastPage() const { return lastPage_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QFrame* Panel2 = nullptr;
  QLabel* Panel2Caption = nullptr;  // "page / last page"
  QSpinBox* updownPage = nullptr;
  QPushButton* cmdClose = nullptr;
  QFrame* Panel3 = nullptr;
  QLabel* imgPreview = nullptr;

  TSelPrinter* owner_;
  int lastPage_ = 1;
  bool shown_ = false;
  // When the preview opened: the time the heading shows on every page, as
  // one print has one time.
  QDateTime printedAt_;
};

}  // namespace corvelle
