/*
 * Builds what a print run needs and then runs it. The printer list is the system's printers
 * followed by one PDF entry, and the index helpers depend on that entry being last. MakePrinter
 * turns a list index into a QPrinter. MakePrintFonts and MeasurePrintPage derive the fonts and the
 * line layout from that printer's resolution. RunPrintJob opens a painter on the printer, counts
 * the pages from the layout, hands each page's line range to the caller's renderer and reports
 * progress through pageDone. PDF output goes to a hidden temporary file beside the target, which
 * is renamed over the target only after it is found complete on disk.
 */
#include "shell/print_job.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cstdio>

#include "appcore/checkpoint.h"
#include "platform/cp1252_codec.h"
#include "shell/ncdoc/document_settings.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

QString PdfPrinterName() { return QStringLiteral("Print to PDF"); }

// The PDF entry is appended after the system names, so it is always the last element; IsPdfPrinter
// tests that position, not the name.
QStringList PrinterChoices() {
  QStringList names = QPrinterInfo::availablePrinterNames();
  names << PdfPrinterName();
  return names;
}

// Identified by position only. For an empty list, size() - 1 is -1 and the index >= 0 test fails,
// so the result is false.
bool IsPdfPrinter(const QStringList& choices, int index) {
  return index == choices.size() - 1 && index >= 0;
}

// Falls back to the last index (the PDF entry) when there is no system default, when its name is
// not listed, or when it sits at the PDF position. Example: with {"A", "B", "Print to PDF"},
// default "B" gives 1 and an empty default gives 2.
int DefaultPrinterIndex(const QStringList& choices) {
  const QString system = QPrinterInfo::defaultPrinterName();
  const int index = system.isEmpty() ? -1 : choices.indexOf(system);
  return index >= 0 && !IsPdfPrinter(choices, index) ? index : int(choices.size()) - 1;
}

// A stored index can outlive the list it was taken from; a negative or too-large value (saved 5
// with 3 choices) gives the default instead.
int ResolvePrinterIndex(int saved, const QStringList& choices) {
  return saved >= 0 && saved < choices.size() ? saved : DefaultPrinterIndex(choices);
}

std::unique_ptr<QPrinter> MakePrinter(const QStringList& choices, int index) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // An index outside the list is treated like the PDF entry, so a printer is always returned and
  // choices is never read out of range.
  if (IsPdfPrinter(choices, index) || index < 0 || index >= choices.size()) {
    printer->setOutputFormat(QPrinter::PdfFormat);
  } else {
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setPrinterName(choices[index]);
  }
  return printer;
}

// Strips only the last extension, and only when the dot is not the first character.
// "/src/main.cob" gives "/src/main.pdf", "a.b.c" gives "a.b.pdf", and ".profile" becomes
// ".profile.pdf".
QString PdfBeside(const QString& programPath) {
  const QFileInfo info(programPath);
  QString base = info.fileName();
  const int dot = base.lastIndexOf('.');
  if (dot > 0) base.truncate(dot);
  return info.absolutePath() + "/" + base + ".pdf";
}

// The settings keep font names as CP1252 bytes, hence the decode. The assigned print font is read
// without a document; the editor font is looked up for `document`.
PrintFontChoice ChosenPrintFont(const settings::RegData& s, const void* document, bool assigned) {
  if (assigned)
    return {platform::DecodeCp1252(s.GetPrintFontName()), s.GetPrintFontSize(),
            s.GetPrintFontStyle()};
  return {platform::DecodeCp1252(s.GetFontName(document)), s.GetFontSize(document),
          s.GetFontStyle(document)};
}

QChar MarginSeparator() { return QChar(ncdoc::UserDecimalSeparator()); }

PrintFonts MakePrintFonts(const PrintFontChoice& choice, int dpiY, bool boldCharacters) {
  QFont font(choice.Name);
  const int size = choice.Size > 0 ? choice.Size : 10;
  // Converts points to device pixels, rounding: (size * dpiY + 36) / 72. For example, 10 pt at 600
  // dpi gives 6036 / 72 = 83. A stored size of 0 or less counts as 10 pt, and the result is never
  // below 1 pixel.
  font.setPixelSize(std::max(1, (size * dpiY + 36) / 72));
  font.setItalic(choice.Style == 2 || choice.Style == 3);
  font.setStyleHint(QFont::TypeWriter);
  PrintFonts fonts;
  fonts.Normal = font;
  fonts.Normal.setBold(!boldCharacters && (choice.Style == 1 || choice.Style == 3));
  fonts.Bold = font;
  fonts.Bold.setBold(true);
  return fonts;
}

PrintGeometry MeasurePrintPage(QPrinter& printer, const QFont& normal, double marginInches) {
  const int resolution = printer.resolution();
  const QPageLayout layout = printer.pageLayout();
  const QRect sheet = layout.fullRectPixels(resolution);
  const QRect printable = layout.paintRectPixels(resolution);
  PrintGeometry g;
  g.SheetWidth = sheet.width();
  g.SheetHeight = sheet.height();
  g.LeftOffset = printable.left();
  g.TopOffset = printable.top();
  // The printable area's own height: lines below it would be lost.
  g.PrintableHeight = printable.height();
  // Inches to device units, truncated: a margin of 0.2 at 600 dpi gives 120.
  g.LeftX = static_cast<int>(marginInches * printer.logicalDpiX());
  // The pitch comes from the normal font's height measured on the printer itself, so the lines per
  // page follow the device rather than the screen.
  g.Pitch = PrintLinePitch(QFontMetrics(normal, &printer).height());
  g.LinesPerPage = PrintLinesPerPage(PrintSlotsPerPage(g.PrintableHeight, g.Pitch));
  return g;
}

QString HeadingWithDate(const QString& heading, const QDateTime& now) {
  const QLocale locale;
  return heading + " - " + locale.toString(now.date(), QLocale::ShortFormat) + " " +
         locale.toString(now.time(), QLocale::ShortFormat);
}

namespace {

// The permissions a new file of this user gets.
QFileDevice::Permissions NewFilePermissions() {
  // umask can only be read by setting it, so it is set to 0 and restored at once. Example: umask
  // 022 gives 0644, that is read/write for the owner and read for group and others.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t mode = 0666 & ~mask;
  QFileDevice::Permissions p;
  if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
  if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
  if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
  if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
  if (mode & S_IROTH) p |= QFileDevice::ReadOther;
  if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
  return p;
}

// True when the PDF at `path` ends with its end-of-file mark and is flushed
// to the disk.
bool PdfWrittenWhole(const QString& path) {
  QFile file(path);
  // Only the last 16 bytes are searched for "%%EOF". A file shorter than that, or cut before the
  // mark, counts as incomplete.
  if (!file.open(QIODevice::ReadWrite) || file.size() < 16) return false;
  if (!file.seek(file.size() - 16)) return false;
  if (!file.read(16).contains("%%EOF")) return false;
  // fsync forces the data onto the disk, so a full disk is caught here, before the rename replaces
  // the target.
  return ::fsync(file.handle()) == 0;
}

}  // namespace

PrintOutcome RunPrintJob(QPrinter& printer, const PrintJob& job, const PageRenderer& render,
                         const std::function<bool(int, int)>& pageDone, QString* error) {
  // Stores the reason only when the caller gave an error string, and yields Failed, so each error
  // path is a single return.
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return PrintOutcome::Failed;
  };
  printer.setDocName(job.DocumentName);
  std::unique_ptr<QTemporaryFile> pdf;
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    if (job.PdfFile.isEmpty()) return fail(QStringLiteral("No file was named for the PDF."));
    const QFileInfo target(job.PdfFile);
    // The temporary file sits in the target's folder, so the final rename stays on one file
    // system. Its name is hidden, e.g. "/out/.main.pdf.A1b2C3", and it is opened and closed only
    // to create it and reserve that name for the printer.
    pdf = std::make_unique<QTemporaryFile>(target.absolutePath() + "/." + target.fileName() +
                                           ".XXXXXX");
    if (!pdf->open())
      return fail(QStringLiteral("Cannot write %1: %2").arg(job.PdfFile, pdf->errorString()));
    pdf->close();
    printer.setOutputFileName(pdf->fileName());
  }

  QPainter painter;
  if (!painter.begin(&printer)) {
    return fail(pdf ? QStringLiteral("Cannot write %1.").arg(job.PdfFile)
                    : QStringLiteral("The printer %1 cannot be used.").arg(printer.printerName()));
  }
  const PrintFonts fonts =
      MakePrintFonts(job.Font, printer.logicalDpiY(), job.Options & kPrintBoldCharacters);
  const PrintGeometry geometry = MeasurePrintPage(printer, fonts.Normal, job.Margin);
  const int pages = PrintPageCount(job.Lines.First, job.Lines.Last, geometry.LinesPerPage);
  painter.setFont(fonts.Normal);
  // The first page is already open after begin(); each later page needs newPage, and a failed
  // newPage ends the run.
  for (int page = 1; page <= pages; ++page) {
    if (page > 1 && !printer.newPage()) {
      painter.end();
      return fail(QStringLiteral("The printer stopped after page %1.").arg(page - 1));
    }
    PrintPageCall call;
    call.Page = page;
    const PrintLineRange lines = PrintPageLines(job.Lines, page, geometry.LinesPerPage);
    SetCheckpoint(13010);
    SetCheckpointValue(lines.First);
    call.First = lines.First;
    call.Last = lines.Last;
    call.Heading = job.Heading;
    call.LeftX = geometry.LeftX;
    call.Normal = fonts.Normal;
    call.Bold = fonts.Bold;
    render(painter, call);
    // pageDone runs after every page, including the last. A false after the last page changes
    // nothing, because everything is already drawn. On cancel, the printer is aborted before the
    // painter ends.
    if (!pageDone(page, pages) && page < pages) {
      printer.abort();
      painter.end();
      return PrintOutcome::Cancelled;
    }
  }
  // end() finishes the document; a printer left in the Error state counts as a failure too.
  if (!painter.end() || printer.printerState() == QPrinter::Error)
    return fail(pdf ? QStringLiteral("Cannot write %1.").arg(job.PdfFile)
                    : QStringLiteral("The printer %1 failed.").arg(printer.printerName()));
  SetCheckpoint(13011);
  // The PDF writer does not report a write that failed (a full disk): the
  // file is taken only when it is on the disk whole, up to its end mark.
  if (pdf && !PdfWrittenWhole(pdf->fileName()))
    return fail(QStringLiteral("Cannot write %1: the disk is full or the file could not be "
                               "written whole. Nothing was written.")
                    .arg(job.PdfFile));
  if (pdf) {
    // QTemporaryFile creates its file readable by the owner only, so the file gets the mode an
    // ordinary new file of this user would have.
    QFile::setPermissions(pdf->fileName(), NewFilePermissions());
    // If the rename fails, auto-remove is still on, so the temporary file is deleted when `pdf`
    // goes out of scope. After a successful rename, auto-remove is switched off because the file
    // now lives under the target's name.
    if (std::rename(QFile::encodeName(pdf->fileName()).constData(),
                    QFile::encodeName(job.PdfFile).constData()) != 0)
      return fail(QStringLiteral("Cannot write %1: %2").arg(job.PdfFile, qt_error_string(errno)));
    pdf->setAutoRemove(false);
  }
  return PrintOutcome::Printed;
}

}  // namespace corvelle
