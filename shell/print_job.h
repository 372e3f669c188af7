#pragma once
// A print run: the printers the print commands offer, the fonts and page
// geometry on a printer, and the loop that prints a document one page at a
// time (nothing of the run grows with the number of pages).
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "shell/print_page.h"

class QPainter;
class QPrinter;

namespace corvelle {

namespace settings {
class RegData;
}

// The entry that writes a PDF file. Many machines have no printer set up; this
// one is always offered, after the system's printers.
QString PdfPrinterName();
// The system's printers, then the PDF entry.
QStringList PrinterChoices();
bool IsPdfPrinter(const QStringList& choices, int index);
// The system's default printer, else the PDF entry.
int DefaultPrinterIndex(const QStringList& choices);
// A saved printer index, or the default when it names no entry.
int ResolvePrinterIndex(int saved, const QStringList& choices);
// A printer for entry `index`, at its default settings.
std::unique_ptr<QPrinter> MakePrinter(const QStringList& choices, int index);
// The PDF that printing `programPath` writes when no one names one: beside the
// program, its extension replaced by ".pdf".
QString PdfBeside(const QString& programPath);

// A font as the settings keep it; style 1 bold, 2 italic, 3 both.
struct PrintFontChoice {
  QString Name;
  int Size = 10;  // points
  int Style = 0;
};
// The font printing uses: the assigned print font, or the editor font of
// `document` (its option set when one is in force).
PrintFontChoice ChosenPrintFont(const settings::RegData& settings, const void* document,
                                bool assigned);
// The user's decimal separator, as the margin field takes it besides '.'.
QChar MarginSeparator();

struct PrintFonts {
  QFont Normal, Bold;
};
// The fonts of a run, sized for a device of `dpiY` dots per inch. With bold
// characters the normal font is regular whatever the style, so that bold
// marks the coloured words alone.
PrintFonts MakePrintFonts(const PrintFontChoice& font, int dpiY, bool boldCharacters);

// A page on a printer, in its device units.
struct PrintGeometry {
  int SheetWidth = 0, SheetHeight = 0;  // the whole sheet
  int LeftOffset = 0, TopOffset = 0;    // of the printable area on the sheet
  int PrintableHeight = 0;
  int LeftX = 0;  // the margin
  int Pitch = 0;
  int LinesPerPage = 1;
};
PrintGeometry MeasurePrintPage(QPrinter& printer, const QFont& normal, double marginInches);

// " - ", the date and the time in the user's short formats, appended.
QString HeadingWithDate(const QString& heading, const QDateTime& now);

// Draws one page of the document being printed (the main window's renderer).
using PageRenderer = std::function<void(QPainter&, const PrintPageCall&)>;

struct PrintJob {
  PrintLineRange Lines;
  QString Heading;  // the date already appended when chosen
  QString DocumentName;
  double Margin = 0;  // inches
  PrintFontChoice Font;
  int Options = 0;  // the print options word
  QString PdfFile;  // where the PDF entry writes
};

enum class PrintOutcome { Printed, Cancelled, Failed };

// Prints `job` one page at a time. After each page `pageDone(page, pages)`
// runs; false asks to stop, and the run stops before the next page. A PDF is
// written to a private file beside its target and replaces the target only
// when it is complete, so a cancelled or failed run leaves an older PDF as it
// was. On failure `error` says why.
PrintOutcome RunPrintJob(QPrinter& printer, const PrintJob& job, const PageRenderer& render,
                         const std::function<bool(int, int)>& pageDone, QString* error);

}  // namespace corvelle
