#pragma once
// Reading a file's bytes into a document's editor: the NUL stand-in, the odd
// line-end repair and the final line break, in large programs chunk by chunk
// so the window stays responsive. Documents read their files through it (see
// NcDocument::Load); a program compared is read through a document too.
#include <QString>
#include <functional>
#include <string>

#include "ncmodel/line_break_form.h"

class QsciScintilla;

namespace corvelle {

namespace settings {
class OptionSets;
}

struct LoadOptions {
  char nullSubstitute = static_cast<char>(172);
  bool removeNulls = false;
  // ShowProgress contract: 0 at the start, percent values, -1 at the end.
  std::function<void(double)> progress;
  // What decides the type of a document read whole (see DetermineFileType):
  // text mode (-t, or a file opened as plain text), and the option sets that
  // may name a type for the file's extension (nullptr: none).
  bool textMode = false;
  const settings::OptionSets* typeSets = nullptr;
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

// A document's reading of its file: the text is built in `buffer` (the
// editor that holds the document's text) and then shown in `view` (null
// when no editor shows it), which sees no edit while the text comes in. The
// file's own stand-in characters are marked in the buffer.
bool ReadDocumentFile(QsciScintilla* buffer, QsciScintilla* view, const QString& path,
                      const LoadOptions& options, LoadResult* result);
// A file's bytes as File > Insert File puts them in a document (see
// NcDocument::InsertFile): NULs as the stand-in, LF CR CR lines repaired, the
// final line break kept. `removeStandIns` is set when remove-nulls is on and
// the file held NULs: the document's own stand-ins then go too. False when
// the file cannot be read; memory running out throws std::bad_alloc.
bool ReadFileForInsert(const QString& path, const LoadOptions& options, std::string& bytes,
                       bool& removeStandIns);
// "Insufficient memory to read file".
void ShowOutOfMemoryToRead();

}  // namespace corvelle
