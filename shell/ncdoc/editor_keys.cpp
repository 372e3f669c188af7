/*
 * Turns key presses in a document editor into the window's edit commands. KeepTypingAndCaretKeys
 * cuts the component's key map down to the commands in kComponentCommands. KeyPlaceOf then reads
 * the selection and asks that reduced map whether the key is still bound. EditKeyOf combines this
 * with the key's exact modifiers to choose a command. For Type, TypesCharacter and TypedBytes give
 * what the window writes: CR LF for either Enter key, a tab for Tab, and otherwise the key's text
 * encoded as CP1252. KeyPlaceOf's componentKey reflects whatever map KeepTypingAndCaretKeys left,
 * so stripping has to come first.
 */
#include "shell/ncdoc/editor_keys.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <algorithm>
#include <array>
#include <vector>

#include "platform/cp1252_codec.h"

namespace corvelle::ncdoc {
namespace {

using C = QsciCommand::Command;

// What the component still does by itself: move the caret, select, and
// switch overtype (Insert). The keys that type (a character, Enter, Tab,
// Backspace) stay in the map only to be known as the component's: the
// window types them through its guarded write.
constexpr std::array kComponentCommands{
    C::LineDown,
    C::LineDownExtend,
    C::LineDownRectExtend,
    C::LineScrollDown,
    C::LineUp,
    C::LineUpExtend,
    C::LineUpRectExtend,
    C::LineScrollUp,
    C::ScrollToStart,
    C::ScrollToEnd,
    C::ParaDown,
    C::ParaDownExtend,
    C::ParaUp,
    C::ParaUpExtend,
    C::CharLeft,
    C::CharLeftExtend,
    C::CharLeftRectExtend,
    C::CharRight,
    C::CharRightExtend,
    C::CharRightRectExtend,
    C::WordLeft,
    C::WordLeftExtend,
    C::WordRight,
    C::WordRightExtend,
    C::WordLeftEnd,
    C::WordLeftEndExtend,
    C::WordRightEnd,
    C::WordRightEndExtend,
    C::WordPartLeft,
    C::WordPartLeftExtend,
    C::WordPartRight,
    C::WordPartRightExtend,
    C::Home,
    C::HomeExtend,
    C::HomeRectExtend,
    C::HomeDisplay,
    C::HomeDisplayExtend,
    C::HomeWrap,
    C::HomeWrapExtend,
    C::VCHome,
    C::VCHomeExtend,
    C::VCHomeRectExtend,
    C::VCHomeWrap,
    C::VCHomeWrapExtend,
    C::LineEnd,
    C::LineEndExtend,
    C::LineEndRectExtend,
    C::LineEndDisplay,
    C::LineEndDisplayExtend,
    C::LineEndWrap,
    C::LineEndWrapExtend,
    C::DocumentStart,
    C::DocumentStartExtend,
    C::DocumentEnd,
    C::DocumentEndExtend,
    C::PageUp,
    C::PageUpExtend,
    C::PageUpRectExtend,
    C::PageDown,
    C::PageDownExtend,
    C::PageDownRectExtend,
    C::StutteredPageUp,
    C::StutteredPageUpExtend,
    C::StutteredPageDown,
    C::StutteredPageDownExtend,
    C::SelectAll,
    C::Cancel,
    C::Newline,
    C::Tab,
    C::DeleteBack,
    C::EditToggleOvertype,
};

// A linear search over the fixed list; it runs only while the key map is stripped, once for each
// standard command.
bool IsComponentCommand(C command) {
  return std::find(kComponentCommands.begin(), kComponentCommands.end(), command) !=
         kComponentCommands.end();
}

}  // namespace

// Saves the keys of kept commands, clears every command and then the component's whole key table,
// and restores the saved keys. SCI_CLEARALLCMDKEYS also drops the kept commands' bindings, so
// skipping them in the loop would not be enough.
void KeepTypingAndCaretKeys(QsciScintilla* editor) {
  struct Kept {
    QsciCommand* command;
    int key, alternateKey;
  };
  std::vector<Kept> kept;
  for (QsciCommand* command : editor->standardCommands()->commands()) {
    if (IsComponentCommand(command->command()))
      kept.push_back({command, command->key(), command->alternateKey()});
    // Kept commands lose their keys here too; they get them back after the component-wide clear
    // below.
    command->setKey(0);
    command->setAlternateKey(0);
  }
  // Also whatever the component binds beyond its list of commands.
  editor->SendScintilla(QsciScintillaBase::SCI_CLEARALLCMDKEYS);
  for (const Kept& k : kept) {
    k.command->setKey(k.key);
    k.command->setAlternateKey(k.alternateKey);
  }
}

namespace {

// A key is the component's when its key code, combined with its modifier flags, is still bound to
// a standard command. A key Qt reports as 0 never counts.
bool IsComponentKey(QsciScintilla* editor, const QKeyEvent& key) {
  return key.key() != 0 && editor->standardCommands()->boundTo(
                               key.key() | static_cast<int>(key.modifiers())) != nullptr;
}

// The main Return key and the keypad Enter both break a line.
bool IsLineBreakKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

KeyPlace KeyPlaceOf(QsciScintilla* editor, const QKeyEvent& key) {
  using Sci = QsciScintillaBase;
  KeyPlace place;
  // SCI_GETSELECTIONEMPTY gives 0 when some selection holds text.
  place.selection = editor->SendScintilla(Sci::SCI_GETSELECTIONEMPTY) == 0;
  const long mode = editor->SendScintilla(Sci::SCI_GETSELECTIONMODE);
  // Only stream and line selections are checked for lines. A rectangle or thin selection leaves
  // lines false, so Tab over it types a tab in each line's piece instead of indenting.
  if (place.selection && mode != Sci::SC_SEL_RECTANGLE && mode != Sci::SC_SEL_THIN) {
    const long start = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    // Only the lines of start and end are compared, so a selection ending at column 0 of the next
    // line counts as several lines.
    place.lines =
        editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)) !=
        editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
  }
  place.componentKey = IsComponentKey(editor, key);
  return place;
}

EditKey EditKeyOf(const QKeyEvent& key, const KeyPlace& place) {
  // The keypad flag is dropped so that keypad Enter, Delete and Insert match their main-block
  // chords. The tests below need the modifiers to match exactly: Ctrl+Alt+Z is not Undo.
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  const int k = key.key();
  const bool ctrl = mods == Qt::ControlModifier;
  const bool ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
  const bool shift = mods == Qt::ShiftModifier;
  const bool plain = mods == Qt::NoModifier;
  if (ctrl && k == Qt::Key_Z) return EditKey::Undo;
  if ((ctrl && k == Qt::Key_Y) || (ctrlShift && k == Qt::Key_Z)) return EditKey::Redo;
  if ((ctrl && k == Qt::Key_X) || (shift && k == Qt::Key_Delete)) return EditKey::Cut;
  if (ctrl && (k == Qt::Key_C || k == Qt::Key_Insert)) return EditKey::Copy;
  if ((ctrl && k == Qt::Key_V) || (shift && k == Qt::Key_Insert)) return EditKey::Paste;
  if (plain && k == Qt::Key_Delete) return EditKey::Delete;
  if (ctrl && k == Qt::Key_Backspace) return EditKey::DeleteWordBefore;
  if (ctrl && k == Qt::Key_Delete) return EditKey::DeleteWordAfter;
  // Shift+Tab arrives as Backtab.
  if ((plain || shift) && (k == Qt::Key_Backtab || (shift && k == Qt::Key_Tab)))
    return EditKey::Outdent;
  // Backspace with a selection removes the selection, like Del. Shift+Backspace acts as plain
  // Backspace.
  if ((plain || shift) && k == Qt::Key_Backspace)
    return place.selection ? EditKey::Delete : EditKey::DeleteBack;
  // Tab over a selection of several lines indents them; otherwise it types a tab, replacing any
  // selection.
  if (plain && k == Qt::Key_Tab) return place.lines ? EditKey::Indent : EditKey::Type;
  if ((plain || shift) && IsLineBreakKey(k)) return EditKey::Type;
  // Ctrl+Alt is AltGr's typing on some keyboards.
  const bool control = (mods & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
  const bool alt = (mods & Qt::AltModifier) != 0;
  // Enter, Tab and Backspace stay in the component's map but are decided above, so they never fall
  // through to None here. Other bound keys (arrows, Home, Page Down) are left to the component.
  if (place.componentKey) return EditKey::None;
  // Exactly one of Ctrl/Meta and Alt gives Nothing: Ctrl+Q stops here. Ctrl+Alt together goes on,
  // so an AltGr chord whose text is "@" is typed.
  if (control != alt) return EditKey::Nothing;
  const QString text = key.text();
  // Empty text (a lone Shift press) and any control character or DEL give None.
  const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() >= 0x20 && c.unicode() != 0x7f;
  });
  return printable ? EditKey::Type : EditKey::None;
}

// True for every key except both Enter keys and Tab.
bool TypesCharacter(const QKeyEvent& key) {
  return !IsLineBreakKey(key.key()) && key.key() != Qt::Key_Tab;
}

// Enter always gives CR LF, whatever line-break form the document keeps.
std::string TypedBytes(const QKeyEvent& key, bool upperCase) {
  if (IsLineBreakKey(key.key())) return "\r\n";
  if (key.key() == Qt::Key_Tab) return "\t";
  QString text = key.text();
  // Raised only where the capital is one character too.
  if (upperCase && text.toUpper().size() == text.size()) text = text.toUpper();
  return platform::EncodeCp1252(text);
}

}  // namespace corvelle::ncdoc
