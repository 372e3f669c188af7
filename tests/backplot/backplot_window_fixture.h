#pragma once
// A stand-in for the main window around the backplot window: a registry and
// an ini file in memory, one document, and a record of what the window asked.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backplot/ui/backplot_host.h"
#include "backplot/ui/backplot_window.h"
#include "backplot/ui/flat_spinner.h"
#include "ncmodel/nc_context.h"
#include "platform/ini_file.h"
#include "platform/registry_store.h"
#include "tests/support/named_child.h"

namespace corvelle::backplot::testing {

inline constexpr char kSettingsKey[] = "\\Software\\Corvelle9";

class FakeHost : public BackplotHost {
 public:
  platform::RegistryStore Registry;
  platform::IniFile Ini;
  bool UseSection = false;
  bool HasDocument = true;
  std::string Text = "G1 X1. Y1. F100.\nG1 X2. Y0.\n";
  std::string FilePath = "/work/parts/bracket.nc";
  NcContext Context;
  std::array<int, 4> Pos{kPlotPosNone, 0, 0, 0};
  bool DecimalsShown = false;
  std::vector<std::string> Informations, Messages;
  std::set<std::string> Switches;
  std::map<int, std::string> Texts;
  int MarkClears = 0;
  int Destroyed = 0;

  int DocumentRequests = 0;

  bool ActiveDocument(BackplotDocument* d) override {
    ++DocumentRequests;
    if (!HasDocument) return false;
    d->Document.Text = Text;
    d->Document.Context = &Context;
    d->FilePath = FilePath;
    d->Extension = "nc";
    return true;
  }
  SettingsStores Stores() override {
    SettingsStores s;
    s.Registry = &Registry;
    s.RegistryKey = kSettingsKey;
    if (UseSection) s.FileTypeSection = &Ini.EnsureSection("NC");
    return s;
  }
  bool TranslatedText(int n, std::string* t) override {
    const auto it = Texts.find(n);
    if (it == Texts.end()) return false;
    *t = it->second;
    return true;
  }
  std::array<int, 4> PlotPos() override { return Pos; }
  void SetPlotPos(const std::array<int, 4>& p) override { Pos = p; }
  bool MissingDecimalsShown() override { return DecimalsShown; }
  void SetMissingDecimalsShown() override { DecimalsShown = true; }
  void ShowInformation(QWidget*, const std::string& t) override { Informations.push_back(t); }
  void ShowMessage(QWidget*, const std::string& t) override { Messages.push_back(t); }
  bool HasCommandLineSwitch(const std::string& s) override { return Switches.count(s) != 0; }
  void ClearBackplotMark() override { ++MarkClears; }
  void BackplotDestroyed() override { ++Destroyed; }

  std::string BackplotKey() const { return std::string(kSettingsKey) + "\\Backplot"; }
};

// A child of the window found by its name, as a user finds it on screen.
template <class T>
T* Child(const QObject* window, const char* name) {
  return corvelle::testing::NamedChild<T>(window, QLatin1String(name));
}

// Bar `bar` (BackplotBar) of the window.
inline QToolBar* Bar(const TBPlot* window, int bar) {
  const QString name = QStringLiteral("dxBarManagerBPlotBar%1").arg(bar + 1);
  return window->findChild<QToolBar*>(name);
}

// Status panel `panel`: 0-5 the lights, 6-8 feed, speed, tool, 9 the close panel.
inline QLabel* StatusPanel(const TBPlot* window, int panel) {
  static constexpr const char* kNames[10] = {
      "panLightsSub",    "panLightsCycle", "panLightsInc", "panLightsRComp", "panLightsOpskip",
      "panLightsOpstop", "panFeed",        "panSpeed",     "panTool",        "panClose"};
  return Child<QLabel>(window, kNames[panel]);
}

// Puts `points` on the window as the builder leaves a path of `stepCount`
// steps, with its step index.
inline void SetWindowPath(TBPlot* window, const std::vector<PointValues>& points, int stepCount) {
  BackplotPath model = window->PathModel();
  PathPoints path;
  for (const PointValues& p : points) path.push_back(p);
  model.AdoptPath(std::move(path), stepCount);
  window->SetPath(std::move(model));
}

// The window's path model, view state or settings changed by `change`,
// which adjusts a copy the window then takes over.
template <class Change>
void ChangePath(TBPlot* window, Change change) {
  BackplotPath model = window->PathModel();
  change(model);
  window->SetPath(std::move(model));
}
template <class Change>
void ChangeView(TBPlot* window, Change change) {
  PlotViewState view = window->View();
  change(view);
  window->SetViewState(view);
}
template <class Change>
void ChangeSettings(TBPlot* window, Change change) {
  BackplotSettings settings = window->CurrentSettings();
  change(settings);
  window->SetSettings(settings);
}

// The highest step of `points`.
inline int LastStep(const std::vector<PointValues>& points) {
  int steps = 0;
  for (const PointValues& p : points) steps = std::max(steps, p.Step);
  return steps;
}

}  // namespace corvelle::backplot::testing
