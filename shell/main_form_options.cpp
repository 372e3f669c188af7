// Options > Editor Options.
#include "shell/main_form_options.h"

#include <QAction>
#include <QCoreApplication>
#include <string>

#include "appcore/checkpoint.h"
#include "platform/cp1252_codec.h"
#include "shell/command_names.h"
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

// Connects the Editor Options command to mnuOEditorClick and enables it. A click gathers the
// writable settings, the active window, the run modes, the shared dialog place and the program and
// store paths into an EditorOptionsHost. It also adds callbacks through which the dialog's stored
// results reach the open windows, the bars, Send To and the menus. It then runs TeditOptions
// modally. The Related Files callback converts the working values between Windows-1252 bytes and
// QString around a TSetRelated dialog.
MainFormOptions::MainFormOptions(OptionsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormOptions");
  QAction* command = services_.frame.Command(command::mnuOEditor);
  connect(command, &QAction::triggered, this, &MainFormOptions::mnuOEditorClick);
  command->setEnabled(true);
}

void MainFormOptions::mnuOEditorClick() {
  SetCheckpoint(10013);
  settings::RegData* s = services_.run.WritableSettings();
  // Without writable settings the dialog is never opened, because it could not store what it
  // edits.
  if (!s) return;
  EditorOptionsHost host;
  host.settings = s;
  host.services = &services_.frame.Services();
  host.window = services_.documents.Active();
  host.viewMode = services_.run.Modes().ViewMode;
  host.hideOptionResets = services_.run.Modes().HideOptionResets;
  host.oldWindows = services_.run.Modes().OldWindows;
  host.languageLoaded = services_.run.TextsTranslated();
  // kNullCharChoices has static storage, so this pointer stays valid for as long as the dialog
  // runs.
  host.nullCharChoices = kNullCharChoices;
  host.dialogPlace = services_.tools.SharedDialogPlace();
  host.registryStoreFile = s->StoreFile();
  host.programFolder = QCoreApplication::applicationDirPath();
  host.referenceFile = services_.referenceFile();
  host.applyEditorSettingsToAll = services_.applyEditorSettingsToAll;
  host.applyToolbarOptions = services_.applyBarOptions;
  host.rebuildSendTo = services_.rebuildSendTo;
  // Open Related and Close Related are always shown or hidden together.
  host.showRelatedItems = [this](bool on) {
    services_.frame.Command(command::mnuFOpenRelated)->setVisible(on);
    services_.frame.Command(command::mnuFCloseRelated)->setVisible(on);
  };
  host.referenceRestored = [this] {
    services_.frame.Command(command::mnuHelpReference)->setVisible(true);
  };
  // Define Related Files edits the dialog's working values; its OK stores them.
  host.showRelatedFiles = [this](QWidget* parent, RelatedFilesValues& working) {
    // The dialog edits QStrings. `working` is re-encoded only on OK, so Cancel returns false and
    // leaves it unchanged.
    RelatedWorkingValues values{platform::DecodeCp1252(working.extensions),
                                platform::DecodeCp1252(working.folder), working.options};
    TSetRelated related(services_.frame.Services(), &values, parent);
    if (related.exec() != QDialog::Accepted) return false;
    working = {platform::EncodeCp1252(values.RelatedExtensions),
               platform::EncodeCp1252(values.RelatedFolder), values.RelatedOptions};
    return true;
  };
  // The host is moved into a dialog that lives on this call's stack, so the lambdas capturing
  // `this` end with the call.
  TeditOptions editOptions(std::move(host), services_.frame.Window());
  editOptions.exec();
}

}  // namespace corvelle
