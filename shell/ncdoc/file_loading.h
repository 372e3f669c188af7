#pragma once
// Reading a file's bytes into an editor: the NUL stand-in, the odd line-end
// repair and the final line break, in large programs chunk by chunk so the
// window stays responsive. Documents read their files through it (see
// NcDocument::Load); the bare-editor forms serve readers that keep no document.
#include <QString>
#include <functional>
#include <string>

#include "ncmodel/line_break_form.h"

class QsciScintilla;

namespace corvelle {

struct LoadOptions {
  char nullSubstitute = static_cast<char>(172);
  bool removeNulls = false;
  // The form an inserted file's line breaks take: the document's.
  LineBreakForm lineBreak = LineBreakForm::CrLf;
  // ShowProgress contract: 0 at the start, percent values, -1 at the end.
  std::function<void(double)> progress;
};

struct LoadResult {
  bool foundNul = false;
  // The loader took the file's final CR LF off; saving puts it back.
  bool finalLineBreakDropped = false;
  // The form of the file's line breaks (the document keeps it).
  LineBreakForm lineBreak = LineBreakForm::CrLf;
};

// The byte rules of a load, without the editor: NULs become the substitute
// (unless known NUL-free), a text holding LF CR CR has every CR turned into
// LF, and a known NUL-free text longer than 3 bytes loses a final CR LF.
LoadResult PrepareLoadedBytes(std::string& bytes, bool knownNulFree, char nullSubstitute);

// Removes every `c` from `bytes`.
void RemoveAllBytes(std::string& bytes, char c);

// Puts the file's bytes into the editor, replacing its text or inserted at
// the caret (replacing a selection). False when the file cannot be read or
// held in memory; the editor is then unchanged.
bool LoadFileIntoEditor(QsciScintilla* editor, const QString& path, bool insertAtCaret,
                        bool knownNulFree, const LoadOptions& options = {},
                        LoadResult* result = nullptr);

// The file as the editor's whole document, its NUL bytes (and with them the
// byte rules) found in the one read of the file.
bool LoadDocumentIntoEditor(QsciScintilla* editor, const QString& path,
                            const LoadOptions& options = {}, LoadResult* result = nullptr);

// A document's reading of its file: the text is built in `buffer` (the
// editor that holds the document's text) and then shown in `view` (null
// when no editor shows it), which sees no edit while the text comes in. The
// file's own stand-in characters are marked in the buffer.
bool ReadDocumentFile(QsciScintilla* buffer, QsciScintilla* view, const QString& path,
                      const LoadOptions& options, LoadResult* result);
// A file inserted at the caret of `view` (of the buffer without one), as
// LoadFileIntoEditor inserts one.
bool InsertFileAtCaret(QsciScintilla* buffer, QsciScintilla* view, const QString& path,
                       const LoadOptions& options);

}  // namespace corvelle
