#pragma once
// The Find/Replace tool window. One instance lives for the whole run; it is
// hidden, not freed, when closed, and the document windows' find-next key
// (F3) calls cmdFindNextClick whether it is shown or not. Every button acts
// on the document that ActiveDocument names at the click.
#include <QDialog>
#include <functional>
#include <string>

#include "appcore/window_services.h"
#include "editing/engines/find_replace.h"
#include "editing/find_ui/find_ui_support.h"
#include "editing/find_ui/search_progress.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace corvelle {

class TfindReplace : public QDialog {
  Q_OBJECT
 public:
  explicit TfindReplace(QWidget* parent = nullptr,
                        const WindowServices& services = ProgramServices());

  // --- set by the main window ---------------------------------------------
  // The active document window's editor and settings; no editor: none.
  void SetActiveDocument(std::function<DocumentTarget()> activeDocument);
  // The shared place of the tool windows (DialogLeft, DialogTop).
  void SetPlace(DialogPlace* place) { place_ = place; }
  // View mode offers no replacing; text mode searches characters only.
  void SetModes(bool viewMode, bool textMode);
  // Switched on for the length of a search and off after it (the main
  // window passes it only when its delay timer is in use).
  void SetDelayTimer(std::function<void(bool on)> delayTimer);
  // A word search that runs longer than this shows its progress and stops on Esc.
  void SetProgressDelay(int ms) { progressDelayMs_ = ms; }

  // The keyboard goes to the search text, all of it selected.
  void FocusFindText();
  // The search text becomes `text`, as if typed (a conversion's first
  // named block is searched for so).
  void SetFindText(const QString& text);

  // The stored options "Use Character Search" and "Ignore Comments"; the
  // window shows them and writes them back (OptionsStored) when it closes.
  void LoadOptions(bool characterSearch, bool ignoreComments);
  bool CharacterSearchOption() const { return charSearchSetting_; }
  bool IgnoreCommentsOption() const { return ignoreCommentsSetting_; }

  // --- handlers -----------------------------------------------------------
  void cmdFindNextClick();
  void cmdRepFindClick();
  void cmdRepAllClick();
  // What Replace All says it did.
  static QString ReplacedCountText(int replaced);
  void cmdCancelClick();
  void ddmruFindPropertiesChange();
  void TranslateCaptions();

 signals:
  // The two stored options as the window closed with them.
  void OptionsStored(bool characterSearch, bool ignoreComments);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Controls, named as the handlers know them.
  QLabel* lblFind = nullptr;
  QComboBox* ddmruFind = nullptr;
  QLabel* lblReplace = nullptr;
  QComboBox* ddmruReplace = nullptr;
  QPushButton* cmdFindNext = nullptr;
  QPushButton* cmdRepFind = nullptr;
  QPushButton* cmdRepAll = nullptr;
  QCheckBox* ckUp = nullptr;
  QCheckBox* ckCharacter = nullptr;
  QCheckBox* ckIgnoreComments = nullptr;
  QPushButton* cmdCancel = nullptr;

  const WindowServices& services_;
  void FormShow();
  void FormClose();
  FindRequest RequestFor(const DocumentTarget& target) const;
  // The active document and the request of a button; false when there is
  // nothing to search (no document, no find text).
  bool PrepareRun(DocumentTarget& target, FindRequest& request);
  void SetReplaceEnabled(bool on);
  // Shows the replace controls only for a document that may be changed.
  void OfferReplace(const DocumentTarget& target);
  // True (and the user told) when `target` is read-only.
  bool RefusedAsReadOnly(const DocumentTarget& target);
  void ShowNotFound();
  void RememberEntries();
  // Memory ran out in a write into the document, which is as it was:
  // text 73, then `outcome` on a line of its own when there is one.
  void ShowOutOfMemory(const QString& outcome);
  void ReportFind(FindOutcome outcome);

  std::function<DocumentTarget()> activeDocument_;
  DialogPlace* place_ = nullptr;
  bool viewMode_ = false;
  // The document in front may be changed: the replace controls are shown.
  bool replaceOffered_ = true;
  bool textMode_ = false;
  std::function<void(bool on)> delayTimer_;
  int progressDelayMs_ = SearchProgress::kShowAfterMs;
  bool charSearchSetting_ = false;
  bool ignoreCommentsSetting_ = false;
};

}  // namespace corvelle
