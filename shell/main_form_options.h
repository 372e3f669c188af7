#pragma once
// Options > Editor Options: the dialog edits the settings of the active
// document's file type (or the global ones) and brings what it stores into
// the open windows, bars and menus at once. The window is reached through the
// services it is given.
#include <QObject>
#include <QString>
#include <functional>

#include "shell/main_form_services.h"

namespace corvelle {

// What Editor Options uses: the window (the owner of the dialog), the
// settings, modes and texts, the dialogs' place, the active document.
struct OptionsServices {
  const MainFrame& frame;
  const RunSettings& run;
  const ToolPlaces& tools;
  const DocumentList& documents;
  // The user's CNC reference file (the dialog can restore it).
  std::function<QString()> referenceFile;
  // What the dialog's OK brings into the program.
  std::function<void()> applyEditorSettingsToAll;
  std::function<void(int toolbarOptions)> applyBarOptions;
  std::function<void()> rebuildSendTo;
};

class MainFormOptions : public QObject {
  Q_OBJECT
 public:
  // Connects Options > Editor Options.
  MainFormOptions(OptionsServices services, QObject* parent);

  void mnuOEditorClick();

 private:
  OptionsServices services_;
};

}  // namespace corvelle
