// The recent-files list at the end of the File menu and File > Insert.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "appcore/checkpoint.h"
#include "appcore/language_table.h"
#include "shell/document_text.h"
#include "appcore/file_dialogs.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

constexpr int kRecentFiles = 12;
constexpr int kRecentDisplayLength = 80;

}  // namespace

void TMainForm::UpdateRecentFilesMenu(const QString& name) {
  SetCheckpoint(10018);
  if (!Settings) return;
  if (!name.isEmpty()) Settings->AddRecentFile(platform::EncodeCp1252(name));
  for (QAction* item : recentItems_) delete item;
  recentItems_.clear();
  if (ViewMode || RestrictedFileMode) return;
  QMenu* file = menus_.value("mnuFile");
  for (int n = 0; n < kRecentFiles; ++n) {
    const QString path = platform::DecodeCp1252(Settings->GetRecentFile(n));
    if (path.isEmpty()) continue;
    auto* item = new QAction(ShortenPath(path, kRecentDisplayLength), this);
    item->setObjectName("mnuFmru" + QString::number(n));
    const int position = static_cast<int>(recentItems_.size());
    connect(item, &QAction::triggered, this, [this, position] { mnuFmruClick(position); });
    file->addAction(item);
    recentItems_ << item;
  }
}

void TMainForm::mnuFmruClick(int position) {
  if (!Settings || position < 0 || position >= kRecentFiles) return;
  OpenRecentFile(platform::DecodeCp1252(Settings->GetRecentFile(position)));
}

void TMainForm::OpenRecentFile(const QString& path) {
  SetCheckpoint(10019);
  const QFileInfo info(path);
  if (!info.exists()) {
    MessageText = TextOr(53, "File not found: ") + path;
    platform::ShowMessage(MessageCaption, MessageText, platform::MessageIcon::Warning);
    return;
  }
  const bool readOnly = !info.isWritable() || IsFileOpenInChild(path);
  OpenFileInChild(path, readOnly);
  UpdateRecentFilesMenu(path);
}

void TMainForm::mnuFInsertClick() {
  TMDIChild* child = ActiveChild();
  if (!child || ViewMode || RestrictedFileMode || child->IsLoading()) return;
  FileDialogRequest request;
  request.filter = Settings ? platform::DecodeCp1252(Settings->GetFilter()) : QString();
  MessageText = TextOr(103, "Insert a File");
  request.title = MessageText;
  request.filterIndex = OpenFilterIndex;
  request.folder = !LastFolder.isEmpty() ? LastFolder : SettingStartDir();
  if (!FileDialogs().RunOpen(this, request) || request.files.isEmpty()) return;
  OpenFilterIndex = request.filterIndex;
  child->InsertFile(request.files.first());
}

}  // namespace corvelle
