// Saving documents: every save of a document goes through SaveDocumentFile,
// which tests the target and then has the document write itself (safely:
// temporary file, flush, rename; the ".bak" copy is a copy). This side shows
// what went wrong; the document keeps the bytes right.
#include <Qsci/qsciscintilla.h>
#include <stdlib.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStorageInfo>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "appcore/checkpoint.h"
#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "platform/kept_copy.h"
#include "platform/save_lock.h"
#include "shell/disk_stamp.h"
#include "shell/document_text.h"
#include "shell/file_commands.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/save_names.h"
#include "shell/settings/reg_data.h"
#include "shell/startup_modes.h"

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

// The extension a conversion's output of `fileType` is offered under. The
// one conversion whose output is plain text is the DXF drawing.
QString OutputExtension(int fileType) {
  switch (fileType) {
    case 1:
      return "dxf";
    case 2:
      return "apt";
    case 3:
      return "h";
    default:
      return "nc";
  }
}

}  // namespace

bool FileCommands::CheckDiskSpace(const QString& path, qint64 textLength) {
  SetCheckpoint(10022);
  if (!OnRemovableDevice(path)) return true;
  const QStorageInfo storage(QFileInfo(path).absolutePath());
  if (storage.bytesAvailable() < 0 || storage.bytesAvailable() >= textLength + 100) return true;
  Say(services_.frame.Services().Text(81, "Not enough space to save file"),
      platform::MessageIcon::None);
  return false;
}

bool FileCommands::IsFolderWritable(const QString& path) {
  SetCheckpoint(10048);
  QByteArray name = QFile::encodeName(QFileInfo(path).absolutePath()) + "/edtXXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    const int err = errno;
    // The system's reason alone ("No such file or directory") says neither
    // which file nor what to do about it.
    const QString folder = QFileInfo(path).absolutePath();
    Say("Cannot save " + path + ":\nthe folder " + folder + " cannot be written (" +
            QString::fromLocal8Bit(std::strerror(err)).left(200) +
            ").\nUse Save As to save the program in another folder.",
        platform::MessageIcon::Error);
    return false;
  }
  ::close(fd);
  ::unlink(name.constData());
  return true;
}

TMDIChild* FileCommands::WindowOf(const NcDocument& document) const {
  for (TMDIChild* child : services_.documents.All())
    if (&child->Document() == &document) return child;
  return nullptr;
}

TMDIChild* FileCommands::OtherWindowOn(const QString& path, const TMDIChild* window) const {
  for (TMDIChild* child : services_.documents.All())
    if (child != window && SameFile(child->Document().Path(), path)) return child;
  return nullptr;
}

bool FileCommands::MayWriteOver(const TMDIChild* window, const QString& path) {
  if (!window || !ChangedOnDisk(path, window->FileStamp())) return true;
  message_ = path + "\n\nhas been changed on disk since this window read or saved it (by " +
             "another program, or another window saving under its name).\n" +
             "Do you want to write over it with this window's text?";
  return services_.frame.Services().ShowMessage(
             services_.frame.Services().MessageCaption(), message_, platform::MessageIcon::Warning,
             platform::kYes | platform::kNo, platform::kNo) == platform::kYes;
}

bool FileCommands::RefusedWhileAnotherSaves(const platform::SaveLock& lock, const QString& path) {
  if (!lock.Busy()) return false;
  Say("Cannot save " + path + ":\n" + platform::SaveRunningText(path),
      platform::MessageIcon::Error);
  return true;
}

bool FileCommands::SaveDocumentFile(NcDocument& document, const QString& path, bool clearModified) {
  // Taken before the file is looked at: no other save writes it between the
  // look and this save's write.
  platform::SaveLock lock = platform::SaveLock::Take(path);
  return SaveLocked(document, path, clearModified, lock);
}

bool FileCommands::SaveLocked(NcDocument& document, const QString& path, bool clearModified,
                              platform::SaveLock& lock) {
  SetCheckpoint(10020);
  if (RefusedWhileAnotherSaves(lock, path)) return false;
  // A document saved under its own name must not write over what somebody
  // else put in the file since this window read or saved it.
  TMDIChild* window = clearModified ? WindowOf(document) : nullptr;
  const bool ownFile = window && SameFile(path, document.Path());
  const bool asRead = ownFile && !ChangedOnDisk(path, window->FileStamp());
  if (ownFile && !overwriteConfirmed_ && !MayWriteOver(window, path)) return false;
  // The whole texts cut saves kept of the file are cleared by this save.
  std::vector<platform::KeptCopy> kept;
  if (window && !KeptCopiesMayGo(window, path, kept)) return false;
  if (!CheckDiskSpace(path, static_cast<qint64>(document.Length()))) {
    RestoreDefaultCursor();
    return false;
  }
  if (!IsFolderWritable(path)) return false;
  SetHourglassCursor();
  const settings::RegData* settings = services_.run.Settings();
  SaveOptions options;
  options.nullSubstitute =
      settings ? settings->GetNullSubstitute() : settings::kDefaultNullSubstitute;
  options.backup = settings && settings->GetAutoBackup();
  options.clearModified = clearModified;
  options.lock = &lock;
  const SaveOutcome outcome = document.Save(path, options);
  RestoreDefaultCursor();
  // Refused, the file holds the text this window read, at another time: the
  // next save has no change of another's to ask about.
  if (!outcome.Written() && outcome.timeChanged && asRead)
    window->SetFileStamp(DiskStamp::Of(path));
  switch (outcome.status) {
    case SaveOutcome::Status::Written:
      break;
    case SaveOutcome::Status::BackupFailed:
      Say("Cannot make the backup copy " + outcome.backupPath + ":\n" + outcome.error,
          platform::MessageIcon::Error);
      return false;
    case SaveOutcome::Status::WriteFailed:
      Say("Cannot save " + path + ":\n" + outcome.error, platform::MessageIcon::Error);
      return false;
    case SaveOutcome::Status::OutOfMemory:
      Say(services_.frame.Services().Text(85, "Insufficient memory to write file"),
          platform::MessageIcon::None);
      return false;
  }
  for (const platform::KeptCopy& copy : kept) platform::RemoveKeptCopy(copy);
  // The file is now the document's own text: stamped while the lock still
  // holds it, so that no save of another comes between.
  if (window) {
    window->SetFileStamp(DiskStamp::Of(path));
    window->SetKeptCopiesAnswered({});
  }
  lock.Release();
  // Saved, but the file is no longer its owner's: the user hears whose it is.
  if (!outcome.notice.isEmpty()) Say(outcome.notice, platform::MessageIcon::Warning);
  if (outcome.nulsWritten > 0) {
    message_ =
        platform::DecodeCp1252(std::string(1, options.nullSubstitute)) + " " +
        services_.frame.Services().Text(51, " characters were changed to nulls in saved file");
    if (settings && (settings->GetWarnInfo() & 2)) Say(message_, platform::MessageIcon::None);
  }
  return true;
}

const TMDIChild* FileCommands::LastTitledBefore(const TMDIChild* window) const {
  const QList<QMdiSubWindow*> frames =
      services_.documents.Area()->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    const auto* child = qobject_cast<const TMDIChild*>((*frame)->widget());
    if (child && child != window && !child->IsUntitled()) return child;
  }
  return nullptr;
}

bool FileCommands::SaveFileAs(TMDIChild* window) {
  SetCheckpoint(10026);
  if (!window || window->IsLoading()) return false;
  NcDocument& document = window->Document();
  const settings::RegData* settings = services_.run.Settings();
  const QString oldPath = document.Path();
  FileDialogRequest request;
  request.fileName = !document.IsUntitled() && !document.IsReadOnly() ? oldPath : QString();
  request.folder = settings ? platform::DecodeCp1252(settings->GetDefaultSaveDir()) : QString();
  request.filter = settings ? platform::DecodeCp1252(settings->GetFilter()) : QString();
  request.filterIndex = openFilterIndex_;
  request.defaultFolderButton = true;
  request.defaultFolder = request.folder;
  // Without a save folder of the settings: the program's own folder. An
  // untitled document (a new one, a received program) starts beside the
  // program worked on before it, with no name offered: that program's name
  // would be completed to the program itself. A conversion's output is
  // offered its source's name with the output's own extension.
  if (document.IsUntitled()) {
    const QString from = window->ConvertedFrom();
    const TMDIChild* before = LastTitledBefore(window);
    const QString program = !from.isEmpty() ? from : before ? before->Document().Path() : QString();
    if (request.folder.isEmpty() && !program.isEmpty())
      request.folder = QFileInfo(program).absolutePath();
    const QString offered = from.isEmpty()
                                ? QString()
                                : request.folder + '/' + QFileInfo(from).completeBaseName() + '.' +
                                      OutputExtension(window->ConvertedFileType());
    if (!offered.isEmpty() &&
        QFileInfo(offered).absoluteFilePath() != QFileInfo(from).absoluteFilePath())
      request.fileName = offered;
  }
  if (request.folder.isEmpty() && !document.IsUntitled())
    request.folder = QFileInfo(oldPath).absolutePath();
  if (!services_.frame.Services().FileDialogs().RunSave(services_.frame.Window(), request) ||
      request.files.isEmpty())
    return false;

  // The trailing dot goes before the overwrite question, so "part." asks about "part".
  const QString name = CompleteSaveName(request.files.first(), request.filter, request.filterIndex);
  // Held from the questions about the file to its write.
  platform::SaveLock lock = platform::SaveLock::Take(name);
  if (RefusedWhileAnotherSaves(lock, name)) return false;
  // Two windows on one file would each save over the other's text.
  if (OtherWindowOn(name, window)) {
    message_ = name + "\n\nis open in another window. Close that window first, or save under " +
               "another name.";
    services_.frame.Services().ShowMessage(services_.frame.Services().MessageCaption(), message_,
                                           platform::MessageIcon::Warning);
    return false;
  }
  if (QFileInfo::exists(name)) {
    message_ = FileNamePart(name) +
               services_.frame.Services().Text(99, " exists. Do you want to overwrite it?");
    if (services_.frame.Services().ShowMessage(
            services_.frame.Services().MessageCaption(), message_, platform::MessageIcon::Question,
            platform::kYes | platform::kNo, platform::kNo) == platform::kNo) {
      return false;
    }
  }
  // The window's own file changed by another program since: that question
  // too, as Save asks it.
  if (SameFile(name, oldPath) && !MayWriteOver(window, name)) return false;
  // Both questions were answered: none is asked again.
  overwriteConfirmed_ = QFileInfo::exists(name);
  const bool saved = SaveLocked(document, name, true, lock);
  overwriteConfirmed_ = false;
  if (!saved) return false;

  UpdateRecentFiles(name);
  document.SetPath(name);
  document.SetExtension(ExtensionOf(name));
  // Under a new name the document is the user's own to change.
  if (name != oldPath) document.SetReadOnly(false);
  window->UpdatePathHint();
  QString caption = FileNamePart(name);
  if (document.IsReadOnly()) caption += services_.frame.Services().Text(127, " (Read Only)");
  window->setWindowTitle(caption);
  window->UpdateWindowListCaption();
  services_.describeDocument(window);
  if (window == services_.documents.Active()) {
    services_.setSaveEnabled(!document.IsReadOnly());
    services_.showFileType(document.FileType());
  }
  return true;
}

namespace {

// How often a save that waits for a write looks for its end.
constexpr int kWriteEndPollMs = 50;

// A save asked for while a write is open in the document (a macro's run)
// waits for its end: the file gets the program whole, never half a run.
void SaveOnceWritten(const QPointer<TMDIChild>& window) {
  if (!window) return;
  if (window->Document().Writing()) {
    QTimer::singleShot(kWriteEndPollMs, window, [window] { SaveOnceWritten(window); });
    return;
  }
  window->SaveDocument();
}

}  // namespace

void FileCommands::Save() {
  SetCheckpoint(10007);
  TMDIChild* child = services_.documents.Active();
  if (!child || child->IsLoading()) return;
  if (child->Document().Writing()) {
    SaveOnceWritten(child);
    return;
  }
  // A read-only document is never written over: it goes to Save As, also
  // when the shortcut reached a Save that the menu would have disabled.
  if (child->Document().IsReadOnly() || child->IsUntitled()) {
    SaveAs();
    return;
  }
  int line = 0, column = 0;
  child->Editor()->getCursorPosition(&line, &column);
  SaveDocumentFile(child->Document(), child->Document().Path(), true);
  services_.noLongerReuseFirstWindow();
  child->Editor()->setCursorPosition(line, column);
}

void FileCommands::SaveAs() {
  SetCheckpoint(10008);
  TMDIChild* child = services_.documents.Active();
  const StartupModes& startup = services_.run.Modes();
  if (!child || child->IsLoading() || startup.ViewMode || startup.RestrictedFileMode) return;
  int line = 0, column = 0;
  child->Editor()->getCursorPosition(&line, &column);
  SaveFileAs(child);
  services_.noLongerReuseFirstWindow();
  child->Editor()->setCursorPosition(line, column);
  // A new extension can select another per-file-type option set.
  services_.applyEditorSettings(child);
}

}  // namespace corvelle
