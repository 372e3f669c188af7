// Analysis > General...: the "General Analysis" window over the active document.
#include <new>

#include "analysis/ui/analysis_window.h"
#include "appcore/checkpoint.h"
#include "shell/analysis_host.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {

void TMainForm::mnuAGeneralClick() {
  TMDIChild* child = ActiveChild();
  if (!child || child->LineCount() <= 1 || !Settings()) return;
  if (tools_.IsOpen(ToolWindow::Analysis)) return;
  DocumentAnalysisHost::Document document;
  document.document = &child->Document();
  document.context = child->EditingContext();
  document.path = child->IsUntitled() ? QString() : child->Document().Path();
  document.id = child;
  DocumentAnalysisHost host(document, *Settings(), Services(), &DialogPosition);
  try {
    analysis::TAnalysis window(host, this);
    tools_.Register(ToolWindow::Analysis, &window);
    window.exec();
    tools_.Register(ToolWindow::Analysis, nullptr);
  } catch (const std::bad_alloc&) {
    Services().ShowMessage(
        Services().MessageCaption(),
        Services().Text(73, QStringLiteral("Insufficient memory to perform this operation")),
        platform::MessageIcon::Error);
  }
  StoreDialogPosition();
}

}  // namespace corvelle
