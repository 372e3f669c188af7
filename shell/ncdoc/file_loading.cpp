#include "shell/ncdoc/file_loading.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "appcore/editor_bytes.h"
#include "platform/message_service.h"
#include "shell/ncdoc/null_stand_in.h"

namespace corvelle {
namespace {

// Large enough that a 100 MB program goes in a few dozen steps, small enough
// that each step keeps the window responsive.
constexpr size_t kChunkBytes = size_t{8} << 20;
// A piece read at a time while streaming: small enough that it is still in
// the processor's cache when the editor copies it and looks for its lines.
constexpr size_t kReadBytes = size_t{1} << 20;

// Only files are read: a pipe or a device would hold the program in the open
// (or the read) until another program writes to it.
bool OpenRegularFile(QFile& file) {
  return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly);
}

void Report(const LoadOptions& options, double value) {
  if (options.progress) options.progress(value);
}

// Whether `bytes` hold a LF CR CR. CR LF and LF programs hold no CR CR, and
// blocks with none are passed at vector speed; a search for LF CR CR itself
// would stop at every line.
bool HoldsLfCrCr(const char* bytes, size_t n) {
  constexpr size_t kBlock = 64;
  size_t i = 0;
  bool crCr = false;
  for (; !crCr && i + kBlock < n; i += kBlock) {
    unsigned char pairs = 0;
    for (size_t k = 0; k < kBlock; ++k)
      pairs |= static_cast<unsigned char>((bytes[i + k] == '\r') & (bytes[i + k + 1] == '\r'));
    crCr = pairs != 0;
  }
  for (; !crCr && i + 1 < n; ++i) crCr = bytes[i] == '\r' && bytes[i + 1] == '\r';
  return crCr && memmem(bytes, n, "\n\r\r", 3) != nullptr;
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

// Room beyond the file's size in a loaded document: typing does not make the
// editor move the whole text to a bigger buffer at the first keys.
constexpr size_t kRoomToType = size_t{1} << 20;

// The editor the user sees a document in: its view, else the buffer itself.
QsciScintilla* Shown(QsciScintilla* buffer, QsciScintilla* view) { return view ? view : buffer; }

void SayOutOfMemory() { ShowOutOfMemoryToRead(); }

// `bytes` as the buffer's whole document, put in at once in place of the old
// one (also in `view`), the file's own stand-ins marked; false (the text
// unchanged) when memory ran out.
bool TextAsDocument(QsciScintilla* buffer, QsciScintilla* view, std::string_view bytes,
                    const std::vector<ByteRun>& fileStandIns, const LoadOptions& options) {
  // Keystrokes and clicks wait while the progress call lets events run.
  const GuardedEditorWrite inputHeld(Shown(buffer, view), {.holdInput = true});
  Report(options, 0);
  EditorDocumentBuilder document(buffer, bytes.size() + kRoomToType, view);
  bool loaded = document.Ok();
  for (size_t offset = 0; loaded && offset < bytes.size(); offset += kChunkBytes) {
    const size_t n = std::min(kChunkBytes, bytes.size() - offset);
    loaded = document.Append(bytes.substr(offset, n));
    if (offset + n < bytes.size())
      Report(options, 100.0 * double(offset + n) / double(bytes.size() + 1));
  }
  // Marked in the new text before it is shown: a mark that cannot be made
  // leaves the old text in place.
  if (loaded) MarkFileStandIns(buffer, fileStandIns);
  loaded = loaded && document.Attach(view);
  if (!loaded) SayOutOfMemory();
  Report(options, -1);
  return loaded;
}

// The whole file in `bytes`: false when it cannot be read; memory running
// out throws std::bad_alloc.
bool ReadWholeFile(const QString& path, std::string& bytes) {
  QFile file(path);
  if (!OpenRegularFile(file)) return false;
  bytes.resize(static_cast<size_t>(file.size()));
  // Read in pieces: a file that shrank meanwhile yields what it still holds.
  size_t got = 0;
  while (got < bytes.size()) {
    const qint64 n = file.read(bytes.data() + got, static_cast<qint64>(bytes.size() - got));
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return true;
}

// A whole document read from the file at once. `knownNulFree` unset: the
// bytes read decide (one read of the file, not two).
bool LoadIntoEditor(QsciScintilla* buffer, QsciScintilla* view, const QString& path,
                    std::optional<bool> knownNulFree, const LoadOptions& options,
                    LoadResult* result) {
  QsciScintilla* const editor = Shown(buffer, view);
  std::string bytes;
  bool read = false;
  try {
    read = ReadWholeFile(path, bytes);
  } catch (const std::bad_alloc&) {
    SayOutOfMemory();
    return false;
  }
  if (!read) {
    editor->setFirstVisibleLine(0);
    editor->setCursorPosition(0, 0);
    return false;
  }
  const bool nulFree = knownNulFree.has_value()
                           ? *knownNulFree
                           : std::memchr(bytes.data(), 0, bytes.size()) == nullptr;
  // The file's own stand-in characters, written back as they are.
  std::vector<ByteRun> fileStandIns;
  FindStandInRuns(bytes, 0, options.nullSubstitute, fileStandIns);
  const LoadResult prepared = PrepareLoadedBytes(bytes, nulFree, options.nullSubstitute);
  if (options.removeNulls && prepared.foundNul) {
    RemoveAllBytes(bytes, options.nullSubstitute);
    fileStandIns.clear();
  }
  // The text goes in as read; the form of its line breaks is reported for
  // the document, which keeps it (and is saved with it).
  const LineBreakForm form = LineBreakFormOf(bytes);
  const bool loaded = TextAsDocument(buffer, view, bytes, fileStandIns, options);
  editor->setFirstVisibleLine(0);
  editor->setCursorPosition(0, 0);
  if (loaded && result) {
    *result = prepared;
    result->lineBreak = form;
  }
  return loaded;
}

enum class StreamOutcome { Loaded, Failed, NeedsWholeText };

// Bytes held back at the end of every piece read: a final CR LF is dropped,
// and a LF CR CR may straddle two pieces.
constexpr size_t kHeldBack = 2;

// A whole new document read from the file in pieces through one reused
// buffer into a document built beside the editor, which is sized once and
// takes the editor's place when the file is in: no copy of the whole file is
// held beside the editor's, and the editor is untouched until then. Gives
// NeedsWholeText when the text needs a look at all of it first: NULs to be
// removed, or LF CR CR line ends.
StreamOutcome StreamDocumentIntoEditor(QsciScintilla* buffer, QsciScintilla* view,
                                       const QString& path, const LoadOptions& options,
                                       LoadResult* result) {
  QFile file(path);
  if (!OpenRegularFile(file)) return StreamOutcome::Failed;
  const size_t size = static_cast<size_t>(std::max<qint64>(file.size(), 0));
  std::unique_ptr<char[]> pieces(
      new (std::nothrow) char[kHeldBack + std::min(kReadBytes, std::max<size_t>(size, 1))]);
  if (!pieces) return StreamOutcome::NeedsWholeText;

  // Keystrokes and clicks wait while the progress call lets events run.
  const GuardedEditorWrite inputHeld(Shown(buffer, view), {.holdInput = true});
  EditorDocumentBuilder document(buffer, size + kRoomToType, view);
  bool outOfMemory = !document.Ok();
  Report(options, 0);

  StreamOutcome outcome = StreamOutcome::Loaded;
  LoadResult prepared;
  std::vector<ByteRun> fileStandIns;
  size_t got = 0;
  size_t reported = 0;
  // pieces[0, held) are the last bytes read, not yet in the document.
  size_t held = 0;
  // Read in pieces: a file that shrank meanwhile yields what it still holds.
  while (!outOfMemory && got < size) {
    char* const piece = pieces.get() + held;
    const qint64 n = file.read(piece, static_cast<qint64>(std::min(kReadBytes, size - got)));
    if (n <= 0) {
      if (n < 0) outcome = StreamOutcome::Failed;
      break;
    }
    FindStandInRuns(std::string_view(piece, static_cast<size_t>(n)), got, options.nullSubstitute,
                    fileStandIns);
    if (std::memchr(piece, 0, static_cast<size_t>(n)) != nullptr) {
      prepared.foundNul = true;
      // Removing them also removes every stand-in already read.
      if (options.removeNulls) {
        outcome = StreamOutcome::NeedsWholeText;
        break;
      }
      std::replace(piece, piece + n, '\0', options.nullSubstitute);
    }
    // With the bytes held back, a LF CR CR across two pieces is seen too.
    const size_t length = held + static_cast<size_t>(n);
    if (HoldsLfCrCr(pieces.get(), length)) {
      outcome = StreamOutcome::NeedsWholeText;
      break;
    }
    held = std::min(kHeldBack, length);
    if (!document.Append(std::string_view(pieces.get(), length - held))) {
      outOfMemory = true;
      break;
    }
    std::memmove(pieces.get(), pieces.get() + length - held, held);
    got += static_cast<size_t>(n);
    if (got < size && got >= reported + kChunkBytes) {
      Report(options, 100.0 * double(got) / double(size + 1));
      reported = got;
    }
  }
  file.close();
  if (outcome == StreamOutcome::Loaded && !outOfMemory) {
    const bool finalCrLf = held == 2 && pieces[0] == '\r' && pieces[1] == '\n';
    if (!prepared.foundNul && got > 3 && finalCrLf) {
      prepared.finalLineBreakDropped = true;
    } else if (!document.Append(std::string_view(pieces.get(), held))) {
      outOfMemory = true;
    }
  }
  if (outcome == StreamOutcome::Loaded && !outOfMemory) {
    // Marked in the new text before it is shown: a mark that cannot be made
    // leaves the old text in place.
    MarkFileStandIns(buffer, fileStandIns);
    outOfMemory = !document.Attach(view);
  }
  if (outOfMemory) {
    SayOutOfMemory();
    outcome = StreamOutcome::Failed;
  }
  if (outcome == StreamOutcome::Loaded) {
    // Reported for the document, which keeps the file's line breaks.
    prepared.lineBreak = LineBreakFormOf(EditorBytes(buffer));
  }
  Report(options, -1);
  if (outcome == StreamOutcome::Loaded && result) *result = prepared;
  return outcome;
}

}  // namespace

void ShowOutOfMemoryToRead() {
  platform::ShowMessage(QString(), "Insufficient memory to read file", platform::MessageIcon::None);
}

bool ReadFileForInsert(const QString& path, const LoadOptions& options, std::string& bytes,
                       bool& removeStandIns) {
  if (!ReadWholeFile(path, bytes)) return false;
  // NULs always become the stand-in; the final line break stays.
  const LoadResult prepared = PrepareLoadedBytes(bytes, false, options.nullSubstitute);
  removeStandIns = options.removeNulls && prepared.foundNul;
  if (removeStandIns) RemoveAllBytes(bytes, options.nullSubstitute);
  return true;
}

namespace {

bool ReadWholeDocument(QsciScintilla* buffer, QsciScintilla* view, const QString& path,
                       const LoadOptions& options, LoadResult* result) {
  QsciScintilla* const editor = Shown(buffer, view);
  switch (StreamDocumentIntoEditor(buffer, view, path, options, result)) {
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
  return LoadIntoEditor(buffer, view, path, std::nullopt, options, result);
}

}  // namespace

bool ReadDocumentFile(QsciScintilla* buffer, QsciScintilla* view, const QString& path,
                      const LoadOptions& options, LoadResult* result) {
  try {
    return ReadWholeDocument(buffer, view, path, options, result);
  } catch (const std::bad_alloc&) {
    // Whatever ran out, the old text is back in place (the new one is only
    // shown once it is whole).
    Report(options, -1);
    SayOutOfMemory();
    return false;
  }
}

}  // namespace corvelle
