#include "editing/find_ui/edit_insert_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <QRegularExpression>
#include <new>

#include "appcore/editor_bytes.h"
#include "appcore/window_services.h"
#include "editing/find_ui/find_ui_support.h"
#include "editing/find_ui/scintilla_find_editor.h"

namespace corvelle {

QString DateTimeText(const QDateTime& when, const QLocale& locale) {
  // The short time format of a locale rarely holds seconds; drop them when
  // it does ("h:mm:ss AP" -> "h:mm AP").
  QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
  timeFormat.remove(QRegularExpression("[:.]s+"));
  // Narrow blanks of newer locale data have no 8-bit form: a plain blank.
  const auto plain = [](QString text) {
    return DocumentBytes(text.replace(QChar(0x202F), ' ').replace(QChar(0x2009), ' '));
  };
  // A comment outlives the century: a two-digit year of the short date is
  // written with all four digits ("M/d/yy" -> "M/d/yyyy").
  QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
  dateFormat.replace(QRegularExpression("(?<!y)yy(?!y)"), "yyyy");
  const std::string text = DateTimeInsertText(plain(locale.toString(when.date(), dateFormat)),
                                              plain(locale.toString(when.time(), timeFormat)));
  return ShownText(text);
}

namespace {

InsertOutcome InsertAtCaret(QsciScintilla* editor, std::string_view text) {
  if (editor->isReadOnly()) return InsertOutcome::Nothing;
  ScintillaFindEditor view(editor, ScintillaFindEditor::Writes::EachGuarded);
  return view.ReplaceSelection(text) ? InsertOutcome::Inserted : InsertOutcome::OutOfMemory;
}

}  // namespace

InsertOutcome InsertDateTime(QsciScintilla* editor, const QDateTime& when, const QLocale& locale) {
  if (editor == nullptr) return InsertOutcome::Nothing;
  const ScintillaFindEditor view(editor);
  const std::size_t from = view.OffsetOf(view.SelectionStart());
  const std::size_t to = view.OffsetOf(view.SelectionEnd());
  const std::size_t length = view.ByteCount();
  const char before = from > 0 ? view.Bytes(from - 1, from).front() : 0;
  const char after = to < length ? view.Bytes(to, to + 1).front() : 0;
  return InsertAtCaret(
      editor, ApartFromNeighbours(DocumentBytes(DateTimeText(when, locale)), before, after));
}

InsertOutcome InsertFileName(QsciScintilla* editor, const QString& filePath, bool upperCase) {
  if (editor == nullptr) return InsertOutcome::Nothing;
  const std::optional<std::string> text = FileNameInsertText(DocumentBytes(filePath), upperCase);
  if (!text) return InsertOutcome::Nothing;
  return InsertAtCaret(editor, *text);
}

int InsertBlockDeleteChars(QsciScintilla* editor) {
  if (editor == nullptr || editor->isReadOnly()) return 0;
  // The lines are built beside the text: memory may run out there too, and
  // the write is then taken back as it ends.
  try {
    GuardedEditorWrite write(editor, {.oneUndoStep = true});
    ScintillaFindEditor view(editor, write);
    const int inserted = InsertBlockDelete(view);
    return inserted >= 0 && write.Ok() ? inserted : -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

void FillMarkMenu(QMenu* menu, MarkMenuKind kind, const std::array<bool, 10>& marks,
                  const std::function<void(int tag)>& onClick, const WindowServices& services) {
  menu->clear();
  const std::string markCaption = DocumentBytes(services.Text(555, "Mark &"));
  const std::string allCaption = DocumentBytes(services.Text(553, "&All"));
  for (const MarkMenuEntry& entry : MarkMenuEntries(kind, marks, markCaption, allCaption)) {
    QAction* action = menu->addAction(ShownText(entry.caption));
    action->setData(entry.tag);
    if (kind != MarkMenuKind::None && onClick) {
      const int tag = entry.tag;
      QObject::connect(action, &QAction::triggered, menu, [onClick, tag] { onClick(tag); });
    }
  }
}

}  // namespace corvelle
