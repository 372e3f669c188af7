#pragma once
// Printing from the main window: File > Print (the Print Options dialog on the
// active document), the page renderer that printing and the preview share,
// the print run with its "Printing..." window, and the print run of "-p".
// The window is reached through the services it is given.
#include <QColor>
#include <QObject>
#include <functional>

#include "shell/main_form_services.h"

class QFont;
class QPainter;
class QPrinter;
class QString;

namespace corvelle {

class DocumentHost;
class TMDIChild;
struct PrintColours;
struct PrintJob;
enum class PrintOutcome;

// What printing uses: the window (the owner of the print dialogs), the
// settings, the active document.
struct PrintServices {
  const MainFrame& frame;
  const RunSettings& run;
  const DocumentList& documents;
  // < 0 hides the progress bar, 0 shows it at 0, above 0 moves it.
  std::function<void(double value)> showProgress;
  // What the Print Options dialog asks of the program, as a document does.
  DocumentHost* documentHost = nullptr;
};

class MainFormPrint : public QObject {
  Q_OBJECT
 public:
  // Connects File > Print; the item follows the documents (none yet).
  MainFormPrint(PrintServices services, QObject* parent);

  // File > Print: the Print Options dialog on the active document.
  void mnuFPrintClick();
  // Draws page `page` of `child` (lines first..last, from 1) on `dc`; mode
  // and split as PrintPageMode; mode 0 prints with the saved options word,
  // the others with `options`.
  void PrintPages(TMDIChild* child, int page, int first, int last, const QString& heading,
                  int leftX, QPainter& dc, const QFont& normal, const QFont& bold, int mode,
                  int split, int options);
  QColor PrintWordColour(char wordClass, TMDIChild* child) const;
  // -p: prints `child` with the saved options; false when nothing could be
  // printed (said on standard error too).
  bool PrintFromCommandLine(TMDIChild* child);

 private:
  // Prints a job page by page with the "Printing..." window (Cancel Print)
  // and the progress bar.
  PrintOutcome PrintWithProgress(TMDIChild* child, QPrinter& printer, const PrintJob& job,
                                 QString* error);
  PrintColours PrintColoursFor(TMDIChild* child) const;

  PrintServices services_;
  // Cancel Print was clicked during the print run under way.
  bool cancelRequested_ = false;
};

}  // namespace corvelle
