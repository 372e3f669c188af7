#include "shell/ncdoc/long_line_typing.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QKeyEvent>

#include "shell/ncdoc/editor_settings.h"
#include "shell/ncdoc/editor_text.h"
#include "shell/ncdoc/nc_lexer.h"

namespace corvelle::ncdoc {
namespace {

using Sci = QsciScintillaBase;

// One plain caret on a long line, inserting (not overtyping) into a
// document that may change, with no list or tip open.
bool OnLongLine(QsciScintilla* editor) {
  if (editor->isReadOnly() || editor->isListActive() || editor->isCallTipActive() ||
      !EditorNcLexer(editor))
    return false;
  if (EditorSend(editor, Sci::SCI_GETSELECTIONS) != 1 ||
      !EditorSend(editor, Sci::SCI_GETSELECTIONEMPTY) || EditorSend(editor, Sci::SCI_GETOVERTYPE) ||
      EditorSend(editor, Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0))
    return false;
  const long line =
      EditorSend(editor, Sci::SCI_LINEFROMPOSITION, EditorSend(editor, Sci::SCI_GETCURRENTPOS));
  return EditorSend(editor, Sci::SCI_LINELENGTH, line) >= kLongLineBytes;
}

// What the editor does for a typed character, with the colouring moved
// before the caret is brought into view.
void TypeCharacter(QsciScintilla* editor, char ch) {
  const long at = EditorSend(editor, Sci::SCI_GETCURRENTPOS);
  const long line = EditorSend(editor, Sci::SCI_LINEFROMPOSITION, at);
  // Coloured through its line break: the typed character is the line's
  // only change, and its colouring may stop where it meets the old one.
  const long next = line + 1 < EditorSend(editor, Sci::SCI_GETLINECOUNT)
                        ? EditorSend(editor, Sci::SCI_POSITIONFROMLINE, line + 1)
                        : EditorSend(editor, Sci::SCI_GETLENGTH);
  const long styledTo = EditorSend(editor, Sci::SCI_GETENDSTYLED);
  editor->SendScintilla(Sci::SCI_ADDTEXT, 1UL, &ch);
  NcLexer* lexer = EditorNcLexer(editor);
  if (styledTo < next || !lexer->StyleTypedCharacter(at, styledTo + 1))
    lexer->styleText(static_cast<int>(EditorSend(editor, Sci::SCI_GETENDSTYLED)),
                     static_cast<int>(EditorSend(editor, Sci::SCI_GETLINEENDPOSITION, line)));
  EditorSend(editor, Sci::SCI_SCROLLCARET);
  EditorSend(editor, Sci::SCI_CHOOSECARETX);
  // The caret stays lit while typing, as after any key.
  const long period = EditorSend(editor, Sci::SCI_GETCARETPERIOD);
  EditorSend(editor, Sci::SCI_SETCARETPERIOD, period + 1);
  EditorSend(editor, Sci::SCI_SETCARETPERIOD, period);
}

class LongLineTyping : public QObject {
 public:
  explicit LongLineTyping(QsciScintilla* editor) : QObject(editor), editor_(editor) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != editor_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const char ch = PlainCharacter(*key);
    if (ch == 0 || !OnLongLine(editor_)) return false;
    TypeCharacter(editor_, ch);
    key->accept();
    return true;
  }

 private:
  // The printable ASCII character a key types, or 0 when the key is anything
  // else (a command, a modifier chord, a key bound in the editor's key map).
  char PlainCharacter(const QKeyEvent& key) const {
    const Qt::KeyboardModifiers chord = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (chord != Qt::NoModifier || key.text().size() != 1) return 0;
    const char16_t c = key.text().at(0).unicode();
    if (c < 0x20 || c >= 0x7f) return 0;
    if (key.key() != 0 &&
        editor_->standardCommands()->boundTo(key.key() | static_cast<int>(key.modifiers())))
      return 0;
    return static_cast<char>(c);
  }

  QsciScintilla* editor_;
};

}  // namespace

bool TypeOnLongLine(QsciScintilla* editor, char ch) {
  if (ch < 0x20 || ch >= 0x7f || !OnLongLine(editor)) return false;
  TypeCharacter(editor, ch);
  return true;
}

void InstallLongLineTyping(QsciScintilla* editor) {
  editor->installEventFilter(new LongLineTyping(editor));
  // The caret's line keeps a layout of its own, apart from those of the other
  // lines on screen (some six bytes a character of each line shown). With one
  // layout shared by all lines, each drawing of the whole window (the view
  // scrolls sideways every few keys typed at a line's end) laid the caret's
  // line of megabytes out a second time.
  editor->SendScintilla(Sci::SCI_SETLAYOUTCACHE, static_cast<unsigned long>(Sci::SC_CACHE_PAGE));
}

}  // namespace corvelle::ncdoc
