// The program analyses from the main window: General Analysis and the backplot.
#include "shell/main_form_analysis.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <new>

#include "analysis/ui/analysis_window.h"
#include "appcore/checkpoint.h"
#include "appcore/window_services.h"
#include "backplot/ui/backplot_window.h"
#include "platform/busy_cursor.h"
#include "platform/freed_block_reuse.h"
#include "shell/analysis_host.h"
#include "shell/backplot_wiring.h"
#include "shell/command_names.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shell/startup_modes.h"
#include "shell/tool_windows.h"

namespace corvelle {

void ShowInsufficientMemory(const WindowServices& services) { services.ShowOutOfMemory(); }

MainFormAnalysis::MainFormAnalysis(AnalysisServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormAnalysis");
  const struct {
    const char* name;
    void (MainFormAnalysis::*handler)();
  } commands[] = {
      {command::mnuAGeneral, &MainFormAnalysis::mnuAGeneralClick},
      {command::mnuABPlot, &MainFormAnalysis::mnuABPlotClick},
      {command::mnuGConvert, &MainFormAnalysis::mnuGConvertClick},
  };
  for (const auto& c : commands) {
    QAction* command = services_.frame.Command(c.name);
    connect(command, &QAction::triggered, this, c.handler);
    command->setEnabled(true);
  }
}

// The backplot window asks its wiring on the way out: it goes first.
MainFormAnalysis::~MainFormAnalysis() {
  delete services_.tools.Tools().Window(ToolWindow::Backplot);
}

void MainFormAnalysis::mnuAGeneralClick() {
  TMDIChild* child = services_.documents.Active();
  if (!child || child->LineCount() <= 1 || !services_.run.Settings()) return;
  if (services_.tools.Tools().IsOpen(ToolWindow::Analysis)) return;
  DocumentAnalysisHost::Document document;
  document.document = &child->Document();
  document.context = child->EditingContext();
  document.path = child->IsUntitled() ? QString() : child->Document().Path();
  document.id = child;
  DocumentAnalysisHost host(document, *services_.run.WritableSettings(), services_.frame.Services(),
                            services_.tools.SharedDialogPlace());
  try {
    analysis::TAnalysis window(host, services_.frame.Window());
    services_.tools.Tools().Register(ToolWindow::Analysis, &window);
    window.exec();
    services_.tools.Tools().Register(ToolWindow::Analysis, nullptr);
  } catch (const std::bad_alloc&) {
    ShowInsufficientMemory(services_.frame.Services());
  }
  // What the window read and estimated on a big program goes back to the
  // system, not only to the heap.
  platform::GiveFreedBlocksBack();
  services_.tools.StoreDialogPosition();
}

// --- Backplot --------------------------------------------------------------------------
void MainFormAnalysis::mnuABPlotClick() {
  SetCheckpoint(10103);
  TMDIChild* child = services_.documents.Active();
  if (!child || child->LineCount() <= 1) return;
  OpenBackplot();
}

void MainFormAnalysis::OpenBackplot() {
  if (services_.tools.Tools().IsOpen(ToolWindow::Backplot) || openingBackplot_) return;
  // The menu is gone from the screen, with what stood under it drawn again,
  // and the wait cursor is on it before the window is made: on one core
  // the window's first work would hold them back. The display's answer runs
  // the events: a second command meanwhile opens nothing.
  const platform::BusyCursor busy;
  openingBackplot_ = true;
  QGuiApplication::sync();
  openingBackplot_ = false;
  if (!backplot_) {
    BackplotWiring::Access access;
    access.ActiveChild = [this] { return services_.documents.Active(); };
    access.Children = [this] { return services_.documents.All(); };
    access.Settings = [this] { return services_.run.WritableSettings(); };
    access.Services = &services_.frame.Services();
    access.Destroyed = [this] {
      services_.tools.Tools().Register(ToolWindow::Backplot, nullptr);
      // A backplot-only run ends with its window.
      if (services_.run.Modes().BackplotOnly)
        QTimer::singleShot(0, this, [this] { services_.frame.Close(); });
    };
    access.ChooseProgramFile = services_.chooseProgramFile;
    access.CompareLeftName = services_.compareLeftName;
    access.CompareServices = services_.compareServices;
    access.OpenReadOnly = services_.openReadOnly;
    access.Activate = services_.activate;
    backplot_ = std::make_unique<BackplotWiring>(std::move(access));
  }
  backplot::TBPlot* window = backplot_->Create(services_.frame.Window());
  services_.tools.Tools().Register(ToolWindow::Backplot, window);
  window->show();
}

void MainFormAnalysis::StartBackplotOnly() {
  QCoreApplication::processEvents();
  OpenBackplot();
}

}  // namespace corvelle
