// Options > Editor Options.
#include "shell/main_form_options.h"

#include <QAction>
#include <QCoreApplication>
#include <string>

#include "appcore/checkpoint.h"
#include "platform/cp1252_codec.h"
#include "shell/frmSetRelated.h"
#include "shell/mdi_child.h"
#include "shell/options/editor_options_dialog.h"
#include "shell/settings/reg_data.h"
#include "shell/startup_modes.h"

namespace corvelle {
namespace {

// The characters offered as the NUL stand-in (8-bit Windows-1252).
constexpr char kNullCharChoices[] = "~`^\xA4\xAC";

}  // namespace

MainFormOptions::MainFormOptions(OptionsHost& host, QObject* parent)
    : QObject(parent), host_(host) {
  setObjectName("MainFormOptions");
  QAction* command = host_.Command("mnuOEditor");
  connect(command, &QAction::triggered, this, &MainFormOptions::mnuOEditorClick);
  command->setEnabled(true);
}

void MainFormOptions::mnuOEditorClick() {
  SetCheckpoint(10013);
  settings::RegData* s = host_.Settings();
  if (!s) return;
  EditorOptionsHost host;
  host.settings = s;
  host.services = &host_.Services();
  host.window = host_.ActiveDocument();
  host.viewMode = host_.Modes().ViewMode;
  host.hideOptionResets = host_.Modes().HideOptionResets;
  host.oldWindows = host_.Modes().OldWindows;
  host.languageLoaded = host_.TextsTranslated();
  host.nullCharChoices = kNullCharChoices;
  host.dialogPlace = host_.SharedDialogPlace();
  host.registryStoreFile = s->StoreFile();
  host.programFolder = QCoreApplication::applicationDirPath();
  host.referenceFile = host_.ReferenceFile();
  host.applyEditorSettingsToAll = [this] { host_.ApplyEditorSettingsToAll(); };
  host.applyToolbarOptions = [this](int options) { host_.ApplyBarOptions(options); };
  host.rebuildSendTo = [this] { host_.RebuildSendTo(); };
  host.showRelatedItems = [this](bool on) {
    host_.Command("mnuFOpenRelated")->setVisible(on);
    host_.Command("mnuFCloseRelated")->setVisible(on);
  };
  host.referenceRestored = [this] { host_.Command("mnuHelpReference")->setVisible(true); };
  // Define Related Files edits the dialog's working values; its OK stores them.
  host.showRelatedFiles = [this](QWidget* parent, RelatedFilesValues& working) {
    RelatedWorkingValues values{platform::DecodeCp1252(working.extensions),
                                platform::DecodeCp1252(working.folder), working.options};
    TSetRelated related(host_.Services(), &values, parent);
    if (related.exec() != QDialog::Accepted) return false;
    working = {platform::EncodeCp1252(values.RelatedExtensions),
               platform::EncodeCp1252(values.RelatedFolder), values.RelatedOptions};
    return true;
  };
  TeditOptions editOptions(std::move(host), host_.Window());
  editOptions.exec();
}

}  // namespace corvelle
