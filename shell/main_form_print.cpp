// Printing from the main window.
#include "shell/main_form_print.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <cstdio>

#include "appcore/checkpoint.h"
#include "appcore/editor_bytes.h"
#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "shell/command_names.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/document_settings.h"
#include "shell/print_job.h"
#include "shell/print_options_dialog.h"
#include "shell/printing_window.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

// Line `line` (from 1) of the editor without its line break, read in place.
PrintLineReader EditorLineReader(const QsciScintilla* editor) {
  return [editor](int line) -> std::string_view {
    auto* ed = const_cast<QsciScintilla*>(editor);
    const long begin = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
    const long end = ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line - 1);
    if (begin < 0 || end <= begin) return {};
    return EditorRangeBytes(editor, begin, end);
  };
}

// A print run that failed: said in a message box and on standard error, so
// that a run started from a script tells its caller too.
void ReportPrintFailure(const WindowServices& services, const QString& text) {
  std::fprintf(stderr, "dravon: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
  services.ShowMessage(services.MessageCaption(), text, platform::MessageIcon::Error);
}

}  // namespace

MainFormPrint::MainFormPrint(PrintServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormPrint");
  QAction* command = services_.frame.Command(command::mnuFPrint);
  connect(command, &QAction::triggered, this, &MainFormPrint::mnuFPrintClick);
  // Print follows the documents (the File menu's refresh): none exists yet.
  command->setEnabled(false);
}

QColor MainFormPrint::PrintWordColour(char wordClass, TMDIChild* child) const {
  return corvelle::PrintWordColour(wordClass, PrintColoursFor(child));
}

PrintColours MainFormPrint::PrintColoursFor(TMDIChild* child) const {
  PrintColours colours;
  const settings::RegData* s = services_.run.Settings();
  if (!s) return colours;
  // Text, comments and the tool-change background print in the program's
  // own colours; the letters in those of the document's option set.
  colours.Text = ncdoc::SettingsColour(s->GetTextColor(nullptr));
  colours.Comment = ncdoc::SettingsColour(s->GetCommentColor(nullptr));
  colours.ToolBackground = ncdoc::SettingsColour(s->GetToolChangeBackground(nullptr));
  for (int n = 0; n < 26; ++n)
    colours.Letters[n] = ncdoc::SettingsColour(s->GetLetterColor(n, child));
  return colours;
}

void MainFormPrint::PrintPages(TMDIChild* child, int page, int first, int last,
                               const QString& heading, int leftX, QPainter& dc, const QFont& normal,
                               const QFont& bold, int mode, int split, int options) {
  SetCheckpoint(10028);
  const settings::RegData* s = services_.run.Settings();
  if (!child || !s) return;
  PrintPageCall call;
  call.Page = page;
  call.First = first;
  call.Last = last;
  call.Heading = heading;
  call.PageText = services_.frame.Services().Text(135, "  -  Page ");
  call.LeftX = leftX;
  call.Normal = normal;
  call.Bold = bold;
  call.Mode = mode;
  call.Split = split;
  call.Options = mode == kPrintWholePage ? s->GetPrintOptions() : options;
  ncdoc::LineClassOptions classes = ncdoc::DocumentLineClassOptions(
      *s, child, child->Document().FileType(), child->Document().IsTextFile());
  // A G-code tool change prints on its background when the program's own
  // colours set one apart; a conversational one when the document's do.
  if (child->Document().FileType() == FileTypeGCode)
    classes.ToolChangeBackground =
        s->GetBackgroundColor(nullptr) != s->GetToolChangeBackground(nullptr);
  DrawPrintPage(dc, call, EditorLineReader(child->Editor()), classes, PrintColoursFor(child));
}

PrintOutcome MainFormPrint::PrintWithProgress(TMDIChild* child, QPrinter& printer,
                                              const PrintJob& job, QString* error) {
  cancelRequested_ = false;
  QPointer<TKillCmdLinePrt> window = new TKillCmdLinePrt(services_.frame.Window());
  if (!child->IsUntitled()) window->SetFileName(QFileInfo(child->Document().Path()).fileName());
  // Printing from the Print Options dialog: the window stands above that
  // modal dialog, or Cancel Print could not be clicked (and the dialog's own
  // buttons wait until the run ends).
  if (QApplication::activeModalWidget()) window->setWindowModality(Qt::ApplicationModal);
  connect(window, &TKillCmdLinePrt::CancelRequested, this, [this] { cancelRequested_ = true; });
  window->show();
  const QPointer<TMDIChild> document(child);
  services_.showProgress(0);
  const PrintOutcome outcome = RunPrintJob(
      printer, job,
      [this, document](QPainter& dc, const PrintPageCall& c) {
        if (!document) return;
        PrintPages(document, c.Page, c.First, c.Last, c.Heading, c.LeftX, dc, c.Normal, c.Bold,
                   c.Mode, c.Split, c.Options);
      },
      [this, document](int page, int pages) {
        services_.showProgress(100.0 * page / pages);
        // The document closing while its pages print ends the run too.
        return !cancelRequested_ && document;
      },
      error);
  services_.showProgress(-1);
  if (window) window->close();
  if (outcome == PrintOutcome::Cancelled && !document && error)
    *error = "The document was closed while it printed.";
  return !document && outcome == PrintOutcome::Cancelled ? PrintOutcome::Failed : outcome;
}

void MainFormPrint::mnuFPrintClick() {
  SetCheckpoint(10027);
  TMDIChild* child = services_.documents.Active();
  // A document still being read prints once it is complete.
  if (!child || child->IsLoading()) return;
  PrintCommands commands;
  commands.RenderPage = [this](TMDIChild* document, QPainter& dc, const PrintPageCall& c) {
    PrintPages(document, c.Page, c.First, c.Last, c.Heading, c.LeftX, dc, c.Normal, c.Bold, c.Mode,
               c.Split, c.Options);
  };
  commands.Print = [this](TMDIChild* document, QPrinter& printer, const PrintJob& job,
                          QString* error) {
    return PrintWithProgress(document, printer, job, error);
  };
  const QPointer<TMDIChild> guard(child);
  TSelPrinter dialog(services_.frame.Window(), services_.documentHost, commands);
  const int result = dialog.exec();
  if (result != QDialog::Rejected && guard) guard->update();
}

bool MainFormPrint::PrintFromCommandLine(TMDIChild* child) {
  settings::RegData* s = services_.run.WritableSettings();
  if (!child || !s) return false;
  const int options = s->GetPrintOptions();
  const QStringList printers = PrinterChoices();
  const int index = ResolvePrinterIndex(s->GetPrinterIndex(), printers);
  std::unique_ptr<QPrinter> printer = MakePrinter(printers, index);
  printer->setPageOrientation((options & kPrintLandscape) ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait);
  PrintJob job;
  job.DocumentName =
      child->IsUntitled() ? QString() : QFileInfo(child->Document().Path()).fileName();
  if (IsPdfPrinter(printers, index)) job.PdfFile = PdfBeside(child->Document().Path());
  job.Heading = child->Document().Path();
  if (options & kPrintDateTime)
    job.Heading = HeadingWithDate(job.Heading, QDateTime::currentDateTime());
  job.Font = ChosenPrintFont(*s, child, s->GetPrintAssignedFont());
  job.Margin =
      ReadPrintMargin(QString::fromLatin1(s->GetLeftMargin()), MarginSeparator()).value_or(0);
  job.Options = options;
  job.Lines = {1, child->LineCount()};

  QString error;
  const PrintOutcome outcome = PrintWithProgress(child, *printer, job, &error);
  if (outcome == PrintOutcome::Printed) return true;
  if (outcome == PrintOutcome::Cancelled) {
    std::fprintf(stderr, "dravon: printing %s was cancelled\n",
                 QFile::encodeName(child->Document().Path()).constData());
    return false;
  }
  ReportPrintFailure(services_.frame.Services(), error);
  return false;
}

}  // namespace corvelle
