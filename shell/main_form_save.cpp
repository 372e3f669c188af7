// Saving documents: every save of a document's text goes through
// SaveDocumentFile. The file is written to a temporary file in the same folder,
// flushed and renamed over the target, so a failed save (full disk, no
// permission) leaves the previous file as it was; the ".bak" copy is a copy.
#include <Qsci/qsciscintilla.h>
#include <stdlib.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <new>

#include "appcore/checkpoint.h"
#include "appcore/file_dialogs.h"
#include "appcore/language_table.h"
#include "platform/atomic_file_writer.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "shell/document_text.h"
#include "shell/file_loading.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/null_stand_in.h"
#include "shell/save_names.h"

namespace corvelle {
namespace {

// True when the folder of `path` lies on a removable device (a USB stick or
// card taken to the machine); only those are tested for free space first.
bool OnRemovableDevice(const QString& path) {
  const QStorageInfo storage(QFileInfo(path).absolutePath());
  if (!storage.isValid()) return false;
  const QString device = QFileInfo(QString::fromLocal8Bit(storage.device())).canonicalFilePath();
  if (!device.startsWith("/dev/")) return false;
  const QString block = "/sys/class/block/" + device.mid(5);
  // A partition's flag is kept by its disk, one folder up.
  for (const QString& flag : {block + "/removable", block + "/../removable"}) {
    QFile file(flag);
    if (file.open(QIODevice::ReadOnly)) return file.readAll().trimmed() == "1";
  }
  return false;
}

// The bytes a document is written as: the editor's text, the final line break
// the loader took off put back, and with `nulStandIn` every stand-in as NUL
// but those the file itself held (`turned`: how many became NUL).
std::string DocumentBytes(const NcDocument& document, std::string_view text, int nulStandIn,
                          std::size_t* turned = nullptr) {
  std::string bytes;
  const bool restoreBreak = document.FinalLineBreakDropped() && !text.empty();
  bytes.reserve(text.size() + 2);
  bytes.assign(text);
  if (nulStandIn >= 0) {
    const std::size_t n =
        StandInsToNuls(bytes, static_cast<char>(nulStandIn), FileStandIns(document.Editor()));
    if (turned) *turned = n;
  }
  if (restoreBreak) bytes += "\r\n";
  return bytes;
}

}  // namespace

QString TMainForm::FilterDefaultExtension(const QString& filter, int index) {
  SetCheckpoint(10021);
  return DefaultExtensionOfFilter(filter, index);
}

bool TMainForm::CheckDiskSpace(const QString& path, qint64 textLength) {
  SetCheckpoint(10022);
  if (!OnRemovableDevice(path)) return true;
  const QStorageInfo storage(QFileInfo(path).absolutePath());
  if (storage.bytesAvailable() < 0 || storage.bytesAvailable() >= textLength + 100) return true;
  MessageText = TextOr(81, "Not enough space to save file");
  platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::None);
  return false;
}

bool TMainForm::IsFolderWritable(const QString& path) {
  SetCheckpoint(10048);
  QByteArray name = QFile::encodeName(QFileInfo(path).absolutePath()) + "/edtXXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    const int err = errno;
    // The system's reason alone ("No such file or directory") says neither
    // which file nor what to do about it.
    const QString folder = QFileInfo(path).absolutePath();
    MessageText = "Cannot save " + path + ":\nthe folder " + folder + " cannot be written (" +
                  QString::fromLocal8Bit(std::strerror(err)).left(200) +
                  ").\nUse Save As to save the program in another folder.";
    platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Error);
    return false;
  }
  ::close(fd);
  ::unlink(name.constData());
  return true;
}

bool TMainForm::MakeBackupFile(const QString& path) {
  SetCheckpoint(10026);
  const QString bak = BackupPathFor(path);
  if (bak.isEmpty() || !QFileInfo::exists(path)) return true;
  std::string previous;
  QString error;
  if (!platform::ReadFileBytes(path, &previous, &error) ||
      !platform::WriteFileAtomically(bak, previous, &error)) {
    // Without the copy the user asked for, the previous version is not replaced.
    MessageText = "Cannot make the backup copy " + bak + ":\n" + error;
    platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Error);
    return false;
  }
  return true;
}

int TMainForm::WriteDocumentText(const NcDocument& document, const QString& path,
                                 bool clearModified) {
  SetCheckpoint(10023);
  const char standIn =
      Settings() ? Settings()->GetNullSubstitute() : settings::kDefaultNullSubstitute;
  const std::string_view text = document.Bytes();
  if (text.find(standIn) == std::string_view::npos) return 0;
  std::string bytes;
  std::size_t turned = 0;
  try {
    bytes = DocumentBytes(document, text, static_cast<unsigned char>(standIn), &turned);
  } catch (const std::bad_alloc&) {
    MessageText = TextOr(85, "Insufficient memory to write file");
    platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::None);
    return -1;
  }
  // Only the file's own stand-in characters: nothing becomes NUL.
  if (turned == 0) return 0;
  QString error;
  if (!platform::WriteFileAtomically(path, bytes, &error)) {
    MessageText = "Cannot save " + path + ":\n" + error;
    platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Error);
    return -1;
  }
  if (clearModified) document.Editor()->setModified(false);
  return 1;
}

bool TMainForm::SaveDocumentFile(const NcDocument& document, const QString& path,
                                 bool clearModified) {
  SetCheckpoint(10020);
  QsciScintilla* editor = document.Editor();
  if (!CheckDiskSpace(path, editor->length())) {
    RestoreDefaultCursor();
    return false;
  }
  if (!IsFolderWritable(path)) return false;
  SetHourglassCursor();
  bool result = false;
  if (!Settings() || !Settings()->GetAutoBackup() || MakeBackupFile(path)) {
    const int r = WriteDocumentText(document, path, clearModified);
    if (r == 0) {
      QString error;
      bool written = false;
      try {
        const std::string_view text = document.Bytes();
        written =
            document.FinalLineBreakDropped() && !text.empty()
                ? platform::WriteFileAtomically(path, DocumentBytes(document, text, -1), &error)
                : platform::WriteFileAtomically(path, text, &error);
      } catch (const std::bad_alloc&) {
        error = TextOr(85, "Insufficient memory to write file");
      }
      if (written) {
        if (clearModified) editor->setModified(false);
        result = true;
      } else {
        MessageText = "Cannot save " + path + ":\n" + error;
        platform::ShowMessage(Services().MessageCaption(), MessageText,
                              platform::MessageIcon::Error);
      }
    } else if (r == 1) {
      const char standIn =
          Settings() ? Settings()->GetNullSubstitute() : settings::kDefaultNullSubstitute;
      MessageText = platform::DecodeCp1252(std::string(1, standIn)) + " " +
                    TextOr(51, " characters were changed to nulls in saved file");
      if (Settings() && (Settings()->GetWarnInfo() & 2)) {
        platform::ShowMessage(Services().MessageCaption(), MessageText,
                              platform::MessageIcon::None);
      }
      result = true;
    }
  }
  RestoreDefaultCursor();
  return result;
}

bool TMainForm::SaveFileAs(TMDIChild* window) {
  SetCheckpoint(10026);
  if (!window || window->IsLoading()) return false;
  NcDocument& document = window->Document();
  const QString oldPath = document.Path();
  FileDialogRequest request;
  request.fileName = !document.IsUntitled() && !document.IsReadOnly() ? oldPath : QString();
  request.folder = Settings() ? platform::DecodeCp1252(Settings()->GetDefaultSaveDir()) : QString();
  request.filter = Settings() ? platform::DecodeCp1252(Settings()->GetFilter()) : QString();
  request.filterIndex = OpenFilterIndex;
  request.defaultFolderButton = true;
  request.defaultFolder = request.folder;
  if (!FileDialogs().RunSave(this, request) || request.files.isEmpty()) return false;

  // The trailing dot goes before the overwrite question, so "part." asks about "part".
  const QString name = CompleteSaveName(request.files.first(), request.filter, request.filterIndex);
  if (QFileInfo::exists(name)) {
    MessageText = FileNamePart(name) + TextOr(99, " exists. Do you want to overwrite it?");
    if (platform::ShowMessage(Services().MessageCaption(), MessageText,
                              platform::MessageIcon::Question, platform::kYes | platform::kNo,
                              platform::kNo) == platform::kNo) {
      return false;
    }
  }
  if (!SaveDocumentFile(document, name, true)) return false;

  UpdateRecentFilesMenu(name);
  document.SetPath(name);
  document.SetExtension(ExtensionOf(name));
  if (name != oldPath) {
    document.SetReadOnly(false);
    window->Editor()->setReadOnly(false);
  }
  window->UpdatePathHint();
  QString caption = FileNamePart(name);
  if (document.IsReadOnly()) caption += TextOr(127, " (Read Only)");
  window->setWindowTitle(caption);
  window->UpdateWindowListCaption();
  DescribeDocument(window);
  if (window == ActiveChild()) {
    SetSaveEnabled(!document.IsReadOnly());
    ShowFileType(document.FileType());
  }
  return true;
}

void TMainForm::mnuFSaveClick() {
  SetCheckpoint(10007);
  TMDIChild* child = ActiveChild();
  if (!child || child->IsLoading()) return;
  // A read-only document is never written over: it goes to Save As, also
  // when the shortcut reached a Save that the menu would have disabled.
  if (child->Document().IsReadOnly() || child->IsUntitled()) {
    mnuFSaveAsClick();
    return;
  }
  int line = 0, column = 0;
  child->Editor()->getCursorPosition(&line, &column);
  SaveDocumentFile(child->Document(), child->Document().Path(), true);
  startup_.ReuseFirstWindow = false;
  child->Editor()->setCursorPosition(line, column);
}

void TMainForm::mnuFSaveAsClick() {
  SetCheckpoint(10008);
  TMDIChild* child = ActiveChild();
  if (!child || child->IsLoading() || startup_.ViewMode || startup_.RestrictedFileMode) return;
  int line = 0, column = 0;
  child->Editor()->getCursorPosition(&line, &column);
  SaveFileAs(child);
  startup_.ReuseFirstWindow = false;
  child->Editor()->setCursorPosition(line, column);
  // A new extension can select another per-file-type option set.
  ApplyEditorSettings(child);
}

}  // namespace corvelle
