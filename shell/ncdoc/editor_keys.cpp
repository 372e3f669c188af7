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
// type (a character, Enter, Tab, Backspace, the Insert key's overtype).
// Del is the window's Delete.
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

bool IsComponentCommand(C command) {
  return std::find(kComponentCommands.begin(), kComponentCommands.end(), command) !=
         kComponentCommands.end();
}

}  // namespace

void KeepTypingAndCaretKeys(QsciScintilla* editor) {
  struct Kept {
    QsciCommand* command;
    int key, alternateKey;
  };
  std::vector<Kept> kept;
  for (QsciCommand* command : editor->standardCommands()->commands()) {
    if (IsComponentCommand(command->command()))
      kept.push_back({command, command->key(), command->alternateKey()});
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

bool IsComponentKey(QsciScintilla* editor, const QKeyEvent& key) {
  return key.key() != 0 && editor->standardCommands()->boundTo(
                               key.key() | static_cast<int>(key.modifiers())) != nullptr;
}

EditKey EditKeyOf(const QKeyEvent& key, bool selection, bool componentKey) {
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  const int k = key.key();
  const bool ctrl = mods == Qt::ControlModifier;
  const bool shift = mods == Qt::ShiftModifier;
  const bool plain = mods == Qt::NoModifier;
  if (ctrl && k == Qt::Key_Z) return EditKey::Undo;
  if ((ctrl && k == Qt::Key_X) || (shift && k == Qt::Key_Delete)) return EditKey::Cut;
  if (ctrl && (k == Qt::Key_C || k == Qt::Key_Insert)) return EditKey::Copy;
  if ((ctrl && k == Qt::Key_V) || (shift && k == Qt::Key_Insert)) return EditKey::Paste;
  if (plain && k == Qt::Key_Delete) return EditKey::Delete;
  // Ctrl+Alt is AltGr's typing on some keyboards.
  const bool control = (mods & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
  const bool alt = (mods & Qt::AltModifier) != 0;
  if (!componentKey && control != alt) return EditKey::Nothing;
  // Shift+Tab would take indentation out.
  if (k == Qt::Key_Backtab || (shift && k == Qt::Key_Tab)) return EditKey::Nothing;
  if (!selection || !(plain || shift)) return EditKey::None;
  if (k == Qt::Key_Backspace) return EditKey::Delete;
  if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab)
    return EditKey::TypeOverSelection;
  const QString text = key.text();
  const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() >= 0x20 && c.unicode() != 0x7f;
  });
  return printable ? EditKey::TypeOverSelection : EditKey::None;
}

std::string TypedBytes(const QKeyEvent& key) {
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return "\r\n";
  if (key.key() == Qt::Key_Tab) return "\t";
  return platform::EncodeCp1252(key.text());
}

}  // namespace corvelle::ncdoc
