#pragma once
// Printing from the main window: File > Print (the Print Options dialog on the
// active document), the page renderer that printing and the preview share,
// the print run with its "Printing..." window, and the print run of "-p".
// The window is reached through PrintHost alone.
#include <QColor>
#include <QObject>

class QAction;
class QFont;
class QPainter;
class QPrinter;
class QString;
class QWidget;

namespace corvelle {

namespace settings {
class RegData;
}
class DocumentHost;
class TMDIChild;
class WindowServices;
struct PrintColours;
struct PrintJob;
enum class PrintOutcome;

class PrintHost {
 public:
  virtual ~PrintHost() = default;
  // The owner of the print dialogs.
  virtual QWidget* Window() = 0;
  // What the Print Options dialog asks of the program, as a document does.
  virtual DocumentHost* DocumentWindowHost() = 0;
  virtual const WindowServices& Services() const = 0;
  // nullptr while the program has none.
  virtual settings::RegData* Settings() const = 0;
  virtual QAction* Command(const char* name) const = 0;
  virtual TMDIChild* ActiveDocument() const = 0;
  // < 0 hides the progress bar, 0 shows it at 0, above 0 moves it.
  virtual void ShowProgress(double value) = 0;
};

class MainFormPrint : public QObject {
  Q_OBJECT
 public:
  // Connects File > Print; the item follows the documents (none yet).
  MainFormPrint(PrintHost& host, QObject* parent);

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

  PrintHost& host_;
  // Cancel Print was clicked during the print run under way.
  bool cancelRequested_ = false;
};

}  // namespace corvelle
