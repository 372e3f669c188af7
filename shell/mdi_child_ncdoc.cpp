// What makes a document window NC-aware: its file type, the change-word
// search, the ten marks, the backplot's margin arrow and the clipboard
// commands. The work is done by the ncdoc functions; this window hands them
// its editor and the settings in force for this document.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <new>

#include "appcore/language_table.h"
#include "appcore/out_of_memory_text.h"
#include "appcore/window_services.h"
#include "editing/find_ui/edit_insert_commands.h"
#include "platform/message_service.h"
#include "shell/document_host.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/change_commands.h"
#include "shell/ncdoc/clipboard_commands.h"
#include "shell/ncdoc/document_settings.h"
#include "shell/ncdoc/editor_keys.h"
#include "shell/ncdoc/editor_marks.h"
#include "shell/ncdoc/editor_settings.h"
#include "shell/ncdoc/long_line_typing.h"
#include "shell/ncdoc/nc_lexer.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

bool ShiftHeld() { return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier; }

QString NotFoundText(const WindowServices& services) { return services.Text(57, "Not found"); }

}  // namespace

// Called once by the constructor: the markers of the marks and the arrow.
void TMDIChild::PrepareNcEditor() {
  ncdoc::PrepareMarkers(text1);
  ncdoc::InstallLongLineTyping(text1);
  ncdoc::KeepTypingAndCaretKeys(text1);
}

void TMDIChild::SetFileType(int fileType) {
  if (fileType < 0 || fileType > 3) return;
  document_.SetTextFile(ncdoc::SetEditorFileType(text1, fileType));
  document_.SetFileType(fileType);
  // The tool bar's list shows the active document's type at once (a
  // conversion sets the type of the document it made).
  if (host_ && host_->ActiveChild() == this) host_->ShowFileType(fileType);
}

// The type the document decided on reading: text is drawn plain whatever the
// editor settings said, and the main window's list shows the type.
void TMDIChild::ShowLoadedFileType() {
  const int fileType = document_.FileType();
  if (fileType == FileTypeText) document_.SetTextFile(true);
  if (ncdoc::NcLexer* lexer = ncdoc::EditorNcLexer(text1))
    lexer->SetFileType(fileType, document_.IsTextFile());
  if (host_) host_->ShowFileType(fileType);
}

// --- change words -----------------------------------------------------------------
int TMDIChild::FindChangeWord(int kind, bool backwards) {
  if (!Settings()) {
    text1->setFocus();
    return ncdoc::kNoChangeLetter;
  }
  return ncdoc::FindChangeWord(
      text1, ncdoc::DocumentContext(*Settings(), this, document_.FileType()), kind, backwards);
}

int TMDIChild::FindConversationalChangeWord(int kind, bool backwards) {
  if (!Settings()) return 0;
  return ncdoc::FindConversationalChangeWord(
      text1, ncdoc::DocumentContext(*Settings(), this, document_.FileType()), kind, backwards);
}

void TMDIChild::GoToNextChange(int kind) {
  msgText_ = NotFoundText(Services());
  if (!Settings()) return;
  ncdoc::GoToNextChange(text1, ncdoc::DocumentContext(*Settings(), this, document_.FileType()),
                        kind, ShiftHeld());
}

void TMDIChild::mnuSFToolClick() { GoToNextChange(0); }
void TMDIChild::mnuSFFeedClick() { GoToNextChange(1); }
void TMDIChild::mnuSFSpeedClick() { GoToNextChange(2); }

void TMDIChild::mnuESelectToolClick() {
  msgText_ = NotFoundText(Services());
  if (!Settings()) return;
  ncdoc::SelectToolRange(text1, ncdoc::DocumentContext(*Settings(), this, document_.FileType()));
}

// --- marks ------------------------------------------------------------------------
void TMDIChild::mnuESetMarkClick(int mark) {
  if (mark < 0 || mark >= ncdoc::kMarkCount) return;
  ncdoc::SetMark(text1, mark);
  tag_ |= 1;
  dncChanged_ = true;
  UpdateMarkButtons();
}

void TMDIChild::mnuEClearMarkClick(int mark) {
  ncdoc::ClearMark(text1, mark);
  dncChanged_ = true;
  UpdateMarkButtons();
}

void TMDIChild::mnuSJMarkClick(int mark) {
  if (!MarkWasSet()) return;
  ncdoc::GoToMark(text1, mark);
}

void TMDIChild::mnuESelectToMarkClick(int mark) {
  if (!MarkWasSet()) return;
  ncdoc::SelectToMark(text1, mark);
}

bool TMDIChild::MarkIsSet(int mark) const { return ncdoc::IsMarkSet(text1, mark); }

std::array<bool, 10> TMDIChild::MarkFlags() const {
  std::array<bool, 10> flags{};
  for (int n = 0; n < ncdoc::kMarkCount; ++n) flags[n] = MarkIsSet(n);
  return flags;
}

// The main window's go-to-mark button follows this window while it is active:
// enabled once a mark was set here, dropping down the marks 1..9 it has.
void TMDIChild::UpdateMarkButtons() {
  if (host_ && host_->ActiveChild() == this)
    host_->SetGotoMarkEnabled(MarkWasSet(), ncdoc::AnyMarkSet(text1, 1, ncdoc::kMarkCount - 1));
}

// The popup's "Mark &0" .. "Mark &9" items, rebuilt each time it opens: all
// ten under each command (as the main window's Set drop-down lists them),
// those of unset marks disabled for going and selecting to.
void TMDIChild::FillMarkMenus() {
  const std::array<bool, 10> marks = MarkFlags();
  const struct {
    QMenu* menu;
    void (TMDIChild::*handler)(int);
    bool needsMark;
  } menus[] = {{mnuPopupSetMark, &TMDIChild::mnuESetMarkClick, false},
               {mnuPopupGotoMark, &TMDIChild::mnuSJMarkClick, true},
               {mnuPopupSelectToMark, &TMDIChild::mnuESelectToMarkClick, true}};
  for (const auto& m : menus) {
    const auto handler = m.handler;
    FillMarkMenu(m.menu, MarkMenuKind::Set, marks, [this, handler](int n) { (this->*handler)(n); });
    if (!m.needsMark) continue;
    for (QAction* item : m.menu->actions()) item->setEnabled(marks[item->data().toUInt()]);
  }
}

// --- margin arrow -----------------------------------------------------------------
void TMDIChild::SetMarginArrow(bool visible, int line) {
  arrowVisible_ = visible;
  arrowLine_ = line;
  ncdoc::ShowMarginArrow(text1, visible ? line : 0);
}

// --- clipboard ---------------------------------------------------------------------
void TMDIChild::mnuECopyClick() { ncdoc::CopySelection(text1); }

void TMDIChild::EditWithinMemory(const std::function<bool()>& edit) {
  bool done = false;
  try {
    done = edit();
  } catch (const std::bad_alloc&) {
    // Memory ran out around the write (the clipboard's text, the busy
    // cursor): the write took its change back, or never began.
  }
  if (!done) ShowOutOfMemoryForEdit();
}

void TMDIChild::mnuPopupCutClick() {
  EditWithinMemory([this] { return ncdoc::CutOrDeleteSelection(document_, ncdoc::CutMode::Cut); });
}
void TMDIChild::mnuPopupPasteClick() {
  EditWithinMemory([this] { return ncdoc::PasteClipboard(document_); });
}
void TMDIChild::mnuEDeleteClick() {
  EditWithinMemory(
      [this] { return ncdoc::CutOrDeleteSelection(document_, ncdoc::CutMode::Delete); });
}
// A write still open (a macro's run) is one step once it is whole.
void TMDIChild::mnuEUndoClick() {
  EditWithinMemory([this] { return ncdoc::UndoLastStep(document_); });
}
void TMDIChild::mnuERedoClick() {
  EditWithinMemory([this] { return ncdoc::RedoStep(document_); });
}
void TMDIChild::TypeOverSelection(const std::string& bytes) {
  EditWithinMemory([this, &bytes] { return ncdoc::TypeOverSelection(document_, bytes); });
}

void TMDIChild::ShowOutOfMemoryForEdit() {
  msgText_ = Services().Text(kOutOfMemoryTextNumber, kOutOfMemoryText);
  Services().ShowOutOfMemory();
}

}  // namespace corvelle
