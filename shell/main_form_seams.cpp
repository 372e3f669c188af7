// Start-up and shut-down steps of the main window that belong to subsystems
// not built yet. Each one does nothing, or answers the setting's "as installed"
// value, until its subsystem fills it in; the callers in main_form.cpp already
// run them at their place in the start-up order.
#include <Qsci/qsciscintilla.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "appcore/exception_handler.h"
#include "appcore/language_table.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {

// --- settings record (RegData) ----------------------------------------------
// FormCreate: load the settings from the registry store. The reset question
// carries the caption the message boxes have at this moment.
void TMainForm::LoadSettingsFromRegistry() {
  Settings = std::make_shared<settings::RegData>();
  Settings->SetResetQuestion(MessageCaption,
                             TextOr(1380, QString::fromLatin1(settings::kResetQuestionEnglish)));
  Settings->LoadFromRegistry();
}

// Close: the settings to the registry store, then the per-file-type file; each
// write is guarded on its own so that one failure does not stop the other.
void TMainForm::SaveSettingsToRegistry() {
  if (!Settings) return;
  RunGuarded([this] { Settings->SaveToRegistry(); });
  RunGuarded([this] {
    QString error;
    if (!Settings->FileTypeSets().Save(&error)) {
      platform::ShowMessage(MessageCaption,
                            "Cannot write the per-file-type settings file " +
                                Settings->FileTypeSets().FilePath() + ":\n" + error,
                            platform::MessageIcon::Warning);
    }
  });
}

bool TMainForm::SettingSingleInstance() const {
  return Settings && Settings->GetSingleInstance();
}
bool TMainForm::SettingDncEnabled() const { return Settings && Settings->GetDncEnabled(); }
int TMainForm::SettingToolbarOptions() const { return Settings ? Settings->GetToolbarOptions() : 1; }
int TMainForm::SettingRelatedOptions() const {
  return Settings ? Settings->RelatedOptionBits() : 10;
}
bool TMainForm::SettingLocalMenu() const { return Settings && Settings->GetLocalMenu(); }
QString TMainForm::SettingStartDir() const {
  return Settings ? platform::DecodeCp1252(Settings->GetStartDir()) : QString();
}
void TMainForm::SetSettingStartDir(const QString& folder) {
  if (Settings) Settings->SetStartDir(platform::EncodeCp1252(folder));
}

// --- per-file-type option sets --------------------------------------------------
namespace {

// Tells the settings a document's extension, and forgets the document when it
// goes. The settings may be gone first while the main window is torn down.
void DescribeDocument(const std::weak_ptr<settings::RegData>& weak, TMDIChild* child) {
  const std::shared_ptr<settings::RegData> regData = weak.lock();
  if (!regData) return;
  const std::string extension =
      child->IsUntitled() ? std::string() : platform::EncodeCp1252(child->Extension);
  const settings::DocumentId id = child;
  if (!child->property("settingsKnown").toBool()) {
    child->setProperty("settingsKnown", true);
    QObject::connect(child, &QObject::destroyed, [weak, id] {
      if (const auto alive = weak.lock()) alive->ForgetDocument(id);
    });
    // Loading a file into a window and saving it under a new name end by
    // clearing the modified flag: the name may have changed with it.
    QObject::connect(child->text1, &QsciScintilla::modificationChanged, child,
                     [weak, child] { DescribeDocument(weak, child); });
  }
  regData->SetDocumentExtension(id, extension);
}

}  // namespace

void TMainForm::DescribeDocument(TMDIChild* child) {
  if (Settings) corvelle::DescribeDocument(Settings, child);
}

void TMainForm::OpenPerFileTypeSettings(const QString& path) {
  if (!Settings) return;
  QString error;
  if (!Settings->FileTypeSets().Load(path, &error)) {
    platform::ShowMessage(MessageCaption,
                          "Cannot read the per-file-type settings file " + path + ":\n" + error +
                              "\nThe option sets of the file types are not in force, and the "
                              "file is left unchanged.",
                          platform::MessageIcon::Warning);
  }
  // The accessors answer for the document they are given: a document is
  // described when it becomes active and again when its modified flag changes.
  const std::weak_ptr<settings::RegData> weak = Settings;
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [weak](QMdiSubWindow* sub) {
    if (auto* child = sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr)
      corvelle::DescribeDocument(weak, child);
  });
}

// After a settings reset during this start the per-file-type file is erased.
void TMainForm::ErasePerFileTypeSettingsAfterReset() {
  if (!Settings || !Settings->WasReset()) return;
  Settings->FileTypeSets().EraseAllAndSave();
  Settings->SetWasReset(false);
}

// --- outside toolbox ------------------------------------------------------------
// There is no automation toolbox on this platform: its menu item stays hidden.
bool TMainForm::ProbeOutsideToolbox() { return false; }

// --- Send To ------------------------------------------------------------------
void TMainForm::BuildSendToSubmenu() {}
void TMainForm::BuildSendToMenu(bool) {}

// --- block tokenizer: its shared word tables start empty ------------------------
void TMainForm::ResetBlockTokenizer() {}

// --- command-line printing ---------------------------------------------------------
// Printing is not part of this program yet: a print run cannot do its work,
// which the caller reports through the exit code.
bool TMainForm::PrintFromCommandLine(TMDIChild*) { return false; }

// --- the compare window of "-ec" ---------------------------------------------------

// --- DNC ----------------------------------------------------------------------------
// The machine table and the transfer come with DNC; the menu shows, its
// commands stay disabled.
void TMainForm::SetupDnc() {
  menus_.value("mnuDNC")->menuAction()->setVisible(true);
  Action("mnuDNCHelp")->setVisible(true);
}
void TMainForm::StopDncTransfer() {}

// --- quick send and the macro dialog ---------------------------------------------
void TMainForm::QuickSend() {}
void TMainForm::mnuCTessaroClick() {}

}  // namespace corvelle
