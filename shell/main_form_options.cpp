// Options > Editor Options: the dialog edits the settings of the active
// document's file type (or the global ones) and brings what it stores into
// the open windows, bars and menus at once.
#include <QCoreApplication>

#include "appcore/checkpoint.h"
#include "platform/cp1252_codec.h"
#include "shell/frmSetRelated.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/options/editor_options_dialog.h"

namespace corvelle {

void TMainForm::mnuOEditorClick() {
  SetCheckpoint(10013);
  if (!Settings()) return;
  EditorOptionsHost host;
  host.settings = Settings();
  host.services = &Services();
  host.window = ActiveChild();
  host.viewMode = startup_.ViewMode;
  host.hideOptionResets = startup_.HideOptionResets;
  host.oldWindows = startup_.OldWindows;
  host.languageLoaded = LanguageLoaded;
  host.nullCharChoices = NullCharChoices;
  host.dialogPlace = &DialogPosition;
  host.registryStoreFile = Settings()->StoreFile();
  host.programFolder = QCoreApplication::applicationDirPath();
  host.referenceFile = ReferenceFile;
  host.applyEditorSettingsToAll = [this] { ApplyEditorSettingsToAll(); };
  host.applyToolbarOptions = [this](int options) { ApplyBarOptions(options); };
  host.rebuildSendTo = [this] { RebuildSendTo(); };
  host.showRelatedItems = [this](bool on) {
    Action("mnuFOpenRelated")->setVisible(on);
    Action("mnuFCloseRelated")->setVisible(on);
  };
  host.referenceRestored = [this] { Action("mnuHelpReference")->setVisible(true); };
  // Define Related Files edits the dialog's working values; its OK stores them.
  host.showRelatedFiles = [this](QWidget* parent, RelatedFilesValues& working) {
    RelatedWorkingValues values{platform::DecodeCp1252(working.extensions),
                                platform::DecodeCp1252(working.folder), working.options};
    TSetRelated related(Services(), &values, parent);
    if (related.exec() != QDialog::Accepted) return false;
    working = {platform::EncodeCp1252(values.RelatedExtensions),
               platform::EncodeCp1252(values.RelatedFolder), values.RelatedOptions};
    return true;
  };
  TeditOptions editOptions(std::move(host), this);
  editOptions.exec();
}

}  // namespace corvelle
