#pragma once
// The manual compare panel: a narrow column of buttons along the main
// window's left edge with which the user steps through two open documents
// block by block. The documents stay ordinary editable documents; nothing is
// marked in their text.
//
// The main window chooses the two documents, places them side by side and
// hosts the panel (it keeps the pair as ManualCompareLeft/ManualCompareRight);
// the panel works on their editors.
#include <QPointer>
#include <QWidget>

#include "editing/compare_ui/compare_ui_services.h"
#include "editing/engines/compare_manual.h"
#include "ncmodel/line_break_form.h"

class QToolButton;
class QsciScintilla;

namespace corvelle {

// A two-arrow spinner: up moves one block up, down one block down.
class TUpDownButtons : public QWidget {
  Q_OBJECT
 public:
  explicit TUpDownButtons(QWidget* parent);
 signals:
  void stepped(bool up);

 private:
  QToolButton* Up = nullptr;
  QToolButton* Down = nullptr;
};

class TManualComparePanel : public QWidget {
  Q_OBJECT

 public:
  explicit TManualComparePanel(QWidget* mainWindow, CompareUiServices services = {});

  // Starts the mode on two documents' editors: left margins 0, carets at the top,
  // the panel shown and arranged. Text copied to the left document takes
  // `leftLineBreak`, the form the left document keeps its lines in.
  void StartManualCompare(QsciScintilla* left, int leftFileType, LineBreakForm leftLineBreak,
                          QsciScintilla* right, int rightFileType,
                          const CompareContext& context = {});
  // Ends the mode (Close): left margins back to 10 pixels, the panel hidden.
  void btnMCompCloseClick();
  // Ends the mode when `editor` belongs to one of the two documents; the
  // document's close handler calls it before the document goes away.
  void EndManualCompareForEditor(QsciScintilla* editor);
  bool IsActive() const;

  // Places the search buttons from the panel's bottom edge up.
  void ArrangeComparePanel();

  void btnMCompTopClick();
  void btnMCompBottomClick();
  void btnMCompNextCClick();
  void btnMCompNextNClick();
  void btnMCompMatchCClick();
  void btnMCompMatchNClick();
  void btnMCompCopyToLeftClick();
  void UpDownBothClick(bool up);
  void UpDownLeftClick(bool up);
  void UpDownRightClick(bool up);

 signals:
  // The mode ended (Close, or one of the documents closed): the main window
  // clears its pair and tiles its documents again.
  void manualCompareEnded();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void TranslateCaptions();
  void ShowStep(const ManualStep& step);
  // Next pair that differs, exactly or by the normalised rules.
  void FindMismatch(bool normalised);
  // Next right block equal to the current left block.
  void FindMatch(bool normalised);
  void StepEditor(QsciScintilla* editor, bool up);

  CompareUiServices services_;
  QPointer<QsciScintilla> left_;
  QPointer<QsciScintilla> right_;
  LineBreakForm leftLineBreak_ = LineBreakForm::CrLf;
  ManualCompareRules rules_;

  QToolButton* btnMCompTop = nullptr;
  TUpDownButtons* UpDownBoth = nullptr;
  QToolButton* btnMCompBottom = nullptr;
  TUpDownButtons* UpDownLeft = nullptr;
  TUpDownButtons* UpDownRight = nullptr;
  QToolButton* btnMCompCopyToLeft = nullptr;
  QToolButton* btnMCompNextC = nullptr;
  QToolButton* btnMCompMatchC = nullptr;
  QToolButton* btnMCompNextN = nullptr;
  QToolButton* btnMCompMatchN = nullptr;
  QToolButton* btnMCompClose = nullptr;
};

}  // namespace corvelle
