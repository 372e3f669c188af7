// The main window's DNC entry points: start-up builds the DNC side with the
// main window's answer to what it needs; shut-down and quick send reach it
// through Dnc() when DNC is on.
#include <QFileInfo>
#include <QMdiArea>
#include <QVBoxLayout>

#include "shell/command_line.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/main_form_dnc_host.h"
#include "shell/main_form_host.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/null_stand_in.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

// The main window as the DNC side sees it.
class MainWindowDncHost : public DncWindowHost {
 public:
  MainWindowDncHost(TMainForm& form, MainFormHost& host) : form_(form), host_(host) {}

  const WindowServices& Services() const override { return form_.Services(); }
  settings::RegData* Settings() const override { return form_.DocumentSettings(); }
  DialogPlace* SharedDialogPlace() override { return host_.SharedDialogPlace(); }
  bool CloseAfterSend() const override { return form_.Startup().CloseAfterSend; }

  QWidget* Window() override { return &form_; }
  QAction* Command(const char* name) const override {
    return form_.Action(QString::fromLatin1(name));
  }
  QMenu* Menu(const char* name) const override { return host_.Menu(name); }
  QMdiArea* DocumentArea() const override { return form_.MdiArea(); }
  void PlaceUnderDocuments(QWidget* panel) override {
    QWidget* area = form_.takeCentralWidget();
    auto* holder = new QWidget(&form_);
    holder->setObjectName("DncHolder");
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(area, 1);
    layout->addWidget(panel);
    form_.setCentralWidget(holder);
  }
  void SetStatusText(const QString& text) override { form_.SetStatusPanelText(0, text); }
  int OpenFilterIndex() const override { return form_.Files().OpenFilterIndex(); }
  QString FilterExtension(const QString& filter, int index) const override {
    return TMainForm::FilterDefaultExtension(filter, index);
  }

  TMDIChild* ActiveDocument() const override { return form_.ActiveChild(); }
  QList<TMDIChild*> Documents() const override { return form_.Children(); }
  bool OpenReceivedDocument(const QByteArray& text, const QString& saveAs,
                            const QString& captionNote) override {
    form_.mnuFNewClick();
    const QList<TMDIChild*> children = form_.Children();  // in the order they were made
    if (children.isEmpty()) return true;
    TMDIChild* child = children.back();
    const auto caption = [&](const QString& name) {
      child->setWindowTitle(name + captionNote);
      child->UpdateWindowListCaption();
    };
    caption(child->windowTitle());
    child->SetEditorText(text.toStdString());
    // What came is what is stored: a received byte that happens to be the
    // NUL stand-in stays that byte, as it would in a file read from disk.
    std::vector<ByteRun> standIns;
    const settings::RegData* settings = form_.DocumentSettings();
    FindStandInRuns(child->Document().Bytes(), 0,
                    settings ? settings->GetNullSubstitute() : settings::kDefaultNullSubstitute,
                    standIns);
    MarkFileStandIns(child->Editor(), standIns);
    child->SetModified(true);
    if (saveAs.isEmpty()) return true;
    if (!form_.Files().SaveDocumentFile(child->Document(), saveAs, true)) {
      // Nothing was saved: the document stays untitled and modified.
      child->SetModified(true);
      return false;
    }
    form_.UpdateRecentFilesMenu(saveAs);
    child->Document().SetPath(saveAs);
    child->Document().SetExtension(QFileInfo(saveAs).suffix());
    child->UpdatePathHint();
    caption(QFileInfo(saveAs).fileName());
    return true;
  }
  void OpenReadOnlyText(const QString& path) override {
    form_.OpenFileInChild(path, true, TMainForm::DocumentReading::PlainText);
  }

 private:
  TMainForm& form_;
  MainFormHost& host_;
};

}  // namespace

void TMainForm::SetupDnc() {
  if (!dnc_) dnc_ = new MainFormDnc(std::make_unique<MainWindowDncHost>(*this, *host_), this);
  dnc_->Setup();
  // -x: the program closes after a successful send.
  if (HasCommandLineSwitch("-x")) startup_.CloseAfterSend = true;
}

}  // namespace corvelle
