#include "shell/ncdoc/editor_settings.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>

#include "appcore/checkpoint.h"
#include "shell/ncdoc/document_settings.h"
#include "shell/ncdoc/editor_text.h"
#include "shell/ncdoc/file_type_detection.h"
#include "shell/ncdoc/nc_lexer.h"

namespace corvelle::ncdoc {
NcLexer* EditorNcLexer(QsciScintilla* editor) { return qobject_cast<NcLexer*>(editor->lexer()); }

bool ApplyEditorSettingsTo(QsciScintilla* editor, const settings::RegData& s,
                           settings::DocumentId doc, bool textMode, int fileType) {
  SetCheckpoint(10015);
  QFont font(QString::fromLatin1(s.GetFontName(doc)));
  font.setPointSize(s.GetFontSize(doc) > 0 ? s.GetFontSize(doc) : 10);
  const int style = s.GetFontStyle(doc);
  font.setBold(style == 1 || style == 3);
  font.setItalic(style == 2 || style == 3);

  const QColor background = SettingsColour(s.GetBackgroundColor(doc));
  const QColor text = SettingsColour(s.GetTextColor(doc));
  // The margin takes the background colour, not one of its own.
  editor->setMarginsBackgroundColor(background);
  editor->setPaper(background);
  editor->setColor(text);
  editor->setFont(font);
  editor->setCaretForegroundColor(text);
  // Selected text is shown inverted: text and background colours swapped.
  editor->setSelectionForegroundColor(background);
  editor->setSelectionBackgroundColor(text);

  const bool isTextFile = !s.GetWordColouring() || textMode;

  NcLexer* lexer = EditorNcLexer(editor);
  if (!lexer) {
    lexer = new NcLexer(editor);
    editor->setLexer(lexer);
    // The editor measures a changed line whole; on a line of megabytes (a
    // program without line breaks) only remembered word widths keep a key
    // from taking seconds. Entries are filled only as words are measured.
    FitRunMemory(editor, 0);
    ReportCaretWithoutCounting(editor);
  }
  NcColours colours;
  colours.Text = text;
  colours.Background = background;
  colours.Comment = SettingsColour(s.GetCommentColor(doc));
  colours.ToolBackground = SettingsColour(s.GetToolChangeBackground(doc));
  for (int n = 0; n < 27; ++n) colours.Letters[n] = SettingsColour(s.GetLetterColor(n, doc));
  lexer->SetOptions(DocumentLineClassOptions(s, doc, fileType, isTextFile));
  lexer->SetColours(colours, font);
  // The lexer's defaults replace the editor's own; the margin keeps ours.
  editor->setMarginsBackgroundColor(background);
  editor->setMarginsForegroundColor(text);
  editor->viewport()->update();
  return isTextFile;
}

bool SetEditorFileType(QsciScintilla* editor, int fileType) {
  const FileTypeState state = FileTypeStateFor(fileType);
  if (NcLexer* lexer = EditorNcLexer(editor)) lexer->SetFileType(fileType, state.IsTextFile);
  editor->viewport()->update();
  return state.IsTextFile;
}

}  // namespace corvelle::ncdoc
