// Calcs menu: the basic, the programming and the geometry calculator; and the
// Adjust dialog's start page and kept values.
#include "shell/main_form_calculators.h"

#include <QAction>

#include "appcore/window_services.h"
#include "calculators/ui/general_calculator_window.h"
#include "calculators/ui/geometry_calculator_window.h"
#include "calculators/ui/programming_calculator_window.h"
#include "platform/message_service.h"
#include "platform/registry_store.h"
#include "shell/command_names.h"
#include "shell/document_target.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/document_settings.h"
#include "shell/settings/reg_data.h"
#include "shell/tool_windows.h"

namespace corvelle {

namespace {

// The programming calculator's unit choice, a flag in the settings key.
constexpr char kMetricValue[] = "ModeM";

}  // namespace

// Each of the six commands is looked up by name on the frame, connected to its handler and
// enabled; the three calculator items and the three Adjust buttons are wired the same way.
MainFormCalculators::MainFormCalculators(CalculatorsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormCalculators");
  // A table of command name and member-function pointer, so adding a command is one row; the loop
  // below does the connecting.
  const struct {
    const char* name;
    void (MainFormCalculators::*handler)();
  } commands[] = {
      {command::mnuCBasic, &MainFormCalculators::mnuCBasicClick},
      {command::mnuCTrig, &MainFormCalculators::mnuCTrigClick},
      {command::mnuCProg, &MainFormCalculators::mnuCProgClick},
      {command::buttonGlobalTranslate, &MainFormCalculators::buttonGlobalTranslateClick},
      {command::buttonGlobalRotate, &MainFormCalculators::buttonGlobalRotateClick},
      {command::ButtonFandS, &MainFormCalculators::ButtonFandSClick},
  };
  for (const auto& c : commands) {
    QAction* command = services_.frame.Command(c.name);
    connect(command, &QAction::triggered, this, c.handler);
    command->setEnabled(true);
  }
}

// Builds a fresh environment for each calculator window. Its callbacks capture this, the shared
// dialog place and the window services by pointer, so those must stay alive as long as any
// calculator window can call them.
CalculatorEnvironment MainFormCalculators::EnvironmentFor() {
  CalculatorEnvironment environment;
  // The decimal separator is read once, when the window is created, and is not followed
  // afterwards.
  environment.decimalSeparator = ncdoc::UserDecimalSeparator();
  const WindowServices* services = &services_.frame.Services();
  environment.translatedText = [services](int number) { return services->TranslatedText(number); };
  DialogPlace* place = services_.tools.SharedDialogPlace();
  // While the shared place's left edge holds kNoDialogPlace, no place has been stored and the
  // calculator gets nullopt.
  environment.sharedPlace = [place]() -> std::optional<QPoint> {
    if (place->left == kNoDialogPlace) return std::nullopt;
    return QPoint(place->left, place->top);
  };
  // Both coordinates are written into the shared place before StoreDialogPosition is asked to keep
  // it.
  environment.storeSharedPlace = [this, place](QPoint at) {
    place->left = at.x();
    place->top = at.y();
    services_.tools.StoreDialogPosition();
  };
  environment.sharedFrame = &place->frame;
  // Without settings the unit choice reads as false; otherwise the store file is loaded on each
  // call, and a missing value counts as 0, which is false.
  environment.loadMetric = [this] {
    const settings::RegData* s = services_.run.Settings();
    if (!s) return false;
    platform::RegistryStore store(s->StoreFile());
    store.Load();
    return store.ReadDword(s->GetRegistryKey(), kMetricValue).value_or(0) != 0;
  };
  // Without settings nothing is written; otherwise the store file is loaded, the flag is written
  // as 1 or 0, and the file is saved.
  environment.storeMetric = [this](bool metric) {
    const settings::RegData* s = services_.run.Settings();
    if (!s) return;
    platform::RegistryStore store(s->StoreFile());
    store.Load();
    store.WriteDword(s->GetRegistryKey(), kMetricValue, metric ? 1 : 0);
    // The window is closing: a failed write is told, not thrown through it.
    QString error;
    if (!store.Save(&error))
      platform::ShowMessage(services_.frame.Services().MessageCaption(), error,
                            platform::MessageIcon::Warning);
  };
  // The active document gives the lettering context. With no document, the settings' comment
  // starters are used, or kDefaultCommentStarters when there are no settings.
  environment.letteringContext = [this] {
    if (TMDIChild* child = services_.documents.Active())
      return DocumentTargetOf(child, services_.run.Settings()).Context();
    return NcContext(services_.run.Settings()
                         ? services_.run.Settings()->GetCommentStarters(nullptr)
                         : std::string(kDefaultCommentStarters));
  };
  return environment;
}

// At most one basic calculator: if one is registered as open, the click does nothing. A new window
// is parented to the main window and registered so that IsOpen sees it next time.
void MainFormCalculators::mnuCBasicClick() {
  if (services_.tools.Tools().IsOpen(ToolWindow::BasicCalculator)) return;
  auto* window = new TCalcGeneral(EnvironmentFor(), services_.frame.Window());
  services_.tools.Tools().Register(ToolWindow::BasicCalculator, window);
  window->show();
}

void MainFormCalculators::mnuCProgClick() {
  if (services_.tools.Tools().IsOpen(ToolWindow::ProgrammingCalculator)) return;
  auto* window = new TCalcProg(EnvironmentFor(), services_.frame.Window());
  services_.tools.Tools().Register(ToolWindow::ProgrammingCalculator, window);
  window->show();
}

void MainFormCalculators::mnuCTrigClick() {
  if (services_.tools.Tools().IsOpen(ToolWindow::GeometryCalculator)) return;
  auto* window = new TCalcGeo(EnvironmentFor(), services_.frame.Window());
  services_.tools.Tools().Register(ToolWindow::GeometryCalculator, window);
  window->show();
}

// --- Adjust ---------------------------------------------------------------------------
void MainFormCalculators::OpenAdjust(int page) {
  // The page is stored before the transform runs, so the dialog can read it through
  // TakeAdjustStartPage; for example, the Rotate button stores 2.
  adjustStartPage_ = page;
  services_.runTransform();
}

void MainFormCalculators::buttonGlobalTranslateClick() { OpenAdjust(1); }
void MainFormCalculators::buttonGlobalRotateClick() { OpenAdjust(2); }
void MainFormCalculators::ButtonFandSClick() { OpenAdjust(3); }

// Resets the page to 0 as it hands it over, so an Adjust opened later from the menu keeps its own
// page instead of reusing a button's.
int MainFormCalculators::TakeAdjustStartPage() {
  const int page = adjustStartPage_;
  adjustStartPage_ = 0;
  return page;
}

}  // namespace corvelle
