#include "shell/file_loading.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/message_service.h"
#include "shell/document_text.h"

namespace corvelle {
namespace {

// Large enough that a 100 MB program goes in a few dozen steps, small enough
// that each step keeps the window responsive.
constexpr size_t kChunkBytes = size_t{8} << 20;
constexpr char kFinalBreakProperty[] = "corvelleFinalLineBreakDropped";

void Report(const LoadOptions& options, double value) {
  if (options.progress) options.progress(value);
}

// Removes every `c` from the editor's text from the end backwards, so the
// positions still to visit stay valid.
void RemoveFromEditor(QsciScintilla* editor, char c) {
  const std::string_view text = EditorBytes(editor);
  std::vector<long> positions;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == c) positions.push_back(static_cast<long>(i));
  }
  for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
    editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(*it), 1L);
  }
}

}  // namespace

LoadResult PrepareLoadedBytes(std::string& bytes, bool knownNulFree, char nullSubstitute) {
  LoadResult result;
  if (!knownNulFree) {
    for (char& c : bytes) {
      if (c == '\0') {
        c = nullSubstitute;
        result.foundNul = true;
      }
    }
  }
  // Some punch programs end lines LF CR CR: such a file is taken as LF lines.
  if (bytes.find("\n\r\r") != std::string::npos)
    std::replace(bytes.begin(), bytes.end(), '\r', '\n');
  if (knownNulFree && bytes.size() > 3 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0) {
    bytes.resize(bytes.size() - 2);
    result.finalLineBreakDropped = true;
  }
  return result;
}

void RemoveAllBytes(std::string& bytes, char c) {
  bytes.erase(std::remove(bytes.begin(), bytes.end(), c), bytes.end());
}

namespace {

// `knownNulFree` unset: the bytes read decide (one read of the file, not two).
bool LoadIntoEditor(QsciScintilla* editor, const QString& path, bool insertAtCaret,
                    std::optional<bool> knownNulFree, const LoadOptions& options,
                    LoadResult* result) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    editor->setFirstVisibleLine(0);
    editor->setCursorPosition(0, 0);
    return false;
  }
  std::string bytes;
  try {
    bytes.resize(static_cast<size_t>(file.size()));
  } catch (const std::bad_alloc&) {
    platform::ShowMessage(QString(), "Insufficient memory to read file",
                          platform::MessageIcon::None);
    return false;
  }
  // Read in pieces: a file that shrank meanwhile yields what it still holds.
  size_t got = 0;
  while (got < bytes.size()) {
    const qint64 n = file.read(bytes.data() + got, static_cast<qint64>(bytes.size() - got));
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  file.close();

  const bool nulFree = knownNulFree.has_value()
                           ? *knownNulFree
                           : std::memchr(bytes.data(), 0, bytes.size()) == nullptr;
  const LoadResult prepared = PrepareLoadedBytes(bytes, nulFree, options.nullSubstitute);
  const bool removeNulls = options.removeNulls && prepared.foundNul;
  if (removeNulls) RemoveAllBytes(bytes, options.nullSubstitute);
  // The text goes in as read: a new document keeps the file's line breaks
  // (and is saved with them); an inserted file takes the document's.
  if (insertAtCaret) {
    std::string converted;
    const std::string_view inserted = InEditorLineBreaks(editor, bytes, converted);
    if (inserted.data() != bytes.data()) bytes.swap(converted);
  } else {
    SetEditorLineBreakForm(editor, LineBreakFormOf(bytes));
  }

  // The editor refuses every change while read-only, also this one.
  const bool wasReadOnly = editor->isReadOnly();
  const bool wasEnabled = editor->isEnabled();
  editor->setReadOnly(false);
  // Keystrokes and clicks wait while the progress call lets events run.
  editor->setEnabled(false);
  const unsigned long mask = QuietEditNotifications(editor);
  Report(options, 0);
  if (insertAtCaret) {
    editor->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, "");
    if (removeNulls) RemoveFromEditor(editor, options.nullSubstitute);
  } else {
    // A whole new document has nothing to undo: collecting it would double the memory.
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor->SendScintilla(QsciScintillaBase::SCI_ALLOCATE,
                          static_cast<unsigned long>(bytes.size()));
  }
  const int message =
      insertAtCaret ? QsciScintillaBase::SCI_ADDTEXT : QsciScintillaBase::SCI_APPENDTEXT;
  for (size_t offset = 0; offset < bytes.size(); offset += kChunkBytes) {
    const size_t n = std::min(kChunkBytes, bytes.size() - offset);
    editor->SendScintilla(message, static_cast<unsigned long>(n), bytes.data() + offset);
    if (offset + n < bytes.size())
      Report(options, 100.0 * double(offset + n) / double(bytes.size() + 1));
  }
  if (insertAtCaret) {
    editor->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
  } else {
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  }
  Report(options, -1);
  editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, mask);
  editor->setEnabled(wasEnabled);
  editor->setReadOnly(wasReadOnly);
  editor->setFirstVisibleLine(0);
  editor->setCursorPosition(0, 0);
  if (result) *result = prepared;
  return true;
}

enum class StreamOutcome { Loaded, Failed, NeedsWholeText };

// A whole new document read straight from the file into the editor's buffer,
// which is sized once, through one reused chunk: no copy of the whole file is
// ever held beside the editor's. Gives NeedsWholeText (the editor left empty)
// when the text needs a look at all of it first: NULs to be removed, or
// LF CR CR line ends.
StreamOutcome StreamDocumentIntoEditor(QsciScintilla* editor, const QString& path,
                                       const LoadOptions& options, LoadResult* result) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return StreamOutcome::Failed;
  const size_t size = static_cast<size_t>(std::max<qint64>(file.size(), 0));
  std::unique_ptr<char[]> chunk(
      new (std::nothrow) char[std::max<size_t>(1, std::min(kChunkBytes, size))]);
  if (!chunk) return StreamOutcome::NeedsWholeText;

  const bool wasReadOnly = editor->isReadOnly();
  const bool wasEnabled = editor->isEnabled();
  editor->setReadOnly(false);
  editor->setEnabled(false);
  const unsigned long mask = QuietEditNotifications(editor);
  // A whole new document has nothing to undo: collecting it would double the memory.
  editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
  editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  // Sized once, so the text is never moved to a bigger buffer while it comes in.
  editor->SendScintilla(QsciScintillaBase::SCI_SETSTATUS, 0UL);
  editor->SendScintilla(QsciScintillaBase::SCI_ALLOCATE, static_cast<unsigned long>(size));
  const bool outOfMemory = editor->SendScintilla(QsciScintillaBase::SCI_GETSTATUS) ==
                           QsciScintillaBase::SC_STATUS_BADALLOC;
  Report(options, 0);

  StreamOutcome outcome = StreamOutcome::Loaded;
  LoadResult prepared;
  size_t got = 0;
  // The last two bytes so far: a LF CR CR and the final CR LF may straddle chunks.
  char tail[2] = {0, 0};
  // Read in pieces: a file that shrank meanwhile yields what it still holds.
  while (!outOfMemory && got < size) {
    const qint64 n = file.read(chunk.get(), static_cast<qint64>(std::min(kChunkBytes, size - got)));
    if (n <= 0) {
      if (n < 0) outcome = StreamOutcome::Failed;
      break;
    }
    const std::string_view piece(chunk.get(), static_cast<size_t>(n));
    if (std::memchr(piece.data(), 0, piece.size()) != nullptr) {
      prepared.foundNul = true;
      // Removing them also removes every stand-in already read.
      if (options.removeNulls) {
        outcome = StreamOutcome::NeedsWholeText;
        break;
      }
      std::replace(chunk.get(), chunk.get() + n, '\0', options.nullSubstitute);
    }
    const char joint[5] = {tail[0], tail[1], piece[0], n > 1 ? piece[1] : '\0', '\0'};
    if (piece.find("\n\r\r") != std::string_view::npos ||
        std::string_view(joint, got == 0 ? 0 : 4).find("\n\r\r") != std::string_view::npos) {
      outcome = StreamOutcome::NeedsWholeText;
      break;
    }
    if (n > 1) {
      tail[0] = piece[piece.size() - 2];
    } else {
      tail[0] = tail[1];
    }
    tail[1] = piece.back();
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(n),
                          piece.data());
    got += static_cast<size_t>(n);
    if (got < size) Report(options, 100.0 * double(got) / double(size + 1));
  }
  file.close();
  if (outOfMemory) {
    platform::ShowMessage(QString(), "Insufficient memory to read file",
                          platform::MessageIcon::None);
    outcome = StreamOutcome::Failed;
  }
  if (outcome == StreamOutcome::Loaded && !prepared.foundNul && got > 3 && tail[0] == '\r' &&
      tail[1] == '\n') {
    editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(got - 2),
                          2L);
    prepared.finalLineBreakDropped = true;
  }
  if (outcome != StreamOutcome::Loaded) editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
  editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  // The document keeps the file's line breaks (and is saved with them).
  if (outcome == StreamOutcome::Loaded)
    SetEditorLineBreakForm(editor, LineBreakFormOf(EditorBytes(editor)));
  Report(options, -1);
  editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, mask);
  editor->setEnabled(wasEnabled);
  editor->setReadOnly(wasReadOnly);
  if (outcome == StreamOutcome::Loaded && result) *result = prepared;
  return outcome;
}

}  // namespace

bool LoadFileIntoEditor(QsciScintilla* editor, const QString& path, bool insertAtCaret,
                        bool knownNulFree, const LoadOptions& options, LoadResult* result) {
  return LoadIntoEditor(editor, path, insertAtCaret, knownNulFree, options, result);
}

bool LoadDocumentIntoEditor(QsciScintilla* editor, const QString& path, const LoadOptions& options,
                            LoadResult* result) {
  switch (StreamDocumentIntoEditor(editor, path, options, result)) {
    case StreamOutcome::Loaded:
      editor->setFirstVisibleLine(0);
      editor->setCursorPosition(0, 0);
      return true;
    case StreamOutcome::Failed:
      editor->setFirstVisibleLine(0);
      editor->setCursorPosition(0, 0);
      return false;
    case StreamOutcome::NeedsWholeText:
      break;
  }
  return LoadIntoEditor(editor, path, false, std::nullopt, options, result);
}

void SetFinalLineBreakDropped(QsciScintilla* editor, bool dropped) {
  editor->setProperty(kFinalBreakProperty, dropped);
}

bool FinalLineBreakDropped(const QsciScintilla* editor) {
  return editor->property(kFinalBreakProperty).toBool();
}

}  // namespace corvelle
