// Printing the backplot to a PDF file, read back with pdftotext (caption,
// axis labels), pdfinfo (the document name) and pdftoppm (path pixels).
#include "backplot/ui/backplot_print.h"

#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSurfaceFormat>
#include <QTemporaryDir>

#include "backplot_feature_fixture.h"
#include "tests/shell/on_next_modal.h"

using namespace corvelle::backplot;
using namespace corvelle::backplot::testing;

namespace {

// Resolution given to the printer in PrintTo, so the page's pixel scale is the same in each test.
constexpr int kPrintDpi = 150;
constexpr int kPageDpi =
    150;  // the page as pdftoppm renders it for counting: 4 x 4 a picture pixel
// Per-channel tolerance for colour counts on the rendered page: a pixel of (40, 30, 220) is within
// 60 of each channel of (0, 0, 255) and counts as feed blue, so blended line edges still count.
constexpr int kColourTolerance = 60;
constexpr QRgb kFeedBlue = qRgb(0, 0, 255);
constexpr QRgb kRapidRed = qRgb(255, 0, 0);
// Used both as the window's file path and as the caption expected on the page, so a print without
// the name must not contain it anywhere.
constexpr const char* kTitle = "/work/parts/bracket.nc";

// Returns only standard output; a program that times out after 20 seconds or fails gives an empty
// string, which later checks then fail on.
QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(20000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// -layout keeps the caption's first line intact and "-" sends the text to standard output instead
// of a file.
QString PdfText(const QString& pdf) { return Run("pdftotext", {"-layout", pdf, "-"}); }

// -singlefile writes only the first page as base.png with no page-number suffix; if pdftoppm fails
// the QImage is null, which callers check.
QImage PdfPage(const QString& pdf) {
  const QString base = pdf + ".page";
  Run("pdftoppm", {"-r", QString::number(kPageDpi), "-png", "-singlefile", pdf, base});
  return QImage(base + ".png");
}

// Prints the window to `pdf` as if the user had chosen that file in the
// print dialog.
void PrintTo(OpenBackplot& b, const QString& pdf) {
  // The chooser fills in the printer in place of the dialog: PDF output to the given file, at
  // kPrintDpi, on A4.
  b.Window->SetPrinterChooser([pdf](QPrinter* printer) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    printer->setResolution(kPrintDpi);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return true;
  });
  b.Button("butPrintPlot")->trigger();
}

// The date in the current locale's short format, read at call time, as the caption is expected to
// show it.
QString Today() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); }

}  // namespace

class BackplotPrintTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  int files_ = 0;
  // Each call gives a new name, print1.pdf, print2.pdf and so on, inside the temporary folder, so
  // no test reads an older test's file.
  QString NextPdf() { return dir_.filePath(QStringLiteral("print%1.pdf").arg(++files_)); }

 private slots:
  void captionText_data();
  void captionText();
  void captionOnThePage_data();
  void captionOnThePage();
  void wholePathPrintedRapidsAsShown();
  void axisLabelsOnThePage();
  void pageTakesTheViewsShapeAndCutsNothing();
  void overplotPrintsInItsOwnColour();
  void failuresAreReported_data();
  void failuresAreReported();
  void cancelledDialogPrintsNothing();
};

// The caption joins name and date with three blanks, drops the title's leading blanks, and with an
// empty title shows the date alone.
void BackplotPrintTest::captionText_data() {
  QTest::addColumn<bool>("name");
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("date");
  QTest::addColumn<QString>("expected");
  QTest::newRow("nothing") << false << "part.nc" << false << "";
  QTest::newRow("name") << true << "part.nc" << false << "part.nc";
  QTest::newRow("date") << false << "part.nc" << true << "1/2/26   9:30:00";
  QTest::newRow("both") << true << "part.nc" << true << "part.nc   1/2/26   9:30:00";
  QTest::newRow("leading blanks") << true << "  part.nc" << true << "part.nc   1/2/26   9:30:00";
  QTest::newRow("empty title") << true << "" << true << "1/2/26   9:30:00";
}

void BackplotPrintTest::captionText() {
  QFETCH(bool, name);
  QFETCH(QString, title);
  QFETCH(bool, date);
  QFETCH(QString, expected);
  // The date and time strings are passed in fixed, so the expected caption does not depend on the
  // clock.
  QCOMPARE(
      QString::fromStdString(PrintCaption(name, title.toStdString(), date, "1/2/26", "9:30:00")),
      expected);
}

void BackplotPrintTest::captionOnThePage_data() {
  QTest::addColumn<bool>("name");
  QTest::addColumn<bool>("date");
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("name") << true << false << kTitle << kTitle;
  // For this path the caption is expected to read "Untitled" rather than the path itself.
  QTest::newRow("untitled") << true << false << "^~^3"
                            << "Untitled";
  QTest::newRow("date alone") << false << true << kTitle << "";
  QTest::newRow("name and date") << true << true << kTitle << kTitle;
}

void BackplotPrintTest::captionOnThePage() {
  QFETCH(bool, name);
  QFETCH(bool, date);
  QFETCH(QString, path);
  QFETCH(QString, title);
  OpenBackplot b;
  b.Host.FilePath = path.toStdString();
  // Reopened so that the window takes the new file path.
  b.Reopen();
  ChangeSettings(b.Window, [&](BackplotSettings& m) {
    m.PlotFName = name;
    m.PlotDate = date;
  });
  const QString pdf = NextPdf();
  PrintTo(b, pdf);
  QVERIFY(b.Host.Errors.empty());
  const QString text = PdfText(pdf);
  // The first line of the extracted text, trimmed, is where the caption must begin.
  const QString firstLine = text.trimmed().section('\n', 0, 0).trimmed();
  QString expected = title;
  // With the date on, the expected caption becomes a pattern: title, then blanks if there is a
  // title, then today's date; with no title it is the date alone.
  if (date) expected = QStringLiteral("%1%2%3").arg(title, title.isEmpty() ? "" : "\\s+", Today());
  // Anchored with ^ so the caption must open the line; without a date the title is escaped, so the
  // dot in "bracket.nc" matches only a dot.
  QVERIFY2(QRegularExpression("^" + (date ? expected : QRegularExpression::escape(expected)))
               .match(firstLine)
               .hasMatch(),
           qPrintable(firstLine));
  if (!name) QVERIFY(!text.contains(kTitle));
  if (!date) QVERIFY(!text.contains(Today()));
  // The job's name.
  QVERIFY(Run("pdfinfo", {pdf}).contains(QRegularExpression("Title:\\s+Backplotter Output")));
}

void BackplotPrintTest::wholePathPrintedRapidsAsShown() {
  OpenBackplot b;
  // The axis symbol is hidden so that its pixels do not add to the colour counts.
  Child<QAction>(b.Window, "butHideAxis")->setChecked(true);
  const QString plain = NextPdf();
  PrintTo(b, plain);
  const QImage page = PdfPage(plain);
  QVERIFY(!page.isNull());
  const int feed = CountNear(page, kFeedBlue, kColourTolerance);
  const int rapid = CountNear(page, kRapidRed, kColourTolerance);
  QVERIFY2(feed > 100 && rapid > 10, qPrintable(QStringLiteral("%1 %2").arg(feed).arg(rapid)));

  // During a replay the screen shows the first step only; the print all of it.
  const int screenFeed = CountNear(b.Frame(), kFeedBlue);
  ChangeView(b.Window, [&](PlotViewState& m) { m.ReplayStep = 2; });
  b.Window->Redraw();
  QVERIFY(CountNear(b.Frame(), kFeedBlue) < screenFeed);
  const QString replay = NextPdf();
  PrintTo(b, replay);
  const int replayFeed = CountNear(PdfPage(replay), kFeedBlue, kColourTolerance);
  // Within 2% of the whole path's count: with feed at 5000 the replay print may differ by at most
  // 100 pixels.
  QVERIFY2(std::abs(replayFeed - feed) <= feed / 50, qPrintable(QString::number(replayFeed)));
  ChangeView(b.Window, [&](PlotViewState& m) { m.ReplayStep = 0; });

  Child<QAction>(b.Window, "butHideRapids")->setChecked(true);
  const QString noRapids = NextPdf();
  PrintTo(b, noRapids);
  const QImage hidden = PdfPage(noRapids);
  QCOMPARE(CountNear(hidden, kRapidRed, kColourTolerance), 0);
  // Hiding rapids may leave feed pixels where red lines crossed them, so the feed count may rise
  // but must not drop by more than 2%.
  QVERIFY(CountNear(hidden, kFeedBlue, kColourTolerance) >= feed - feed / 50);
}

void BackplotPrintTest::axisLabelsOnThePage() {
  OpenBackplot b;
  Child<QAction>(b.Window, "butHideAxis")->setChecked(false);
  ChangeView(b.Window, [&](PlotViewState& m) {
    m.RotX = -45;
    m.RotZ = -135;
  });
  // Fits the rotated path to the view before the zoom-out below, so the doubled edges are measured
  // from a fitted view.
  b.Window->ShowAll();
  // Zoomed out, so that the axis symbol at the path's corner is on the page.
  ChangeView(b.Window, [&](PlotViewState& m) {
    m.ViewLeft *= 2;
    m.ViewRight *= 2;
    m.ViewBottom *= 2;
    m.ViewTop *= 2;
  });
  const QString pdf = NextPdf();
  const QImage before = b.Frame();
  PrintTo(b, pdf);
  const QString text = PdfText(pdf);
  // Word boundaries keep an X, Y or Z inside a longer word from counting as an axis label.
  for (const char* axis : {"X", "Y", "Z"})
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(axis))),
             qPrintable(text));
  // The view on screen is as it was.
  QCOMPARE(b.Frame(), before);

  // Seen from above, Z points at the viewer: no label for it.
  ChangeView(b.Window, [&](PlotViewState& m) { m.RotX = m.RotY = m.RotZ = 0; });
  b.Window->ShowAll();
  const QString top = NextPdf();
  PrintTo(b, top);
  const QString topText = PdfText(top);
  QVERIFY(topText.contains(QRegularExpression("\\bX\\b")));
  // Looking straight down, Z has no length on the page, so only its absence is checked.
  QVERIFY(!topText.contains(QRegularExpression("\\bZ\\b")));
}

// The feed-coloured pixels' bounding box on the page.
QRect FeedBounds(const QImage& page) {
  // Starts null; each 1x1 rect joined by |= grows it to the union, and a page with no feed pixel
  // leaves it empty.
  QRect bounds;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      if (std::abs(qRed(p) - qRed(kFeedBlue)) <= kColourTolerance &&
          std::abs(qGreen(p) - qGreen(kFeedBlue)) <= kColourTolerance &&
          std::abs(qBlue(p) - qBlue(kFeedBlue)) <= kColourTolerance)
        bounds |= QRect(x, y, 1, 1);
    }
  return bounds;
}

// A square part in a wide view prints across a landscape page, whole and
// square: the page shows what the screen shows.
void BackplotPrintTest::pageTakesTheViewsShapeAndCutsNothing() {
  OpenBackplot b;
  Child<QAction>(b.Window, "butHideAxis")->setChecked(true);
  // A view twice as wide as it is high; the QTRY waits until the layout has applied that size.
  b.Window->Surface()->setFixedSize(2 * kFeatureViewSize, kFeatureViewSize);
  QTRY_COMPARE(b.Window->Surface()->size(), QSize(2 * kFeatureViewSize, kFeatureViewSize));
  b.Window->ShowAll();
  b.Window->Redraw();
  const QString pdf = NextPdf();
  PrintTo(b, pdf);
  const QImage page = PdfPage(pdf);
  QVERIFY(!page.isNull());
  QVERIFY2(page.width() > page.height(), "a wide view prints on a landscape page");
  const QRect square = FeedBounds(page);
  QVERIFY(!square.isEmpty());
  // The printed square may be off by up to 10% in either direction.
  const double aspect = double(square.width()) / square.height();
  QVERIFY2(aspect > 0.9 && aspect < 1.1,
           qPrintable(QStringLiteral("%1 x %2").arg(square.width()).arg(square.height())));
  // Not cut at the page's edges.
  QVERIFY(square.left() > 0 && square.right() < page.width() - 1);
}

// The second program of an overplot prints in the overplot colour, as the
// screen shows it, not in the first program's.
void BackplotPrintTest::overplotPrintsInItsOwnColour() {
  OpenBackplot b;
  Child<QAction>(b.Window, "butHideAxis")->setChecked(true);
  auto point = [](double x, double y, std::uint32_t marks = 0) {
    PointValues p;
    p.X = x;
    p.Y = y;
    p.Marks = marks;
    return p;
  };
  // The fourth point carries OverplotStart, so the last three points form the second program.
  SetWindowPath(b.Window,
                {point(0, 0), point(8, 0), point(8, 8), point(0, 0, PathMarkBits::OverplotStart),
                 point(0, 8), point(8, 8)},
                1);
  ChangeView(b.Window, [&](PlotViewState& m) { m.OverplotOn = m.OverplotVisible = true; });
  const QRgb green = qRgb(0, 255, 0);
  ChangeView(b.Window, [&](PlotViewState& m) {
    m.OverplotColour[0] = 0.0f;
    m.OverplotColour[1] = 1.0f;
    m.OverplotColour[2] = 0.0f;
  });
  b.Window->ShowAll();
  b.Window->Redraw();
  // Checked on screen first, so a failure below shows that only the print lost the colour.
  QVERIFY(CountNear(b.Frame(), green) > 0);
  const QString pdf = NextPdf();
  PrintTo(b, pdf);
  const QImage page = PdfPage(pdf);
  QVERIFY(!page.isNull());
  const int overplot = CountNear(page, green, kColourTolerance);
  const int feed = CountNear(page, kFeedBlue, kColourTolerance);
  QVERIFY2(overplot > 100 && feed > 100,
           qPrintable(QStringLiteral("%1 %2").arg(overplot).arg(feed)));
}

void BackplotPrintTest::failuresAreReported_data() {
  QTest::addColumn<QString>("target");
  // "file" is created as a plain file, so a file cannot be made inside it.
  QTest::newRow("folder is a file") << "file/out.pdf";
  QTest::newRow("folder without write permission") << "locked/out.pdf";
}

void BackplotPrintTest::failuresAreReported() {
  QFETCH(QString, target);
  QFile file(dir_.filePath("file"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  QDir(dir_.path()).mkdir("locked");
  // Owner may read and enter but not write, so creating out.pdf there fails.
  QFile::setPermissions(dir_.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
  // The superuser ignores permission bits, so that row would succeed and is skipped.
  if (target.startsWith("locked") && geteuid() == 0) QSKIP("the superuser writes into any folder");
  OpenBackplot b;
  // The view's edges and pan are kept so that a failed print can be shown to leave the view as it
  // was.
  const double view[4] = {b.Window->View().ViewLeft, b.Window->View().ViewRight,
                          b.Window->View().PanX, b.Window->View().PanY};
  const QImage before = b.Frame();
  PrintTo(b, dir_.filePath(target));
  // Exactly one error: a single failure reported once, not once per step.
  QCOMPARE(b.Host.Errors.size(), std::size_t{1});
  QVERIFY(QString::fromStdString(b.Host.Errors[0]).contains("could not be opened"));
  // No partial file is left at the target.
  QVERIFY(!QFile::exists(dir_.filePath(target)));
  QCOMPARE(b.Window->View().ViewLeft, view[0]);
  QCOMPARE(b.Window->View().ViewRight, view[1]);
  QCOMPARE(b.Window->View().PanX, view[2]);
  QCOMPARE(b.Window->View().PanY, view[3]);
  QCOMPARE(b.Frame(), before);
}

void BackplotPrintTest::cancelledDialogPrintsNothing() {
  OpenBackplot b;
  // Shared with the modal hook, which sets it when the dialog appears; checking it proves the
  // dialog was shown and rejected.
  auto seen = std::make_shared<bool>(false);
  corvelle::testing::OnNextModal<QPrintDialog>([](QPrintDialog* d) { d->reject(); }, seen);
  b.Button("butPrintPlot")->trigger();
  QVERIFY(*seen);
  QVERIFY(b.Host.Errors.empty());
  QVERIFY(b.Host.Messages.empty());
}

int main(int argc, char** argv) {
  // Set before QApplication exists, so every surface the tests create gets the backplot's format;
  // this is why main is written out instead of using QTEST_MAIN.
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  BackplotPrintTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "backplot_print_test.moc"
