#pragma once
// Help from the main window: Help (F1), the DNC help, the CNC Reference
// window and its file in the user's folder, About, the notice of a new
// release, and the help handler every window's F1 reaches. The window is
// reached through the services it is given.
#include <QObject>
#include <QString>

#include "shell/main_form_services.h"

namespace corvelle {

namespace platform {
class RegistryStore;
}

// What help uses: the window (the owner of the help windows and boxes), the
// settings and the tool windows.
struct HelpServices {
  const MainFrame& frame;
  const RunSettings& run;
  const ToolPlaces& tools;
};

class MainFormHelp : public QObject {
  Q_OBJECT
 public:
  // Connects the Help commands and becomes the program's help handler.
  MainFormHelp(HelpServices services, QObject* parent);
  ~MainFormHelp() override;

  // The first show: the main help (view mode has its own) and the CNC
  // reference file, which the item shows only when it is there.
  void Setup(bool viewMode);
  // The main help (a folder of pages beside the program).
  const QString& HelpFileName() const { return helpFile_; }
  // The CNC reference file in the user's data folder; empty when none.
  const QString& ReferenceFile() const { return referenceFile_; }

  // Help > Help (F1): context 10 of the main help.
  void mnuHHelpClick();
  // Help > DNC Help: the DNC help's overview of sending and receiving.
  void mnuDNCHelpClick();
  void mnuHelpReferenceClick();
  void mnuHAboutClick();
  // The program's help handler: every window's help request arrives here
  // with its context. *callHelp is cleared when the request was served.
  bool AppHelp(int command, int context, bool* callHelp);
  // Shows the help folder `folder` at its contents in the program's help
  // window; false when it is not there.
  bool ShowHelpFolder(const QString& folder);

  // The release this program is (the new-features notice compares it).
  int CurrentRelease() const { return releaseNumber_; }
  void SetCurrentRelease(int releaseNumber) { releaseNumber_ = releaseNumber; }
  // Shown at every start after an update until it is acknowledged, and again
  // after the next release number.
  void ShowNewFeaturesNotice();

 private:
  void SetupReferenceFile();
  bool ShowHelpPage(const QString& helpFile, int context);
  void SaveNoticeState(const platform::RegistryStore& store);

  HelpServices services_;
  QString helpFile_;
  QString referenceFile_;
  int releaseNumber_ = 0;
};

}  // namespace corvelle
