// Opening documents: New, Open, the opening of a file in a document window,
// the recent files, Insert and the File menu's refresh.
#include "shell/file_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <cstdio>

#include "appcore/checkpoint.h"
#include "appcore/window_services.h"
#include "ncmodel/nc_context.h"
#include "platform/cp1252_codec.h"
#include "shell/command_names.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shell/startup_modes.h"

namespace corvelle {
namespace {

// With CORVELLE_TRACE_DOCUMENTS set, every document opened is reported on
// stderr: lets scripts and process-level tests see what a running instance
// holds without a window system.
void TraceDocument(const QString& path) {
  static const bool enabled = qEnvironmentVariableIsSet("CORVELLE_TRACE_DOCUMENTS");
  if (!enabled) return;
  std::fprintf(stderr, "[document] opened %s\n", QFile::encodeName(path).constData());
  std::fflush(stderr);
}

QMdiSubWindow* FrameOf(TMDIChild* child) {
  return qobject_cast<QMdiSubWindow*>(child->parentWidget());
}

// Shows a new document's frame and makes it the active one.
void ShowAndActivate(QMdiSubWindow* sub) {
  sub->show();
  if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
}

}  // namespace

void FileCommands::Say(const QString& text, platform::MessageIcon icon) {
  message_ = text;
  services_.frame.Services().ShowMessage(services_.frame.Services().MessageCaption(), text, icon);
}

void FileCommands::New() {
  SetCheckpoint(10003);
  const QString stem = services_.frame.Services().Text(131, "Untitled:");
  TMDIChild* child = services_.newDocumentWindow();
  QMdiSubWindow* sub = FrameOf(child);
  const int n = static_cast<int>(services_.documents.Area()->subWindowList().size());
  child->setWindowTitle(stem + QString::number(n));
  child->Document().SetPath("^~^" + QString::number(n));
  services_.applyEditorSettings(child);
  child->UpdateWindowListCaption();
  child->SetModified(false);
  ShowAndActivate(sub);
  services_.describeDocument(child);
  if (sub->isMaximized())
    services_.setApplicationTitle(services_.frame.Services().MessageCaption() + " - " +
                                  child->windowTitle());
}

TMDIChild* FileCommands::OpenDocument(const QString& path, const OpenHow& how) {
  SetCheckpoint(10004);
  // Asked before any window is made for it: which of the two texts it holds.
  const KeptCopyChoice kept = KeptCopyToOpen(path);
  const QString& readFrom = kept.readFrom;
  const StartupModes& startup = services_.run.Modes();
  TMDIChild* child = how.into;
  if (!child && !how.relatedTo && startup.ReuseFirstWindow) {
    child = services_.documents.Active();
    if (child && (child->IsModified() || child->IsLoading())) child = nullptr;
  }
  if (!how.relatedTo) services_.noLongerReuseFirstWindow();
  const bool madeForIt = child == nullptr;
  if (madeForIt) {
    child = services_.newDocumentWindow();
    child->SetRelated(how.relatedTo != nullptr, how.relatedTo);
    services_.applyEditorSettings(child);
    // Shown before loading so that a large program shows its progress.
    ShowAndActivate(FrameOf(child));
  }
  const QString captionBefore = child->windowTitle();
  QString caption = how.relatedTo ? path : QFileInfo(path).fileName();
  if (how.readOnly) caption += services_.frame.Services().Text(127, " (Read Only)");
  child->setWindowTitle(caption + how.captionNote);
  // The child may be closed while a long load lets events run.
  const QPointer<TMDIChild> guard(child);
  // Only this document is read as text; the run's mode and the next open are untouched.
  const bool loaded = child->LoadFile(path, how.readOnly, how.plainText, readFrom);
  if (!guard) return nullptr;
  if (!loaded) {
    if (madeForIt) {
      FrameOf(child)->close();
      // The window in front takes the keyboard, not the tool bar.
      if (TMDIChild* front = services_.documents.Active())
        front->Editor()->setFocus(Qt::OtherFocusReason);
      return nullptr;
    }
    child->setWindowTitle(captionBefore);
    child->UpdateWindowListCaption();
    // The main window's title and Save follow the document it still holds,
    // and the keyboard goes back to it (else the tool bar's file-type list
    // took it once the Open dialog was gone, and a letter typed changed the
    // document's type).
    if (child == services_.documents.Active()) {
      child->FormActivate();
      child->Editor()->setFocus(Qt::OtherFocusReason);
    }
    return nullptr;
  }
  TraceDocument(child->Document().Path());
  // The kept text is not in the file yet: the window says so until it is saved.
  child->SetModified(!readFrom.isEmpty());
  // Asked about once: this window's save clears the copy unasked.
  child->SetKeptCopiesAnswered(kept.asked.exists ? QList<DiskStamp>{kept.asked}
                                                 : QList<DiskStamp>());
  child->UpdateWindowListCaption();
  child->ResetUndoBuffer();
  // Loading lets pending events run; a window activated meanwhile (a tool
  // window shown just before) may have handed the focus back to the document
  // that had it. The new document is the one the user is working on.
  QMdiSubWindow* sub = FrameOf(child);
  if (sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  if (child == services_.documents.Active()) {
    child->FormActivate();
    // The keyboard goes to the new document, also when the main window gets
    // it back only after the Open dialog is gone: else the first control of
    // the tool bar (the file-type list) took it, and a letter typed changed
    // the document's type.
    child->Editor()->setFocus(Qt::OtherFocusReason);
  }
  return child;
}

bool FileCommands::OpenFileInChild(const QString& path, bool readOnly, bool plainText) {
  OpenHow how;
  how.readOnly = readOnly;
  how.plainText = plainText;
  return OpenDocument(path, how) != nullptr;
}

bool FileCommands::IsFileOpenInChild(const QString& path) const {
  SetCheckpoint(10025);
  // Two names that differ in letter case are two files on this system.
  for (TMDIChild* child : services_.documents.All()) {
    if (child->Document().Path() == path) return true;
  }
  return false;
}

QString FileCommands::AbsoluteName(const QString& name) {
  return name.isEmpty() ? name : QDir::cleanPath(QFileInfo(name).absoluteFilePath());
}

bool FileCommands::CanReadOrSay(const QString& name) {
  const QFileInfo info(name);
  if (!info.exists()) {
    services_.showMissingFile(name);
    return false;
  }
  const auto warning = platform::MessageIcon::Warning;
  if (info.isDir()) {
    Say(name + " is a folder, not a file", warning);
    return false;
  }
  // A pipe or a device would hold the program in the open below until
  // another program writes to it: only files are read.
  if (!info.isFile()) {
    Say(name + " is not a regular file", warning);
    return false;
  }
  // Tried before any window opens: an unreadable file leaves no empty window.
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    Say(services_.frame.Services().Text(90, "Unable to read file") + " " + name + ": " +
            file.errorString(),
        warning);
    return false;
  }
  return true;
}

namespace {

// The Open and Insert dialogs: the settings' filter, the last filter chosen,
// the folder last used (else the start folder) and a button back to that one.
FileDialogRequest OpenRequest(const FileCommandsServices& services, const QString& title,
                              int filterIndex) {
  FileDialogRequest request;
  request.filter = services.run.Settings()
                       ? platform::DecodeCp1252(services.run.Settings()->GetFilter())
                       : QString();
  request.title = title;
  request.filterIndex = filterIndex;
  request.folder =
      !services.lastFolder().isEmpty() ? services.lastFolder() : services.run.StartDir();
  // Without either: the folder of the program in front, never the folder
  // the process happened to be started in.
  if (request.folder.isEmpty())
    if (const TMDIChild* child = services.documents.Active();
        child && !child->Document().IsUntitled())
      request.folder = QFileInfo(child->Document().Path()).absolutePath();
  request.defaultFolderButton = true;
  request.defaultFolder = services.run.StartDir();
  return request;
}

}  // namespace

void FileCommands::Open() {
  SetCheckpoint(10005);
  message_ = services_.frame.Services().Text(100, "Open a File");
  FileDialogRequest request = OpenRequest(services_, message_, openFilterIndex_);
  request.showReadOnlyBox = true;
  request.multiSelect = true;
  if (!services_.frame.Services().FileDialogs().RunOpen(services_.frame.Window(), request)) return;
  openFilterIndex_ = request.filterIndex;
  for (const QString& chosen : request.files) {
    const QString file = AbsoluteName(chosen);
    if (!CanReadOrSay(file)) continue;
    const QFileInfo info(file);
    const bool readOnly =
        !info.exists() || !info.isWritable() || request.readOnlyTicked || IsFileOpenInChild(file);
    // Only a file that opened is a recent one.
    if (OpenFileInChild(file, readOnly)) UpdateRecentFiles(file);
  }
}

void FileCommands::RefreshFileMenu() {
  SetCheckpoint(10024);
  TMDIChild* child = services_.documents.Active();
  const char* documentItems[] = {command::mnuFSave,         command::mnuFSaveAs,
                                 command::mnuFInsert,       command::mnuFOpenRelated,
                                 command::mnuFCloseRelated, command::mnuFPrint};
  if (!child) {
    for (const char* name : documentItems) services_.frame.Command(name)->setEnabled(false);
    return;
  }
  const StartupModes& startup = services_.run.Modes();
  services_.frame.Command(command::mnuFSave)->setEnabled(!child->Document().IsReadOnly());
  const bool saveAs = !(startup.ViewMode || startup.RestrictedFileMode);
  services_.frame.Command(command::mnuFSaveAs)->setEnabled(saveAs);
  services_.frame.Command(command::mnuFInsert)->setEnabled(saveAs);
  services_.frame.Command(command::mnuFPrint)->setEnabled(true);
  // Open Related for a titled program that shows no related files yet (and
  // is not one itself); Close Related for one that does.
  bool hasRelated = false;
  for (const TMDIChild* other : services_.documents.All())
    if (other->IsRelatedWindow() && other->RelatedOwner() == child) hasRelated = true;
  services_.frame.Command(command::mnuFOpenRelated)
      ->setEnabled(!child->IsUntitled() && !child->IsRelatedWindow() && !hasRelated);
  services_.frame.Command(command::mnuFCloseRelated)->setEnabled(hasRelated);
}

// --- recent files and Insert ------------------------------------------------------
void FileCommands::UpdateRecentFiles(const QString& name) {
  SetCheckpoint(10018);
  settings::RegData* settings = services_.run.WritableSettings();
  if (!settings) return;
  const StartupModes& startup = services_.run.Modes();
  recent_.Update(*settings, name, services_.frame.Menu(command::mnuFile),
                 startup.ViewMode || startup.RestrictedFileMode, services_.frame.Window(),
                 [this](int position) { OpenRecentEntry(position); });
}

void FileCommands::OpenRecentEntry(int position) {
  settings::RegData* settings = services_.run.WritableSettings();
  if (!settings || position < 0 || position >= RecentFiles::kCount) return;
  OpenRecentFile(platform::DecodeCp1252(settings->GetRecentFile(position)));
}

void FileCommands::OpenRecentFile(const QString& path) {
  SetCheckpoint(10019);
  if (!CanReadOrSay(path)) return;
  const QFileInfo info(path);
  const bool readOnly = !info.isWritable() || IsFileOpenInChild(path);
  if (OpenFileInChild(path, readOnly)) UpdateRecentFiles(path);
}

void FileCommands::Insert() {
  TMDIChild* child = services_.documents.Active();
  const StartupModes& startup = services_.run.Modes();
  if (!child || startup.ViewMode || startup.RestrictedFileMode || child->IsLoading()) return;
  message_ = services_.frame.Services().Text(103, "Insert a File");
  FileDialogRequest request = OpenRequest(services_, message_, openFilterIndex_);
  if (!services_.frame.Services().FileDialogs().RunOpen(services_.frame.Window(), request) ||
      request.files.isEmpty())
    return;
  openFilterIndex_ = request.filterIndex;
  child->InsertFile(request.files.first());
}

}  // namespace corvelle
