// The recent-files list at the end of the File menu and File > Insert.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "appcore/checkpoint.h"
#include "appcore/file_dialogs.h"
#include "appcore/language_table.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "shell/document_text.h"
#include "shell/main_form.h"
#include "shell/main_form_host.h"
#include "shell/mdi_child.h"

namespace corvelle {
// Keeps the recent-files list at the end of the File menu and runs File > Insert.
// UpdateRecentFilesMenu passes the settings, the File menu and a click callback to recent_. That
// callback calls mnuFmruClick with the item's position, which reads the stored path and decodes it
// from Windows-1252. OpenRecentFile then opens the path and records it in the list again.
// mnuFInsertClick runs an open dialog and inserts the chosen file into the active document.
void TMainForm::UpdateRecentFilesMenu(const QString& name) {
  SetCheckpoint(10018);
  if (!Settings()) return;
  recent_.Update(*Settings(), name, host_->Menu("mnuFile"),
                 startup_.ViewMode || startup_.RestrictedFileMode, this,
                 [this](int position) { mnuFmruClick(position); });
}

void TMainForm::mnuFmruClick(int position) {
  // Positions outside 0..kCount-1 are ignored, so a position equal to kCount opens nothing.
  if (!Settings() || position < 0 || position >= RecentFiles::kCount) return;
  OpenRecentFile(platform::DecodeCp1252(Settings()->GetRecentFile(position)));
}

void TMainForm::OpenRecentFile(const QString& path) {
  SetCheckpoint(10019);
  if (!CanReadOrSay(path)) return;
  const QFileInfo info(path);
  // A file already open in another window opens read-only, so the second window cannot write over
  // it.
  const bool readOnly = !info.isWritable() || IsFileOpenInChild(path);
  OpenFileInChild(path, readOnly);
  UpdateRecentFilesMenu(path);
}

void TMainForm::mnuFInsertClick() {
  TMDIChild* child = ActiveChild();
  if (!child || startup_.ViewMode || startup_.RestrictedFileMode || child->IsLoading()) return;
  FileDialogRequest request;
  request.filter = Settings() ? platform::DecodeCp1252(Settings()->GetFilter()) : QString();
  MessageText = TextOr(103, "Insert a File");
  request.title = MessageText;
  request.filterIndex = OpenFilterIndex;
  // The dialog starts in the last folder used, or in the start folder when none is known yet.
  request.folder = !LastFolder.isEmpty() ? LastFolder : settings_.StartDir();
  request.defaultFolderButton = true;
  request.defaultFolder = settings_.StartDir();
  if (!FileDialogs().RunOpen(this, request) || request.files.isEmpty()) return;
  // The filter choice is kept only when a file was chosen; only the first chosen file is inserted.
  OpenFilterIndex = request.filterIndex;
  child->InsertFile(request.files.first());
}

}  // namespace corvelle
