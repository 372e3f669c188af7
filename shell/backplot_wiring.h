#pragma once
// The main window's side of the backplot window: the document, the settings
// stores, texts and messages the window asks for, and what happens when it
// goes away.
#include <QList>
#include <QPointer>
#include <functional>
#include <string>

#include "backplot/ui/backplot_host.h"
#include "ncmodel/nc_context.h"
#include "platform/registry_store.h"

class QWidget;

namespace corvelle {

class TMDIChild;
class WindowServices;
namespace settings {
class RegData;
}
namespace backplot {
class TBPlot;
}

class BackplotWiring : public backplot::BackplotHost {
 public:
  struct Access {
    std::function<TMDIChild*()> ActiveChild;
    std::function<QList<TMDIChild*>()> Children;
    std::function<settings::RegData*()> Settings;
    const WindowServices* Services = nullptr;
    // The window is gone (after its stores are written).
    std::function<void()> Destroyed;
  };
  explicit BackplotWiring(Access access) : access_(std::move(access)) {}

  // A new backplot window owned by `owner`, its stores read afresh.
  backplot::TBPlot* Create(QWidget* owner);

  bool ActiveDocument(backplot::BackplotDocument* document) override;
  backplot::SettingsStores Stores() override;
  bool TranslatedText(int number, std::string* text) override;
  std::array<int, 4> PlotPos() override;
  void SetPlotPos(const std::array<int, 4>& pos) override;
  bool MissingDecimalsShown() override { return missingDecimalsShown_; }
  void SetMissingDecimalsShown() override { missingDecimalsShown_ = true; }
  void ShowInformation(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  bool HasCommandLineSwitch(const std::string& name) override;
  void ClearBackplotMark() override;
  bool EditorLines(int* lineCount, int* topLine) override;
  void SetEditorTopLine(int line) override;
  void SetEditorCaret(int line) override;
  void SetBackplotMark(bool on, int line) override;
  std::string EditorLineText(int line) override;
  void BackplotDestroyed() override;

 private:
  Access access_;
  platform::RegistryStore registry_;
  bool sectionUsed_ = false;
  std::string text_;
  NcContext context_;
  // Once per run, across windows.
  bool missingDecimalsShown_ = false;
};

}  // namespace corvelle
