#pragma once
// The main window's side of the backplot window: the document, the settings
// stores, texts and messages the window asks for, and what happens when it
// goes away.
#include <QList>
#include <QPointer>
#include <functional>
#include <string>

#include "backplot/ui/backplot_host.h"
#include "editing/compare_ui/compare_ui_services.h"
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
    // Overplot: the compare's file dialog (under the given title), its
    // chooser's left name and services, a file opened read-only in a new
    // document window (and put on the recent files; null when it did not
    // open), and a document brought to the front.
    // The file dialog stands above `owner` (the backplot, which stays on top).
    std::function<QString(QWidget* owner, const QString& title)> ChooseProgramFile;
    std::function<QString()> CompareLeftName;
    std::function<CompareUiServices()> CompareServices;
    std::function<TMDIChild*(const QString& path)> OpenReadOnly;
    std::function<void(TMDIChild*)> Activate;
  };
  explicit BackplotWiring(Access access) : access_(std::move(access)) {}
  ~BackplotWiring() override;
  BackplotWiring(const BackplotWiring&) = delete;
  BackplotWiring& operator=(const BackplotWiring&) = delete;

  // A new backplot window owned by `owner`, its stores read afresh.
  backplot::TBPlot* Create(QWidget* owner);

  bool ActiveDocument(backplot::BackplotDocument* document) override;
  backplot::SettingsStores Stores() override;
  bool TranslatedText(int number, std::string* text) override;
  std::array<int, 4> PlotPos() override;
  void SetPlotPos(const std::array<int, 4>& pos) override;
  bool MissingDecimalsShown() override { return missingDecimalsShown_; }
  void SetMissingDecimalsShown() override { missingDecimalsShown_ = true; }
  void ShowInformation(QWidget* owner, const std::string& text) override;
  void ShowMessage(QWidget* owner, const std::string& text) override;
  void ShowError(QWidget* owner, const std::string& text) override;
  QObject* ActiveDocumentWindow() override;
  bool DocumentOf(QObject* window, int slot, backplot::BackplotDocument* document) override;
  QObject* ChooseOverplotDocument(QWidget* owner, std::string* name) override;
  bool HasCommandLineSwitch(const std::string& name) override;
  void ClearBackplotMark() override;
  void WatchForChanges(QObject* program) override;
  bool ChangedSinceWatched(QObject* program) override;
  bool EditorLines(QObject* program, int* lineCount, int* topLine) override;
  void SetEditorTopLine(QObject* program, int line) override;
  void SetEditorCaret(QObject* program, int line) override;
  void SetBackplotMark(QObject* program, bool on, int line) override;
  std::string EditorLineText(QObject* program, int line) override;
  void BackplotDestroyed() override;

 private:
  Access access_;
  platform::RegistryStore registry_;
  bool sectionUsed_ = false;
  // The documents read for one build (the overplot reads two): their
  // contexts, held while the build reads them.
  bool Fill(TMDIChild* child, int slot, backplot::BackplotDocument* document);
  NcContext context_[2];
  // `program` when it is a document window still open, else null.
  TMDIChild* OpenProgram(QObject* program) const;
  // The program the backplot plots, and whether its text changed since it
  // was read: the editor's first change report after that read says so
  // (and the watch then ends, so that the edits after it cost nothing).
  QPointer<QObject> watched_;
  bool watchedChanged_ = false;
  QMetaObject::Connection watch_;
  // Once per run, across windows.
  bool missingDecimalsShown_ = false;
};

}  // namespace corvelle
