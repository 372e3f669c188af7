// The main window's DNC entry points: start-up builds the DNC side with the
// services it uses; shut-down and quick send reach it through Dnc() when DNC
// is on.
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <new>

#include "shell/command_line.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/main_form_services.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/null_stand_in.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

// A received program as a new modified document, saved to `saveAs` when one is given.
ReceivedOpening OpenReceivedDocument(TMainForm& form, const QByteArray& text, const QString& saveAs,
                                     const QString& captionNote) {
  const int before = form.Children().size();
  TMDIChild* child = nullptr;
  try {
    form.mnuFNewClick();
    const QList<TMDIChild*> children = form.Children();  // in the order they were made
    if (children.size() <= before) return ReceivedOpening::NotHeld;
    child = children.back();
    child->setWindowTitle(child->windowTitle() + captionNote);
    child->UpdateWindowListCaption();
    // Out of memory (the user told): no empty window stands for the program.
    if (!child->SetEditorText(text.toStdString())) throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    if (child)
      if (auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget())) frame->close();
    return ReceivedOpening::NotHeld;
  }
  // What came is what is stored: a received byte that happens to be the
  // NUL stand-in stays that byte, as it would in a file read from disk.
  std::vector<ByteRun> standIns;
  const settings::RegData* settings = form.DocumentSettings();
  FindStandInRuns(child->Document().Bytes(), 0,
                  settings ? settings->GetNullSubstitute() : settings::kDefaultNullSubstitute,
                  standIns);
  MarkFileStandIns(child->Editor(), standIns);
  child->SetModified(true);
  if (saveAs.isEmpty()) return ReceivedOpening::Saved;
  if (!form.Files().SaveDocumentFile(child->Document(), saveAs, true)) {
    // Nothing was saved: the document stays untitled and modified.
    child->SetModified(true);
    return ReceivedOpening::Unsaved;
  }
  form.UpdateRecentFilesMenu(saveAs);
  child->Document().SetPath(saveAs);
  child->Document().SetExtension(QFileInfo(saveAs).suffix());
  child->UpdatePathHint();
  child->setWindowTitle(QFileInfo(saveAs).fileName() + captionNote);
  child->UpdateWindowListCaption();
  return ReceivedOpening::Saved;
}

}  // namespace

void TMainForm::SetupDnc() {
  if (!dnc_) {
    const MainFormServices& services = *partServices_;
    dnc_ = new MainFormDnc(
        DncServices{
            services.frame, services.run, services.tools, services.documents,
            [this](const QString& text) { SetStatusPanelText(0, text); },
            [this] { return files_->OpenFilterIndex(); }, &TMainForm::FilterDefaultExtension,
            [this](const QByteArray& text, const QString& saveAs, const QString& captionNote) {
              return OpenReceivedDocument(*this, text, saveAs, captionNote);
            },
            [this](const QString& path) {
              OpenFileInChild(path, true, DocumentReading::PlainText);
            }},
        this);
  }
  dnc_->Setup();
  // -x: the program closes after a successful send.
  if (HasCommandLineSwitch("-x")) startup_.CloseAfterSend = true;
}

}  // namespace corvelle
