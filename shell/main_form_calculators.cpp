// Calcs menu: the basic, the programming and the geometry calculator, each a
// stay-on-top tool window of its own, at most one of each.
#include "calculators/ui/general_calculator_window.h"
#include "calculators/ui/geometry_calculator_window.h"
#include "calculators/ui/programming_calculator_window.h"
#include "platform/message_service.h"
#include "platform/registry_store.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/document_settings.h"

namespace corvelle {

namespace {

// The programming calculator's unit choice, a flag in the settings key.
constexpr char kMetricValue[] = "ModeM";

}  // namespace

CalculatorEnvironment TMainForm::CalculatorEnvironmentFor() {
  CalculatorEnvironment environment;
  environment.decimalSeparator = ncdoc::UserDecimalSeparator();
  const WindowServices* services = &Services();
  environment.translatedText = [services](int number) { return services->TranslatedText(number); };
  environment.sharedPlace = [this]() -> std::optional<QPoint> {
    if (DialogPosition.left == kNoDialogPlace) return std::nullopt;
    return QPoint(DialogPosition.left, DialogPosition.top);
  };
  environment.storeSharedPlace = [this](QPoint at) {
    DialogPosition.left = at.x();
    DialogPosition.top = at.y();
    StoreDialogPosition();
  };
  environment.sharedFrame = &DialogPosition.frame;
  environment.loadMetric = [this] {
    if (!Settings()) return false;
    platform::RegistryStore store(Settings()->StoreFile());
    store.Load();
    return store.ReadDword(Settings()->GetRegistryKey(), kMetricValue).value_or(0) != 0;
  };
  environment.storeMetric = [this](bool metric) {
    if (!Settings()) return;
    platform::RegistryStore store(Settings()->StoreFile());
    store.Load();
    store.WriteDword(Settings()->GetRegistryKey(), kMetricValue, metric ? 1 : 0);
    // The window is closing: a failed write is told, not thrown through it.
    QString error;
    if (!store.Save(&error))
      platform::ShowMessage(Services().MessageCaption(), error, platform::MessageIcon::Warning);
  };
  environment.letteringContext = [this] {
    if (TMDIChild* child = ActiveChild()) return DocumentTargetOf(child).Context();
    return NcContext(Settings() ? Settings()->GetCommentStarters(nullptr)
                                : std::string(kDefaultCommentStarters));
  };
  return environment;
}

void TMainForm::mnuCBasicClick() {
  if (tools_.IsOpen(ToolWindow::BasicCalculator)) return;
  auto* window = new TCalcGeneral(CalculatorEnvironmentFor(), this);
  tools_.Register(ToolWindow::BasicCalculator, window);
  window->show();
}

void TMainForm::mnuCProgClick() {
  if (tools_.IsOpen(ToolWindow::ProgrammingCalculator)) return;
  auto* window = new TCalcProg(CalculatorEnvironmentFor(), this);
  tools_.Register(ToolWindow::ProgrammingCalculator, window);
  window->show();
}

void TMainForm::mnuCTrigClick() {
  if (tools_.IsOpen(ToolWindow::GeometryCalculator)) return;
  auto* window = new TCalcGeo(CalculatorEnvironmentFor(), this);
  tools_.Register(ToolWindow::GeometryCalculator, window);
  window->show();
}

}  // namespace corvelle
