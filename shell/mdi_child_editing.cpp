// The NC text commands of a document window: End of Block, Blanks, Word
// Format, Delete by Column, Resequence and Remove Comments. The dialogs
// collect the choices, the engines compute the new text, and this file runs
// them on a document and puts the result back into its editor.
#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <array>
#include <new>
#include <string>

#include "appcore/language_table.h"
#include "appcore/window_services.h"
#include "backplot/settings_store.h"
#include "calculators/adjust_values.h"
#include "editing/dialogs/blanks_dialog.h"
#include "editing/dialogs/delete_column_dialog.h"
#include "editing/dialogs/end_of_block_dialog.h"
#include "editing/dialogs/frmReseq.h"
#include "editing/dialogs/word_format_dialog.h"
#include "editing/engines/blanks.h"
#include "editing/engines/delete_column.h"
#include "editing/engines/end_of_block.h"
#include "editing/engines/remove_comments.h"
#include "editing/engines/resequence.h"
#include "editing/engines/word_format.h"
#include "editing/engines/workfile.h"
#include "editing/find_ui/find_ui_support.h"
#include "platform/message_service.h"
#include "platform/registry_store.h"
#include "platform/temporary_folder.h"
#include "shell/document_host.h"
#include "shell/document_text.h"
#include "shell/editing_windows.h"
#include "shell/kept_document.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/document_settings.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

// While a text command runs the document is busy: the progress bar lets
// window events run, and in that time the text must not change under the
// engine nor the window close (both wait on IsLoading()).
class EditingRun {
 public:
  explicit EditingRun(TMDIChild* doc)
      : doc_(doc), host_(doc->Host()), wasReadOnly_(doc->Editor()->isReadOnly()) {
    ++doc_->loading_;
    doc_->Editor()->setReadOnly(true);
    SetHourglassCursor();
    if (host_) host_->ShowProgress(0);
  }
  ~EditingRun() {
    if (doc_) {
      doc_->Editor()->setReadOnly(wasReadOnly_);
      --doc_->loading_;
    }
    // Memory may run out in the bar's and the cursor's own updates: the
    // command's result still goes back (or is refused whole) after them.
    try {
      if (host_) host_->ShowProgress(-1);
      RestoreDefaultCursor();
    } catch (const std::bad_alloc&) {
      RestoreDefaultCursor();
    }
  }
  EditingRun(const EditingRun&) = delete;
  EditingRun& operator=(const EditingRun&) = delete;

  // The engine's progress (a fraction) on the main window's bar.
  ProgressCallback Progress() const {
    return [owner = host_](double fraction) {
      if (owner) owner->ShowProgress(fraction * 100.0);
    };
  }

 private:
  QPointer<TMDIChild> doc_;
  HostPointer host_;
  bool wasReadOnly_;
};

namespace {

using UndoAfter = NcDocument::UndoAfter;

// Where the engines create their workfile: the user's temporary folder as
// named ($TMPDIR, else /tmp), so that a missing or read-only folder is
// reported rather than silently swapped for another.
std::string TemporaryFolder() {
  return QFile::encodeName(platform::TemporaryFolder()).toStdString();
}

const WindowServices& ServicesOf(const DocumentHost* host) {
  return host ? host->Services() : ProgramServices();
}

void ShowCannotOpenWorkfile(const DocumentHost* host) {
  const WindowServices& services = ServicesOf(host);
  services.ShowMessage(host ? services.MessageCaption() : QString(),
                       services.Text(kCannotOpenWorkfileTextNumber, kCannotOpenWorkfileMessage),
                       platform::MessageIcon::Error);
}

// The backplot's machine condition "M98 can jump to N-word", as stored for
// this document: M98 P then names N labels as M97 P does.
bool BackplotM98JumpsToNWord(settings::RegData* settings, TMDIChild* doc) {
  if (!settings) return false;
  platform::RegistryStore registry(settings->StoreFile());
  registry.Load();
  const backplot::SettingsStores stores{&registry, settings->GetRegistryKey(),
                                        settings->FileTypeSets().InForce(doc)};
  backplot::BackplotSettings backplot;
  backplot::LoadSettings(backplot, stores);
  return (backplot.StartCond & backplot::StartCondBits::M98ToNWord) != 0;
}

void ShowInsufficientMemory(const DocumentHost* host) { ServicesOf(host).ShowOutOfMemory(); }

// 1-based selection of the editor; the caret's position at both ends when
// nothing is selected.
EditorSelection CurrentSelection(QsciScintilla* editor) {
  EditorSelection s;
  if (editor->hasSelectedText()) {
    editor->getSelection(&s.line1, &s.col1, &s.line2, &s.col2);
  } else {
    editor->getCursorPosition(&s.line1, &s.col1);
    s.line2 = s.line1;
    s.col2 = s.col1;
  }
  ++s.line1, ++s.col1, ++s.line2, ++s.col2;
  return s;
}

// The one Resequence window; it lives until it is closed or its owner goes.
QPointer<TReseq> Reseq;
// The one Word Format and Delete by Column windows, while open.
QPointer<TWordFormat> WordFormatWindow;
QPointer<Tdelcolumn> DeleteColumnWindow;

// Shows a tool window of the editing commands at the shared dialog place; every
// way of closing it (Esc included) stores the place again.
void ShowEditingToolWindow(QDialog* dialog, const HostPointer& owner) {
  PlaceEditingDialog(dialog, owner.get());
  QObject::connect(dialog, &QDialog::finished, dialog,
                   [dialog, owner] { StoreEditingDialogPlace(dialog, owner.get()); });
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace

// --- shared dialog place --------------------------------------------------------
void PlaceEditingDialog(QWidget* dialog, DocumentHost* host) {
  if (host) MoveToDialogPlace(dialog, host->SharedDialogPlace());
}

void StoreEditingDialogPlace(const QWidget* dialog, DocumentHost* host) {
  if (!host) return;
  StoreDialogPlace(dialog, host->SharedDialogPlace());
  host->StoreDialogPosition();
}

const WindowServices& EditingDialogTexts(const DocumentHost* host) { return ServicesOf(host); }

// --- asking before a file-wide change -----------------------------------------
bool TMDIChild::ConfirmSaveBeforeOperation() {
  if (!IsModified()) return true;
  QsciScintilla* editor = text1;
  int lineFrom = -1, indexFrom = -1, lineTo = -1, indexTo = -1;
  const bool hadSelection = editor->hasSelectedText();
  if (hadSelection) editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  const platform::MessageButton answer = Services().ShowMessage(
      QString(),
      Services().Text(
          98,
          "File has been modified and should be saved before this operation. Do you want to "
          "save it before processing?"),
      platform::MessageIcon::Question, platform::kYes | platform::kNo | platform::kCancel,
      platform::kCancel);
  bool result = answer == platform::kNo;
  if (answer == platform::kYes) {
    result = SaveDocument();
    QCoreApplication::processEvents();
  }
  if (hadSelection) editor->setSelection(lineFrom, indexFrom, lineTo, indexTo);
  return result;
}

// --- the document's side --------------------------------------------------------
NcContext TMDIChild::EditingContext() const {
  if (Settings()) return ncdoc::DocumentContext(*Settings(), this, document_.FileType());
  NcContext context;
  context.SetFileType(document_.FileType());
  context.SetDecimalSeparator(ncdoc::UserDecimalSeparator());
  return context;
}

bool TMDIChild::CanRewriteText() const {
  // A write open in the text (a macro's run) lifts read-only for its length.
  return !IsLoading() && !document_.Writing() && !text1->isReadOnly();
}

namespace {

// Runs one whole-document command on `doc`: the engine gets a copy of the
// text (the editor may repaint while the bar moves) and the progress bar.
// True when the editor now holds the engine's text.
template <class Engine>
bool RunOnDocument(TMDIChild* doc, UndoAfter undo, Engine&& engine, bool* memoryFailed = nullptr) {
  if (!doc->CanRewriteText()) return false;
  DocumentHost* owner = doc->Host();
  const QPointer<TMDIChild> alive(doc);
  WorkfileResult result;
  try {
    std::string text(doc->Document().Bytes());
    EditingRun run(doc);
    result = engine(std::string_view(text), run.Progress());
  } catch (const std::bad_alloc&) {
    ShowInsufficientMemory(owner);
    if (memoryFailed) *memoryFailed = true;
    return false;
  }
  if (!alive) return false;
  if (result.Failed()) {
    ShowCannotOpenWorkfile(owner);
    return false;
  }
  if (!result.Replaced()) return false;
  // All or nothing: memory running out here leaves the text, its undo
  // history and its saved state as they were.
  if (doc->Document().PutCommandResult(std::move(result.text), undo)) return true;
  ShowInsufficientMemory(owner);
  if (memoryFailed) *memoryFailed = true;
  return false;
}

}  // namespace

void TMDIChild::RunEndOfBlock(char eobChar, EobMode mode) {
  const int top = text1->firstVisibleLine();
  const bool done = RunOnDocument(
      this, UndoAfter::OneStep, [&](std::string_view text, const ProgressCallback& progress) {
        return WriteEobWorkfile(text, eobChar, mode, progress, TemporaryFolder());
      });
  if (!done) return;
  text1->setCursorPosition(top, 0);
  text1->setFirstVisibleLine(top);
}

void TMDIChild::RunBlanks(BlanksCommand command, bool selectedBlocksOnly) {
  const int top = text1->firstVisibleLine();
  const EditorSelection sel = CurrentSelection(text1);
  const std::string starters = Settings() ? Settings()->GetCommentStarters(this) : std::string();
  const bool done = RunOnDocument(
      this, UndoAfter::OneStep, [&](std::string_view text, const ProgressCallback& progress) {
        const TextRegion region =
            selectedBlocksOnly
                ? SelectedBlocksRegion(text, sel.line1, sel.col1, sel.line2, sel.col2)
                : TextRegion();
        if (command == BlanksCommand::RemoveBlankLines)
          return WriteBlankLinesWorkfile(text, region, progress, TemporaryFolder());
        const BlanksMode mode =
            command == BlanksCommand::InsertBlanks ? BlanksMode::Insert : BlanksMode::Remove;
        return WriteBlanksWorkfile(text, starters, mode, region, progress, TemporaryFolder());
      });
  if (!done) return;
  const int firstLine = std::min(sel.line1, sel.line2) - 1;
  if (selectedBlocksOnly) {
    text1->setCursorPosition(firstLine, 0);
  } else if (command == BlanksCommand::RemoveBlankLines) {
    text1->setCursorPosition(0, 0);
  } else {
    text1->setCursorPosition(top, 0);
  }
  text1->setFirstVisibleLine(command == BlanksCommand::RemoveBlankLines ? 0 : top);
}

void TMDIChild::RunWordFormat(const std::string& letters, const WordFormatOptions& options) {
  const int top = text1->firstVisibleLine();
  const NcContext context = EditingContext();
  const bool done = RunOnDocument(
      this, UndoAfter::OneStep, [&](std::string_view text, const ProgressCallback& progress) {
        return WriteWordFormatWorkfile(document_.FileType(), text, letters, options, context,
                                       progress, TemporaryFolder());
      });
  if (!done) return;
  text1->setCursorPosition(top, 0);
  text1->setFirstVisibleLine(top);
}

void TMDIChild::RunDeleteColumns(int startColumn, int endColumn, bool selectedBlocksOnly) {
  const int top = text1->firstVisibleLine();
  DeleteColumnOptions options;
  options.startColumn = startColumn;
  options.endColumn = endColumn;
  if (selectedBlocksOnly) {
    const EditorSelection sel = CurrentSelection(text1);
    options.lines = SelectedLineRange(sel.line1, sel.col1, sel.line2, sel.col2);
  }
  // The columns go in memory: there is no workfile that could fail.
  const bool done = RunOnDocument(this, UndoAfter::OneStep,
                                  [&](std::string_view text, const ProgressCallback& progress) {
                                    WorkfileResult result;
                                    DeleteColumns(text, options, result.text, progress);
                                    result.status = WorkfileStatus::Replaced;
                                    return result;
                                  });
  if (!done) return;
  text1->setCursorPosition(top, 0);
  text1->setFirstVisibleLine(top);
}

void TMDIChild::RunResequence(ResequenceOptions options, bool startAtCursor,
                              bool selectedBlocksOnly, QWidget* asker) {
  const int top = text1->firstVisibleLine();
  const bool hadSelection = text1->hasSelectedText();
  int line1 = 0, index1 = 0, line2 = 0, index2 = 0, caretLine = 0, caretIndex = 0;
  text1->getSelection(&line1, &index1, &line2, &index2);
  text1->getCursorPosition(&caretLine, &caretIndex);
  const EditorSelection sel = CurrentSelection(text1);
  options.lines = ResequenceLineRange(options.startAtBlock, startAtCursor, caretLine + 1,
                                      selectedBlocksOnly ? &sel : nullptr);
  const NcContext context = EditingContext();
  options.m98JumpsToNWord = BackplotM98JumpsToNWord(Settings(), this);
  ResequenceStats stats;
  auto run = [&] {
    return RunOnDocument(
        this, UndoAfter::OneStep, [&](std::string_view text, const ProgressCallback& progress) {
          return ResequenceDocument(text, options, context, progress, TemporaryFolder(), &stats);
        });
  };
  QWidget* const over = asker ? asker : this;
  bool done = run();
  if (!done && stats.heldForComputedJump) {
    // Asked before anything changes, and run again on the text as it stands
    // after the answer: what came into the document meanwhile is kept.
    const QPointer<TMDIChild> alive(this);
    const platform::MessageButton answer = Services().ShowMessageOver(
        over, Services().MessageCaption(),
        QString::fromStdString(ResequenceComputedJumpQuestion(stats, options.removeOnly)),
        platform::MessageIcon::Warning, platform::kYes | platform::kNo, platform::kNo);
    if (!alive || answer != platform::kYes) return;
    options.computedJumpsConfirmed = true;
    done = run();
  }
  if (!done) return;
  // With the statistics on, the labels kept for their calls are named.
  const settings::RegData* s = Settings();
  if (s && (s->GetWarnInfo() & 8) && !stats.keptLabels.empty())
    Services().ShowMessageOver(
        over, Services().MessageCaption(),
        QString::fromStdString(ResequenceStatisticsText(stats, options.removeOnly)),
        platform::MessageIcon::Information);
  // The renumbered lines keep their numbers: the same lines and columns are
  // selected again.
  if (hadSelection) {
    text1->setSelection(line1, index1, line2, index2);
  } else {
    text1->setCursorPosition(caretLine, caretIndex);
  }
  text1->setFirstVisibleLine(top);
}

void TMDIChild::RunRemoveComments(RemoveCommentsOptions options, bool selectedBlocksOnly) {
  const int top = text1->firstVisibleLine();
  const EditorSelection sel = CurrentSelection(text1);
  if (selectedBlocksOnly)
    options.lines = SelectedLineRange(sel.line1, sel.col1, sel.line2, sel.col2);
  const bool done = RunOnDocument(
      this, UndoAfter::OneStep, [&](std::string_view text, const ProgressCallback& progress) {
        return WriteCommentsWorkfile(text, options, progress, TemporaryFolder());
      });
  if (!done) return;
  text1->setCursorPosition(selectedBlocksOnly ? options.lines.first - 1 : top, 0);
  text1->setFirstVisibleLine(top);
}

namespace {

// Runs one of the Adjust engines on `doc`: the failure notice is shown once
// by RunOnDocument, not by the engine; the top line stays.
template <class Run>
AdjustRunResult RunAdjust(TMDIChild* doc, QsciScintilla* editor, const NcContext& context,
                          Run&& run) {
  const int top = editor->firstVisibleLine();
  AdjustRunResult done;
  RunOnDocument(
      doc, UndoAfter::OneStep,
      [&](std::string_view text, const ProgressCallback& progress) {
        WorkfileResult result;
        done = run(result, text, context,
                   CalculatorRun{progress, WorkfileNotice(), TemporaryFolder()});
        return result;
      },
      &done.memoryFailed);
  editor->setFirstVisibleLine(top);
  return done;
}

}  // namespace

AdjustRunResult TMDIChild::RunAdjustTransform(const TransformArguments& args) {
  return RunAdjust(this, text1, EditingContext(),
                   [&](WorkfileResult& result, std::string_view text, const NcContext& context,
                       const CalculatorRun& run) {
                     return RunTransformArguments(result, text, args, context, run);
                   });
}

AdjustRunResult TMDIChild::RunAdjustRotate(const RotateArguments& args) {
  return RunAdjust(this, text1, EditingContext(),
                   [&](WorkfileResult& result, std::string_view text, const NcContext& context,
                       const CalculatorRun& run) {
                     return RunRotateArguments(result, text, args, context, run);
                   });
}

// --- launchers ------------------------------------------------------------------
void TMDIChild::mnuGEOBClick() {
  if (LineCount() <= 1 || (document_.FileType() != 0 && document_.FileType() != 3) ||
      !CanRewriteText())
    return;
  settings::RegData* s = Settings();
  const char eob = s ? static_cast<char>(s->GetEOBChar(this)) : '\0';
  Teob dialog(eob, LineCount(), this, EditingDialogTexts(host_));
  KeepToolWindowOn(&dialog, this);
  PlaceEditingDialog(&dialog, host_);
  dialog.exec();
  StoreEditingDialogPlace(&dialog, host_);
  // The character counts for the file type whichever way the dialog closed.
  TMDIChild* doc = this;
  if (s) s->SetEOBChar(dialog.EobChar(), doc);
  if (const auto mode = dialog.ChosenCommand()) {
    doc->RunEndOfBlock(dialog.EobChar(), *mode);
  } else if (host_) {
    // The character is drawn in the editors: show the new one everywhere.
    host_->ApplyEditorSettingsToAll();
  }
}

void TMDIChild::mnuGBlanksClick() {
  if (LineCount() <= 1 || document_.FileType() != 0 || !CanRewriteText()) return;
  TBlanks dialog(text1->hasSelectedText(), this, EditingDialogTexts(host_));
  KeepToolWindowOn(&dialog, this);
  PlaceEditingDialog(&dialog, host_);
  dialog.exec();
  StoreEditingDialogPlace(&dialog, host_);
  if (const auto command = dialog.ChosenCommand()) RunBlanks(*command, dialog.SelectedBlocksOnly());
}

void TMDIChild::mnuGFormatClick() {
  if (LineCount() <= 1 || (document_.FileType() != 0 && document_.FileType() != 3) ||
      !CanRewriteText())
    return;
  settings::RegData* s = Settings();
  int slotValues[WordFormatOptions::kSlotCount] = {1, 0, 1, 0, 1, 0, 3, 4, 0, 0};
  if (s) {
    for (int i = 0; i < WordFormatOptions::kSlotCount; ++i)
      slotValues[i] = s->GetFormatInfo(i, this);
  }
  // A window beside the documents, not a modal one: the user clicks into a
  // document and saves it (or uses any other command) while it stays open.
  if (WordFormatWindow) {
    WordFormatWindow->raise();
    WordFormatWindow->activateWindow();
    return;
  }
  auto* dialog = new TWordFormat(WordFormatOptions::FromSlots(slotValues), this,
                                 EditingDialogTexts(host_), ncdoc::UserDecimalSeparator());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  WordFormatWindow = dialog;
  const HostPointer owner = host_;
  const QPointer<TMDIChild> kept = KeepToolWindowOn(dialog, this);
  connect(dialog, &TWordFormat::startRequested, dialog, [kept, dialog, s] {
    TMDIChild* doc = kept.data();
    if (!doc) return;
    if (s && (s->GetWarnInfo() & 4) && !doc->ConfirmSaveBeforeOperation()) return;
    const WordFormatOptions options = dialog->Options();
    doc->RunWordFormat(dialog->SelectedLetters(), options);
    if (s) {
      int stored[WordFormatOptions::kSlotCount];
      options.ToSlots(stored);
      for (int i = 0; i < WordFormatOptions::kSlotCount; ++i) s->SetFormatInfo(i, stored[i], doc);
    }
  });
  ShowEditingToolWindow(dialog, owner);
}

void TMDIChild::mnuEColumnsClick() {
  if (LineCount() <= 1 || !CanRewriteText()) return;
  if (DeleteColumnWindow) {
    DeleteColumnWindow->raise();
    DeleteColumnWindow->activateWindow();
    return;
  }
  auto* dialog = new Tdelcolumn(text1->hasSelectedText(), this, EditingDialogTexts(host_));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  DeleteColumnWindow = dialog;
  const HostPointer owner = host_;
  const QPointer<TMDIChild> kept = KeepToolWindowOn(dialog, this);
  connect(dialog, &Tdelcolumn::startRequested, dialog, [this, kept, dialog] {
    TMDIChild* doc = kept.data();
    if (!doc) return;
    const settings::RegData* s = Settings();
    if (s && (s->GetWarnInfo() & 4) && !doc->ConfirmSaveBeforeOperation()) return;
    doc->RunDeleteColumns(dialog->StartColumn(), dialog->EndColumn(), dialog->SelectedBlocksOnly());
  });
  ShowEditingToolWindow(dialog, owner);
}

void TMDIChild::mnuGReseqClick() {
  if (LineCount() < 2 || (document_.FileType() != 0 && document_.FileType() != 3) ||
      !CanRewriteText())
    return;
  // One window at a time: the one standing names the program it works on.
  if (Reseq) {
    Reseq->raise();
    Reseq->activateWindow();
    return;
  }
  settings::RegData* s = Settings();
  ResequenceOptions stored;
  if (s) {
    stored.increment = s->GetReseqInfo0(this);
    stored.startNumber = s->GetReseqInfo1(this);
    stored.startAtBlock = s->GetReseqInfo2(this);
    stored.digits = s->GetReseqInfo3(this);
    stored.sequenceEvery = s->GetReseqInfo4(this);
    stored.suppressLeadingZeros = s->GetReseqInfo5(this);
    stored.skipComments = s->GetReseqInfo6(this);
    stored.blankAfter = s->GetReseqInfo7(this);
    stored.skipEmptyBlocks = s->GetReseqInfo8(this);
    stored.toolChangesOnly = s->GetReseqInfo9(this);
    stored.skipBlocksStartingWith = s->GetReseqInfo10(this);
    stored.skipCharacters = s->GetReseqCharList(this);
  }
  const bool numberBlocks = (host_ && host_->NumberEveryBlock()) || document_.FileType() == 3;
  auto* window = new TReseq(stored, numberBlocks, this, EditingDialogTexts(host_));
  window->setAttribute(Qt::WA_DeleteOnClose);
  Reseq = window;
  const HostPointer owner = host_;
  // Its buttons renumber this program, whichever the user puts in front.
  const QPointer<TMDIChild> kept = KeepToolWindowOn(window, this);
  auto active = [kept]() -> TMDIChild* { return kept.data(); };

  connect(window, &TReseq::optionsSaved, window, [window, owner, active] {
    TMDIChild* doc = active();
    if (!doc || !owner || !owner->DocumentSettings()) return;
    settings::RegData& rs = *owner->DocumentSettings();
    const std::array<std::string, 5> numbers = window->NumberTexts();
    for (int n = 0; n < 5; ++n) rs.SetReseqInfo(n, numbers[n], doc);
    const ResequenceOptions o = window->Options();
    const bool flags[6] = {o.suppressLeadingZeros, o.skipComments,    o.blankAfter,
                           o.skipEmptyBlocks,      o.toolChangesOnly, o.skipBlocksStartingWith};
    for (int n = 5; n <= 10; ++n) rs.SetReseqFlag(n, flags[n - 5], doc);
    rs.SetReseqCharList(o.skipCharacters, doc);
  });
  connect(window, &TReseq::renumberRequested, window, [window, active](bool removeOnly) {
    TMDIChild* doc = active();
    if (!doc) return;
    ResequenceOptions options = window->Options();
    options.removeOnly = removeOnly;
    doc->RunResequence(options, window->StartAtCursor(), window->SelectedBlocksOnly(), window);
  });
  connect(window, &TReseq::closeClicked, window, [window, owner, active] {
    TMDIChild* doc = active();
    if (owner && !(doc && doc->Document().FileType() == 3))
      owner->SetNumberEveryBlock(window->NumberBlocks());
  });
  // Every way of closing: a selection gives way to the caret at the start of
  // its line, and the place is kept.
  connect(window, &QDialog::finished, window, [window, owner, active] {
    if (TMDIChild* doc = active(); doc && doc->Editor()->hasSelectedText()) {
      int line = 0, index = 0;
      doc->Editor()->getCursorPosition(&line, &index);
      doc->Editor()->setCursorPosition(line, 0);
    }
    StoreEditingDialogPlace(window, owner.get());
  });

  window->SetDocumentHasSelection(text1->hasSelectedText());
  PlaceEditingDialog(window, host_);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace corvelle
