// The program analyses from the main window: General Analysis and the backplot.
#include "shell/main_form_analysis.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>
#include <new>

#include "analysis/ui/analysis_window.h"
#include "appcore/checkpoint.h"
#include "appcore/window_services.h"
#include "backplot/ui/backplot_window.h"
#include "shell/analysis_host.h"
#include "shell/backplot_wiring.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shell/startup_modes.h"
#include "shell/tool_windows.h"

namespace corvelle {

MainFormAnalysis::MainFormAnalysis(AnalysisHost& host, QObject* parent)
    : QObject(parent), host_(host) {
  setObjectName("MainFormAnalysis");
  const struct {
    const char* name;
    void (MainFormAnalysis::*handler)();
  } commands[] = {
      {"mnuAGeneral", &MainFormAnalysis::mnuAGeneralClick},
      {"mnuABPlot", &MainFormAnalysis::mnuABPlotClick},
      {"mnuGConvert", &MainFormAnalysis::mnuGConvertClick},
  };
  for (const auto& c : commands) {
    QAction* command = host_.Command(c.name);
    connect(command, &QAction::triggered, this, c.handler);
    command->setEnabled(true);
  }
}

// The backplot window asks its wiring on the way out: it goes first.
MainFormAnalysis::~MainFormAnalysis() { delete host_.Tools().Window(ToolWindow::Backplot); }

void MainFormAnalysis::mnuAGeneralClick() {
  TMDIChild* child = host_.ActiveDocument();
  if (!child || child->LineCount() <= 1 || !host_.Settings()) return;
  if (host_.Tools().IsOpen(ToolWindow::Analysis)) return;
  DocumentAnalysisHost::Document document;
  document.document = &child->Document();
  document.context = child->EditingContext();
  document.path = child->IsUntitled() ? QString() : child->Document().Path();
  document.id = child;
  DocumentAnalysisHost host(document, *host_.Settings(), host_.Services(),
                            host_.SharedDialogPlace());
  try {
    analysis::TAnalysis window(host, host_.Window());
    host_.Tools().Register(ToolWindow::Analysis, &window);
    window.exec();
    host_.Tools().Register(ToolWindow::Analysis, nullptr);
  } catch (const std::bad_alloc&) {
    host_.Services().ShowMessage(
        host_.Services().MessageCaption(),
        host_.Services().Text(73, QStringLiteral("Insufficient memory to perform this operation")),
        platform::MessageIcon::Error);
  }
  host_.StoreDialogPosition();
}

// --- Backplot --------------------------------------------------------------------------
void MainFormAnalysis::mnuABPlotClick() {
  SetCheckpoint(10103);
  TMDIChild* child = host_.ActiveDocument();
  if (!child || child->LineCount() <= 1) return;
  OpenBackplot();
}

void MainFormAnalysis::OpenBackplot() {
  if (host_.Tools().IsOpen(ToolWindow::Backplot)) return;
  if (!backplot_) {
    BackplotWiring::Access access;
    access.ActiveChild = [this] { return host_.ActiveDocument(); };
    access.Children = [this] { return host_.Documents(); };
    access.Settings = [this] { return host_.Settings(); };
    access.Services = &host_.Services();
    access.Destroyed = [this] {
      host_.Tools().Register(ToolWindow::Backplot, nullptr);
      // A backplot-only run ends with its window.
      if (host_.Modes().BackplotOnly) QTimer::singleShot(0, this, [this] { host_.ExitProgram(); });
    };
    access.ChooseProgramFile = [this](const QString& title) {
      return host_.ChooseProgramFile(title);
    };
    access.CompareLeftName = [this] { return host_.CompareLeftName(); };
    access.CompareServices = [this] { return host_.CompareServices(); };
    access.OpenReadOnly = [this](const QString& path) { return host_.OpenReadOnly(path); };
    access.Activate = [this](TMDIChild* child) { host_.Activate(child); };
    backplot_ = std::make_unique<BackplotWiring>(std::move(access));
  }
  backplot::TBPlot* window = backplot_->Create(host_.Window());
  host_.Tools().Register(ToolWindow::Backplot, window);
  window->show();
}

void MainFormAnalysis::StartBackplotOnly() {
  QCoreApplication::processEvents();
  OpenBackplot();
}

}  // namespace corvelle
