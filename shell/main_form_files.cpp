// The document commands of the File and Window menus: New, Open, Close, Exit,
// Cascade and Tile, the File menu refresh, and the services through which
// every window opens a file in a document window.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <cstdio>

#include "appcore/checkpoint.h"
#include "appcore/file_dialogs.h"
#include "appcore/language_table.h"
#include "ncmodel/nc_context.h"
#include "platform/cp1252_codec.h"
#include "shell/document_text.h"
#include "shell/main_form.h"
#include "shell/main_form_host.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"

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

}  // namespace

TMDIChild* TMainForm::ActiveChild() const {
  QMdiSubWindow* sub = mdiArea_->activeSubWindow();
  if (!sub) sub = mdiArea_->currentSubWindow();
  return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
}

QList<TMDIChild*> TMainForm::Children() const {
  QList<TMDIChild*> children;
  for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
    if (auto* child = qobject_cast<TMDIChild*>(sub->widget())) children << child;
  }
  return children;
}

TMDIChild* TMainForm::NewChild() {
  auto* child = new TMDIChild(host_.get());
  QMdiSubWindow* sub = mdiArea_->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  parts_->editTools->WatchDocumentsForHex();
  return child;
}

// The Save button and the file-type list follow the active document.
void TMainForm::ChildActivated(QMdiSubWindow* sub) {
  auto* child = sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
  if (child == activeChild_) return;
  if (activeChild_) activeChild_->FormDeactivate();
  activeChild_ = child;
  if (child) {
    child->FormActivate();
    SetStatusPanelText(1, child->StatusText());
  } else {
    SetStatusPanelText(1, QString());
  }
  mnuFileClick();
}

void TMainForm::mnuFNewClick() {
  SetCheckpoint(10003);
  const QString stem = TextOr(131, "Untitled:");
  TMDIChild* child = NewChild();
  auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  const int n = static_cast<int>(mdiArea_->subWindowList().size());
  child->setWindowTitle(stem + QString::number(n));
  child->Document().SetPath("^~^" + QString::number(n));
  ApplyEditorSettings(child);
  child->UpdateWindowListCaption();
  child->SetModified(false);
  sub->show();
  mdiArea_->setActiveSubWindow(sub);
  DescribeDocument(child);
  if (sub->isMaximized())
    SetApplicationTitle(Services().MessageCaption() + " - " + child->windowTitle());
}

void TMainForm::OpenFileInChild(const QString& path, bool readOnly, DocumentReading reading) {
  SetCheckpoint(10004);
  const QString suffix = TextOr(127, " (Read Only)");
  TMDIChild* child = nullptr;
  if (startup_.ReuseFirstWindow) {
    child = ActiveChild();
    if (child && (child->IsModified() || child->IsLoading())) child = nullptr;
    startup_.ReuseFirstWindow = false;
  }
  QMdiSubWindow* sub = nullptr;
  if (!child) {
    child = NewChild();
    sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    ApplyEditorSettings(child);
    // Shown before loading so that a large program shows its progress.
    sub->show();
    mdiArea_->setActiveSubWindow(sub);
  }
  QString caption = QFileInfo(path).fileName();
  if (readOnly) caption += suffix;
  child->setWindowTitle(caption);
  // The child may be closed while a long load lets events run.
  const QPointer<TMDIChild> guard(child);
  if (child->LoadFile(path, readOnly)) TraceDocument(child->Document().Path());
  if (!guard) return;
  // Only this document is text; the run's mode and the next open are untouched.
  if (reading == DocumentReading::PlainText) child->SetFileType(FileTypeText);
  // Loading lets pending events run; a window activated meanwhile (a tool
  // window shown just before) may have handed the focus back to the document
  // that had it. The new document is the one the user is working on.
  if (sub) mdiArea_->setActiveSubWindow(sub);
  child->SetModified(false);
  child->UpdateWindowListCaption();
  child->ResetUndoBuffer();
  if (child == ActiveChild()) {
    child->FormActivate();
    // The keyboard goes to the new document, also when the main window gets
    // it back only after the Open dialog is gone: else the first control of
    // the tool bar (the file-type list) took it, and a letter typed changed
    // the document's type.
    child->Editor()->setFocus(Qt::OtherFocusReason);
  }
}

bool TMainForm::IsFileOpenInChild(const QString& path) const {
  SetCheckpoint(10025);
  // Two names that differ in letter case are two files on this system.
  for (TMDIChild* child : Children()) {
    if (child->Document().Path() == path) return true;
  }
  return false;
}

QString TMainForm::AbsoluteName(const QString& name) {
  return name.isEmpty() ? name : QDir::cleanPath(QFileInfo(name).absoluteFilePath());
}

bool TMainForm::CanReadOrSay(const QString& name) {
  const QFileInfo info(name);
  if (!info.exists()) {
    ShowMissingFile(name);
    return false;
  }
  if (info.isDir()) {
    MessageText = name + " is a folder, not a file";
    platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Warning);
    return false;
  }
  // A pipe or a device would hold the program in the open below until
  // another program writes to it: only files are read.
  if (!info.isFile()) {
    MessageText = name + " is not a regular file";
    platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Warning);
    return false;
  }
  // Tried before any window opens: an unreadable file leaves no empty window.
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    MessageText = TextOr(90, "Unable to read file") + " " + name + ": " + file.errorString();
    platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Warning);
    return false;
  }
  return true;
}

void TMainForm::mnuFOpenClick() {
  SetCheckpoint(10005);
  FileDialogRequest request;
  request.filter = Settings() ? platform::DecodeCp1252(Settings()->GetFilter()) : QString();
  MessageText = TextOr(100, "Open a File");
  request.title = MessageText;
  request.showReadOnlyBox = true;
  request.multiSelect = true;
  request.filterIndex = OpenFilterIndex;
  request.folder = !LastFolder.isEmpty() ? LastFolder : settings_.StartDir();
  request.defaultFolderButton = true;
  request.defaultFolder = settings_.StartDir();
  if (!FileDialogs().RunOpen(this, request)) return;
  OpenFilterIndex = request.filterIndex;
  for (const QString& chosen : request.files) {
    const QString file = AbsoluteName(chosen);
    if (!CanReadOrSay(file)) continue;
    const QFileInfo info(file);
    const bool readOnly =
        !info.exists() || !info.isWritable() || request.readOnlyTicked || IsFileOpenInChild(file);
    OpenFileInChild(file, readOnly);
    UpdateRecentFilesMenu(file);
  }
}

void TMainForm::mnuFCloseClick() {
  SetCheckpoint(10006);
  if (QMdiSubWindow* sub = mdiArea_->activeSubWindow()) sub->close();
}

void TMainForm::mnuFExitClick() { close(); }

void TMainForm::mnuWCascadeClick() { mdiArea_->cascadeSubWindows(); }

void TMainForm::mnuWTileHClick() {
  // Windows stacked one above the other, each as wide as the frame.
  const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
  if (subs.isEmpty()) return;
  const QRect area = mdiArea_->viewport()->rect();
  const int h = area.height() / static_cast<int>(subs.size());
  int y = 0;
  for (QMdiSubWindow* sub : subs) {
    sub->showNormal();
    sub->setGeometry(0, y, area.width(), h);
    y += h;
  }
}

void TMainForm::mnuWTileVClick() { mdiArea_->tileSubWindows(); }

void TMainForm::mnuFileClick() {
  SetCheckpoint(10024);
  TMDIChild* child = ActiveChild();
  const char* documentItems[] = {"mnuFSave",        "mnuFSaveAs",       "mnuFInsert",
                                 "mnuFOpenRelated", "mnuFCloseRelated", "mnuFPrint"};
  if (!child) {
    for (const char* name : documentItems) Action(name)->setEnabled(false);
    return;
  }
  Action("mnuFSave")->setEnabled(!child->Document().IsReadOnly());
  const bool saveAs = !(startup_.ViewMode || startup_.RestrictedFileMode);
  Action("mnuFSaveAs")->setEnabled(saveAs);
  Action("mnuFInsert")->setEnabled(saveAs);
  Action("mnuFPrint")->setEnabled(true);
  // Open Related for a titled program that shows no related files yet (and
  // is not one itself); Close Related for one that does.
  bool hasRelated = false;
  for (const TMDIChild* other : Children())
    if (other->IsRelatedWindow() && other->RelatedOwner() == child) hasRelated = true;
  Action("mnuFOpenRelated")
      ->setEnabled(!child->IsUntitled() && !child->IsRelatedWindow() && !hasRelated);
  Action("mnuFCloseRelated")->setEnabled(hasRelated);
}

// --- progress, status and buttons ----------------------------------------------
void TMainForm::ShowProgress(double value) {
  if (value < 0) {
    PBar->hide();
    statusBar()->setSizeGripEnabled(true);
    return;
  }
  if (value == 0) {
    statusBar()->setSizeGripEnabled(false);
    PBar->setRange(0, 100);
    PBar->setValue(0);
    PBar->show();
  } else {
    PBar->setValue(static_cast<int>(std::min(value, 100.0)));
  }
  QCoreApplication::processEvents();
}

void TMainForm::SetStatusPanelText(int n, const QString& text) {
  if (QLabel* panel = StatusPanel(n)) panel->setText(text);
}

void TMainForm::SetSaveEnabled(bool on) { Action("mnuFSave")->setEnabled(on); }

void TMainForm::SetNextChangeButtonsEnabled(bool on) {
  for (const char* name : {"ButtonFindTchg", "ButtonFindSchg", "ButtonFindFchg"})
    Action(name)->setEnabled(on);
}

void TMainForm::SetGotoMarkEnabled(bool on, bool dropDown) {
  Action("buttonFindMark")->setEnabled(on);
  host_->SetMarkDropDown("buttonFindMark", dropDown);
}

void TMainForm::ShowFileType(int fileType) {
  if (fileType >= 0 && fileType < ListFiletypes->count()) ListFiletypes->setCurrentIndex(fileType);
}

}  // namespace corvelle
