// A document's reading and writing of its file: the one place that knows
// the reader's rules (stand-in, final line break, line-break form, the type
// of program read) and puts them back when the text is written.
#include <Qsci/qsciscintilla.h>

#include <QFileInfo>
#include <array>
#include <new>

#include "appcore/editor_bytes.h"
#include "platform/atomic_file_writer.h"
#include "platform/cp1252_codec.h"
#include "shell/ncdoc/file_loading.h"
#include "shell/ncdoc/file_type_detection.h"
#include "shell/ncdoc/nc_document.h"
#include "shell/ncdoc/null_stand_in.h"
#include "shell/ncdoc/save_names.h"

namespace corvelle {

using Sci = QsciScintillaBase;

NcDocument::LoadOutcome NcDocument::Load(const QString& path, const LoadOptions& options,
                                         const QString& readFrom) {
  LoadResult result;
  LoadOutcome outcome;
  outcome.loaded = ReadDocumentFile(buffer_.get(), view_, readFrom.isEmpty() ? path : readFrom,
                                    options, &result);
  if (!outcome.loaded) return outcome;
  outcome.foundNul = result.foundNul;
  SetLineBreak(result.lineBreak);
  finalBreakDropped_ = result.finalLineBreakDropped;
  path_ = path;
  extension_ = ExtensionOf(path);
  fileType_ = ncdoc::DetermineFileType(options.textMode, options.typeSets,
                                       platform::EncodeCp1252(extension_), Bytes());
  return outcome;
}

bool NcDocument::InsertFile(const QString& path, const LoadOptions& options) {
  QsciScintilla* const editor = Writer();
  std::string bytes;
  bool removeStandIns = false;
  bool written = false;
  try {
    if (!ReadFileForInsert(path, options, bytes, removeStandIns)) {
      editor->setFirstVisibleLine(0);
      editor->setCursorPosition(0, 0);
      return false;
    }
    if (options.progress) options.progress(0);
    // Keystrokes and clicks wait while the progress call lets events run;
    // one step for Undo, taken back whole when memory runs out.
    Write write(*this, {.oneUndoStep = true, .holdInput = true});
    if (!removeStandIns) {
      written = write.ReplaceSelection(bytes);
    } else {
      // The document's own stand-ins go with the file's NULs: the whole text
      // with the file in place of the selection and no stand-in left.
      const auto start =
          static_cast<std::size_t>(editor->SendScintilla(Sci::SCI_GETSELECTIONSTART));
      const auto end = static_cast<std::size_t>(editor->SendScintilla(Sci::SCI_GETSELECTIONEND));
      std::string converted;
      std::string whole(Bytes());
      whole.replace(start, end - start, InLineBreaks(bytes, converted));
      RemoveAllBytes(whole, options.nullSubstitute);
      written = write.Replace(0, static_cast<long>(Bytes().size()), whole);
    }
  } catch (const std::bad_alloc&) {
    written = false;
  }
  if (options.progress) options.progress(-1);
  if (!written) {
    ShowOutOfMemoryToRead();
    return false;
  }
  editor->setFirstVisibleLine(0);
  editor->setCursorPosition(0, 0);
  return true;
}

namespace {

// Copies the file at `path` to its backup name; nothing to do without a file
// or for a file that is itself a backup.
bool MakeBackupCopy(const QString& path, SaveOutcome& outcome) {
  const QString bak = BackupPathFor(path);
  if (bak.isEmpty() || !QFileInfo::exists(path)) return true;
  std::string previous;
  if (platform::ReadFileBytes(path, &previous, &outcome.error) &&
      platform::WriteFileAtomically(bak, previous, &outcome.error)) {
    return true;
  }
  outcome.status = SaveOutcome::Status::BackupFailed;
  outcome.backupPath = bak;
  return false;
}

}  // namespace

SaveOutcome NcDocument::Save(const QString& path, const SaveOptions& options) {
  SaveOutcome outcome;
  // Without the copy the user asked for, the previous version is not replaced.
  if (options.backup && !MakeBackupCopy(path, outcome)) return outcome;
  // The text goes out as the editor stores it, the two blocks on either side
  // of its gap, and then the final line break the reader took off: a large
  // program is never copied or moved just to write it.
  std::string storage;
  const std::array<std::string_view, 2> parts = EditorParts(buffer_.get());
  std::string_view pieces[3] = {parts[0], parts[1], FileEnd()};
  try {
    if (parts[0].find(options.nullSubstitute) != std::string_view::npos ||
        parts[1].find(options.nullSubstitute) != std::string_view::npos) {
      storage.reserve(parts[0].size() + parts[1].size());
      storage.append(parts[0]).append(parts[1]);
      outcome.nulsWritten =
          StandInsToNuls(storage, options.nullSubstitute, FileStandIns(buffer_.get()));
      pieces[0] = storage;
      pieces[1] = {};
    }
  } catch (const std::bad_alloc&) {
    outcome.status = SaveOutcome::Status::OutOfMemory;
    return outcome;
  }
  platform::DocumentWrite write;
  write.lock = options.lock;
  const bool written = platform::WriteDocumentFile(path, pieces, write);
  outcome.error = write.error;
  outcome.notice = write.notice;
  outcome.timeChanged = write.timeChanged;
  if (!written) {
    outcome.status = SaveOutcome::Status::WriteFailed;
    return outcome;
  }
  if (options.clearModified) SetModified(false);
  return outcome;
}

}  // namespace corvelle
