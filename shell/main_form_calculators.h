#pragma once
// The Calcs menu's calculators (basic, programming and geometry, each a
// stay-on-top tool window, at most one of each) and the Adjust dialog's side
// of the main window: the page its three bar buttons ask it to open on, and
// the values it keeps for the run. The window is reached through the
// services it is given.
#include <QObject>
#include <functional>

#include "calculators/adjust_values.h"
#include "shell/main_form_services.h"

namespace corvelle {

struct CalculatorEnvironment;

// What the calculators use: the window, the settings, the tool windows and
// their place, the active document (whose comment set the lettering follows).
struct CalculatorsServices {
  const MainFrame& frame;
  const RunSettings& run;
  const ToolPlaces& tools;
  const DocumentList& documents;
  // Action > Adjust on the active document.
  std::function<void()> runTransform;
};

class MainFormCalculators : public QObject {
  Q_OBJECT
 public:
  // Connects the calculators' and the Adjust buttons' commands.
  MainFormCalculators(CalculatorsServices services, QObject* parent);

  void mnuCBasicClick();
  void mnuCTrigClick();
  void mnuCProgClick();

  // The Action bar's buttons open Adjust on its Translate, Rotate XY and
  // Feeds & Speeds page.
  void buttonGlobalTranslateClick();
  void buttonGlobalRotateClick();
  void ButtonFandSClick();
  // The page the Adjust dialog opens on next: 0 keep, 1 Transform, 2 Rotate
  // XY, 3 Feeds & Speeds; the dialog takes it once.
  int NextAdjustPage() const { return adjustStartPage_; }
  int TakeAdjustStartPage();
  // The Adjust dialog's values for this run.
  AdjustSession* KeptAdjustValues() { return &adjustKept_; }

 private:
  CalculatorEnvironment EnvironmentFor();
  void OpenAdjust(int page);

  CalculatorsServices services_;
  int adjustStartPage_ = 0;
  AdjustSession adjustKept_;
};

}  // namespace corvelle
