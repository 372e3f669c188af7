// The document window's keys, double-click, popup menu and the editing
// commands the main window's menus call for the active document.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <functional>
#include <new>

#include "appcore/language_table.h"
#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "shell/command_names.h"
#include "shell/document_host.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/editor_keys.h"
#include "shell/ncdoc/typing_commands.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

// A double-click on an address word selects its value without the letter.
constexpr char kAddressWordDelimiters[] = " XYZABCDEFGHIJKLMNOPQRSTUVWxyzabcdefghijklmnopqrstuvw";

// Scintilla selects words of "word characters"; our delimiters are the rest.
void SetWordDelimiters(QsciScintilla* editor, const QByteArray& delimiters) {
  // Scintilla takes the word characters, not the delimiters, so the set is built as 33 to 255
  // minus the delimiters; space and control codes are never word characters. With
  // kAddressWordDelimiters, a double-click in "X12.5" selects "12.5": digits and '.' stay word
  // characters and 'X' does not.
  QByteArray wordChars;
  for (int c = 33; c < 256; ++c) {
    if (!delimiters.contains(static_cast<char>(c))) wordChars.append(static_cast<char>(c));
  }
  editor->SendScintilla(QsciScintillaBase::SCI_SETWORDCHARS, 0UL, wordChars.constData());
}

}  // namespace

void TMDIChild::CreatePopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  // A null handler leaves the action unconnected.
  auto add = [this](const char* name, const QString& caption, void (TMDIChild::*handler)()) {
    QAction* action = PopupMenu1->addAction(caption);
    action->setObjectName(name);
    if (handler) connect(action, &QAction::triggered, this, handler);
    return action;
  };
  auto addMenu = [this](const char* name, const QString& caption) {
    QMenu* menu = PopupMenu1->addMenu(caption);
    menu->setObjectName(name);
    // Both the submenu and its menu action get the name, so a lookup by name finds either one.
    menu->menuAction()->setObjectName(name);
    return menu;
  };
  mnuPopupCut = add("mnuPopupCut", "Cu&t", &TMDIChild::mnuPopupCutClick);
  mnuPopupCopy = add("mnuPopupCopy", "&Copy", &TMDIChild::mnuECopyClick);
  mnuPopupPaste = add("mnuPopupPaste", "&Paste", &TMDIChild::mnuPopupPasteClick);
  N5 = PopupMenu1->addSeparator();
  // The mark sub-items come with the marks of the document.
  mnuPopupSetMark = addMenu("mnuPopupSetMark", "Set &Mark");
  mnuPopupGotoMark = addMenu("mnuPopupGotoMark", "&Go to Mark");
  mnuPopupSelectToMark = addMenu("mnuPopupSelectToMark", "&Select to Mark");
  N6 = PopupMenu1->addSeparator();
  mnuPopupTop = add("mnuPopupTop", "&Top", &TMDIChild::mnuSJTopClick);
  mnuPopupBottom = add("mnuPopupBottom", "&Bottom", &TMDIChild::mnuSJBotClick);
  N1 = PopupMenu1->addSeparator();
  mnuPopupAuxfun = add("mnuPopupAuxfun", "Bring Tessaro to top", &TMDIChild::mnuPopupAuxfunClick);
  // Hidden until something else shows it; PopupMenu1Popup ties the N1 separator to it.
  mnuPopupAuxfun->setVisible(false);

  text1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(text1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // Enabled states and mark items are refreshed just before each showing, so they match the
    // current selection and clipboard.
    PopupMenu1Popup();
    PopupMenu1->exec(text1->mapToGlobal(pos));
  });
}

void TMDIChild::PopupMenu1Popup() {
  const bool selection = text1->hasSelectedText();
  // Cut and Paste also need a text that accepts edits; Copy needs only a selection.
  mnuPopupCut->setEnabled(selection && !text1->isReadOnly());
  mnuPopupCopy->setEnabled(selection);
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  mnuPopupPaste->setEnabled(clip && clip->hasText() && !text1->isReadOnly());
  // Setting a mark needs more than three lines.
  mnuPopupSetMark->setEnabled(LineCount() > 3);
  mnuPopupGotoMark->setEnabled(MarkWasSet());
  mnuPopupSelectToMark->setEnabled(MarkWasSet());
  // The separator is shown only with the Auxfun item, so it never stands alone at the menu's end.
  N1->setVisible(mnuPopupAuxfun->isVisible());
  FillMarkMenus();
}

void TMDIChild::TranslatePopupMenu() {
  if (!host_) return;
  const struct {
    const char* bar;
    QAction* item;
  } pairs[] = {{command::mnuECut, mnuPopupCut},
               {command::mnuECopy, mnuPopupCopy},
               {command::mnuEPaste, mnuPopupPaste},
               {command::mnuESetMark, mnuPopupSetMark->menuAction()},
               {command::mnuESelectToMark, mnuPopupSelectToMark->menuAction()},
               {command::mnuSJTop, mnuPopupTop},
               {command::mnuSJBot, mnuPopupBottom}};
  // Each item copies the caption of its main menu command; a null caption leaves the built-in
  // text.
  for (const auto& p : pairs) {
    const QString caption = host_->CommandCaption(p.bar);
    if (!caption.isNull()) p.item->setText(caption);
  }
  // Go to Mark takes translated text 549 instead, and an empty translation keeps the current
  // title.
  if (const QString text = Services().TranslatedText(549); !text.isEmpty())
    mnuPopupGotoMark->setTitle(text);
}

// --- keys -------------------------------------------------------------------------
bool TMDIChild::eventFilter(QObject* watched, QEvent* event) {
  // F3, F2 and Ctrl+A without other modifiers are taken before the editor sees them; returning
  // true consumes the key.
  if (watched == text1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
      text1KeyDown(Qt::Key_F3);
      return true;
    }
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
      // Codes 256 and 257 are the ones text1UserCommand recognises.
      text1UserCommand(257);
      return true;
    }
    if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
      text1UserCommand(256);
      return true;
    }
    // Keys that EditKeyPress does not consume go on to the editor.
    if (EditKeyPress(key)) return true;
  } else if (watched == text1 && event->type() == QEvent::InputMethod) {
    // Committed input-method text goes through the same upper-case and overtype rules as typed
    // keys.
    return InputMethodInput(static_cast<QInputMethodEvent*>(event));
  } else if (watched == text1->viewport() && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    // Whole-line data is tried first; either handler that takes the drop ends it here.
    if (DropWholeLines(drop) || DropText(drop)) return true;
  } else if (watched == text1->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Without a selection clipboard this returns false and the editor handles the middle press.
    if (mouse->button() == Qt::MiddleButton) return PasteSelectionAt(mouse);
    NoteDragPress(mouse);
  } else if (watched == text1->viewport() && event->type() == QEvent::MouseMove) {
    if (DragSelection(static_cast<QMouseEvent*>(event))) return true;
  } else if (watched == text1->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // Any release disarms a drag that NoteDragPress prepared.
    dragArmed_ = false;
  } else if (watched == text1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    // The time is kept so NoteDragPress can tell a triple click's third press from a drag press.
    lastDoubleClick_ = QDateTime::currentMSecsSinceEpoch();
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The click point becomes a document position, then a line and column for text1DblClick.
    const long pos = text1->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                          static_cast<unsigned long>(mouse->position().x()),
                                          static_cast<long>(mouse->position().y()));
    int line = 0, column = 0;
    text1->lineIndexFromPosition(static_cast<int>(pos), &line, &column);
    text1DblClick(line, column);
  }
  // Events not consumed above go to the base filter.
  return QWidget::eventFilter(watched, event);
}

bool TMDIChild::EditKeyPress(QKeyEvent* event) {
  // The key is classified with its place in the text before any edit is chosen.
  const ncdoc::EditKey command = ncdoc::EditKeyOf(*event, ncdoc::KeyPlaceOf(text1, *event));
  // A text that refuses edits takes the keys the editor makes nothing of
  // there (Tab moves on to the next control).
  const auto edit = [this](const std::function<bool()>& change) {
    // Returning false on a read-only text lets the editor handle the key, so Tab still moves
    // focus.
    if (text1->isReadOnly()) return false;
    EditWithinMemory(change);
    return true;
  };
  switch (command) {
    case ncdoc::EditKey::Undo:
      mnuEUndoClick();
      return true;
    case ncdoc::EditKey::Redo:
      mnuERedoClick();
      return true;
    case ncdoc::EditKey::Cut:
      mnuPopupCutClick();
      return true;
    case ncdoc::EditKey::Copy:
      mnuECopyClick();
      return true;
    case ncdoc::EditKey::Paste:
      mnuPopupPasteClick();
      return true;
    case ncdoc::EditKey::Delete:
      mnuEDeleteClick();
      return true;
    case ncdoc::EditKey::DeleteBack:
      return edit([this] { return ncdoc::DeleteBackward(document_); });
    case ncdoc::EditKey::DeleteWordBefore:
    case ncdoc::EditKey::DeleteWordAfter:
      return edit([this, command] {
        return ncdoc::DeleteWord(document_, command == ncdoc::EditKey::DeleteWordBefore);
      });
    case ncdoc::EditKey::Indent:
    case ncdoc::EditKey::Outdent:
      return edit([this, command] {
        return ncdoc::IndentLines(document_, command == ncdoc::EditKey::Outdent);
      });
    case ncdoc::EditKey::Type:
      return edit([this, event] {
        return ncdoc::TypeKey(document_, FormKeyPress(*event), ncdoc::TypesCharacter(*event));
      });
    // Nothing consumes the key without effect; None falls through to false so the editor gets it.
    case ncdoc::EditKey::Nothing:
      return true;
    case ncdoc::EditKey::None:
      break;
  }
  return false;
}

bool TMDIChild::InputMethodInput(QInputMethodEvent* input) {
  // Accepted even when empty; an empty commit string is consumed with no edit.
  input->accept();
  QString text = input->commitString();
  if (text.isEmpty()) return true;
  // As a typed key: raised with the upper-case option, in place of the
  // selection or, in overtype, of the characters it covers on the line.
  if (Settings() && Settings()->GetUpperCase(this) && text.toUpper().size() == text.size())
    text = text.toUpper();
  std::string bytes;
  try {
    // A failed allocation shows the memory message and the input is dropped.
    bytes = platform::EncodeCp1252(text);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemoryForEdit();
    return true;
  }
  using Sci = QsciScintillaBase;
  // In overtype with no selection, the characters the bytes will cover are selected, but never
  // past the line end: caret 10, line end 12 and 5 bytes select 10 to 12, so the line break
  // survives.
  if (text1->SendScintilla(Sci::SCI_GETSELECTIONEMPTY) &&
      text1->SendScintilla(Sci::SCI_GETOVERTYPE)) {
    const long caret = text1->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long lineEnd =
        text1->SendScintilla(Sci::SCI_GETLINEENDPOSITION,
                             static_cast<unsigned long>(text1->SendScintilla(
                                 Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret))));
    text1->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(caret),
                         std::min(lineEnd, caret + static_cast<long>(bytes.size())));
  }
  // The insert replaces whatever is selected now, whether the user's selection or the overtype
  // range.
  TypeOverSelection(bytes);
  return true;
}

std::string TMDIChild::FormKeyPress(const QKeyEvent& event) const {
  // The upper-case option (of the file type's set, else the program's)
  // types the capital of a typed letter.
  return ncdoc::TypedBytes(event, Settings() && Settings()->GetUpperCase(this));
}

void TMDIChild::text1KeyDown(int key) {
  // Only F3 is handled; without a host nothing happens.
  if (key == Qt::Key_F3 && host_) host_->FindNextFrom(this);
}

void TMDIChild::text1UserCommand(int command) {
  if (command == 256) {
    mnuESelectAllClick();
  } else if (command == 257 && host_) {
    host_->QuickSend();
  }
}

void TMDIChild::text1DblClick(int line, int column) {
  // File types other than 0 get back the saved delimiters and skip the comment check.
  if (document_.FileType() != 0) {
    SetWordDelimiters(text1, savedWordDelimiters_.toLatin1());
    return;
  }
  QByteArray starters;
  if (Settings()) {
    starters = QByteArray::fromStdString(Settings()->GetCommentStarters(this));
  }
  const QByteArray before = platform::EncodeCp1252(text1->text(line).left(column)).c_str();
  bool inComment = false;
  // The click counts as inside a comment if any starter character appears on the line before the
  // click.
  for (char c : starters) inComment = inComment || before.contains(c);
  if (inComment && !starters.isEmpty()) {
    // Inside a comment only the starters, space and ')' split words, so "(FEED RATE" selects
    // "FEED".
    SetWordDelimiters(text1, starters + " )");
  } else {
    SetWordDelimiters(text1, kAddressWordDelimiters);
  }
}

// --- editing commands -------------------------------------------------------------
void TMDIChild::mnuESelectAllClick() {
  text1->selectAll(true);
  // Caret at the end of the text.
  text1->SendScintilla(QsciScintillaBase::SCI_SETANCHOR, 0UL);
  text1->SendScintilla(QsciScintillaBase::SCI_SETCURRENTPOS,
                       static_cast<unsigned long>(text1->length()));
}
void TMDIChild::mnuSJTopClick() { text1->SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART); }
void TMDIChild::mnuSJBotClick() { text1->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND); }
void TMDIChild::mnuSFindClick() {
  if (host_) host_->ShowFindReplace();
}
void TMDIChild::mnuPopupAuxfunClick() {
  if (host_) host_->RunMacroCommand();
}

}  // namespace corvelle
