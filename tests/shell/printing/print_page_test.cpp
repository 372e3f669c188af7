// The printed page as a printer receives it: every piece of text with its
// place, colour and weight, recorded by a paint device that keeps the calls;
// and the page arithmetic printing and the preview share.
#include "shell/print_page.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPaintEngineState>
#include <QPainter>
#include <QtTest>
#include <string>
#include <vector>

using namespace corvelle;

namespace {

// The colours differ from one another, so each recorded run can be identified by its colour alone.
const QColor kText(0, 0, 0);
const QColor kComment(0, 0, 200);
const QColor kToolBackground(200, 255, 200);
const QColor kLetterG(200, 0, 0);
const QColor kLetterX(0, 150, 0);
const QColor kLetterF(120, 0, 120);
const QColor kAptMajor(0, 128, 0);
const QColor kAptMinor(0, 128, 128);
// Tool-change background expected when bold characters are chosen; it is not in TestColours, so it
// reaches the page whatever the palette holds.
const QColor kYellow(255, 255, 0);
// The device reports this value for both its logical and physical resolution.
constexpr int kDpi = 96;
const QString kPageText = "  -  Page ";

// One text item as the engine received it: the point QPainter hands drawTextItem, with the pen
// colour and font weight in force at that moment.
struct DrawnText {
  QString text;
  QPointF at;
  QColor colour;
  bool bold = false;
};
// One rectangle fill, with the brush colour in force when it was drawn.
struct DrawnFill {
  QRectF rect;
  QColor colour;
};

// Claims every feature so that QPainter passes text and rectangles straight through rather than
// emulating them, and keeps those calls for the tests to inspect.
class RecordingEngine : public QPaintEngine {
 public:
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  // Returning true lets QPainter accept the device; there is nothing to open or flush.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  // drawTextItem and drawRects receive no pen or brush, so the latest ones are kept here and read
  // when those calls arrive.
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & DirtyPen) pen_ = state.pen();
    if (state.state() & DirtyBrush) brush_ = state.brush();
  }
  // Required override; pixmaps are not recorded.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    texts.push_back({item.text(), p, pen_.color(), item.font().bold()});
  }
  // Each rectangle of a batch becomes its own entry, all carrying the same brush colour.
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) fills.push_back({rects[i], brush_.color()});
  }
  Type type() const override { return QPaintEngine::User; }

  // In drawing order, which the run tests depend on.
  std::vector<DrawnText> texts;
  std::vector<DrawnFill> fills;

 private:
  QPen pen_;
  QBrush brush_;
};

// A fixed sheet of 800 by 1100 pixels at kDpi whose engine keeps every call; paintEngine is const,
// so the engine is mutable in order to hand out a non-const pointer.
class RecordingDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine; }
  mutable RecordingEngine engine;

 protected:
  // The millimetre sizes agree with the pixels: 800 / 96 = 8.33 in, or about 211 mm, and 1100 / 96
  // = 11.46 in, or about 291 mm.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return 800;
      case PdmHeight:
        return 1100;
      case PdmWidthMM:
        return 211;
      case PdmHeightMM:
        return 291;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return kDpi;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return INT_MAX;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // A ratio of 1 times Qt's fixed scale factor.
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }
};

// Monospaced and sized in pixels, so text widths and line heights do not depend on the device's
// resolution.
QFont TestFont(bool bold) {
  QFont font("DejaVu Sans Mono");
  font.setPixelSize(16);
  font.setBold(bold);
  return font;
}

// Letters left without a colour of their own get (1, 2, 3), so a run wrongly coloured by letter
// shows as #010203 and cannot pass for the black text colour.
PrintColours TestColours() {
  PrintColours c;
  c.Text = kText;
  c.Comment = kComment;
  c.ToolBackground = kToolBackground;
  for (QColor& letter : c.Letters) letter = QColor(1, 2, 3);
  // Letter colours are indexed from 'A': G is 6, X is 23.
  c.Letters['G' - 'A'] = kLetterG;
  c.Letters['X' - 'A'] = kLetterX;
  c.Letters['F' - 'A'] = kLetterF;
  c.AptMajor = kAptMajor;
  c.AptMinor = kAptMinor;
  return c;
}

// The context uses "(" as the comment starter, as the comment rows show. HighlightLetters lists
// the letters whose words take their letter colour.
ncdoc::LineClassOptions Options(int fileType, const std::string& letters) {
  ncdoc::LineClassOptions o;
  o.Context = NcContext("(", '~');
  o.Context.SetFileType(fileType);
  o.HighlightLetters = letters;
  return o;
}

// The recorded calls, plus the line pitch and ascent measured with the same font on the same
// device, so that a line's baseline can be computed.
struct Page {
  std::vector<DrawnText> texts;
  std::vector<DrawnFill> fills;
  int pitch = 0, ascent = 0;
};

// Prints the lines as page 3 of a document numbered from 1 and returns what the engine received.
// The lambda maps a 1-based line number to lines[i - 1].
Page Draw(const std::vector<std::string>& lines, const ncdoc::LineClassOptions& classes,
          int options, int mode = kPrintWholePage, int split = 0, const QString& heading = "H") {
  RecordingDevice device;
  Page page;
  {
    QPainter painter(&device);
    PrintPageCall call;
    call.Page = 3;
    call.First = 1;
    call.Last = static_cast<int>(lines.size());
    call.Heading = heading;
    call.PageText = kPageText;
    call.LeftX = 10;
    call.Normal = TestFont(false);
    call.Bold = TestFont(true);
    call.Mode = mode;
    call.Split = split;
    call.Options = options;
    DrawPrintPage(
        painter, call, [&](int i) { return std::string_view(lines[i - 1]); }, classes,
        TestColours());
    // Measured against the device, so the pitch matches the one DrawPrintPage used.
    const QFontMetrics m(call.Normal, &device);
    page.pitch = m.height() + kPrintLineGap;
    page.ascent = m.ascent();
  }
  page.texts = device.engine.texts;
  page.fills = device.engine.fills;
  return page;
}

// The runs of document line `slot` (2 for the first line), the header left out.
std::vector<DrawnText> LineRuns(const Page& page, int slot) {
  // Baseline of slot k is k * pitch + ascent: with a pitch of 20 and an ascent of 15, slot 2 is
  // matched at y = 55. Positions are rounded, so sub-pixel baselines still match.
  std::vector<DrawnText> runs;
  for (const DrawnText& t : page.texts)
    if (qRound(t.at.y()) == slot * page.pitch + page.ascent) runs.push_back(t);
  return runs;
}

// Failure text such as "'G01' #c80000 | ' ' #000000 bold", one entry per run.
QString Describe(const std::vector<DrawnText>& runs) {
  QStringList parts;
  for (const DrawnText& r : runs)
    parts << QString("'%1' %2%3").arg(r.text, r.colour.name(), r.bold ? " bold" : "");
  return parts.join(" | ");
}

struct Run {
  QString text;
  QColor colour;
  bool bold = false;
};

}  // namespace

// Lets the QTest data column hold the expected runs.
Q_DECLARE_METATYPE(std::vector<Run>)

class PrintPageTest : public QObject {
  Q_OBJECT
 private slots:
  void linesPrintInTheirWordColours_data();
  void linesPrintInTheirWordColours();
  void headingCarriesThePageNumberWhenChosen();
  void plainPrintingDrawsEachLineOnceInTheTextColour();
  void toolChangeLinesPrintOnTheirBackground();
  void previewHalvesShareAStraddlingLine();
  void aMegabyteLineEndsAtTheSheetsEdge();
  void pageArithmetic();
  void selectionEndingAtALineStartLeavesThatLineOut();
  void marginAcceptsBothDecimalSeparators();
};

// Each row is one line, with its file type, highlight letters and print options, and the runs
// expected from it in order.
void PrintPageTest::linesPrintInTheirWordColours_data() {
  QTest::addColumn<int>("fileType");
  QTest::addColumn<QString>("letters");
  QTest::addColumn<int>("options");
  QTest::addColumn<QString>("line");
  QTest::addColumn<std::vector<Run>>("runs");
  QTest::newRow("G-code words, blanks and comment")
      << int(FileTypeGCode) << "GX" << int(kPrintEditorColours) << "G01 X-1.5 (CUT"
      << std::vector<Run>{{"G01", kLetterG},
                          {" ", kText},
                          {"X-1.5", kLetterX},
                          {" ", kText},
                          {"(CUT", kComment}};
  // The comment run is only "(", with nothing after it.
  QTest::newRow("comment starter as the last character")
      << int(FileTypeGCode) << "GX" << int(kPrintEditorColours) << "G1 X2 ("
      << std::vector<Run>{
             {"G1", kLetterG}, {" ", kText}, {"X2", kLetterX}, {" ", kText}, {"(", kComment}};
  QTest::newRow("a TAB prints as a blank")
      << int(FileTypeGCode) << "GX" << int(kPrintEditorColours) << "G1\tX2"
      << std::vector<Run>{{"G1", kLetterG}, {" ", kText}, {"X2", kLetterX}};
  // "#" is among the highlight letters, yet both pieces come out in the text colour.
  QTest::newRow("a # word prints in the text colour")
      << int(FileTypeGCode) << "#G" << int(kPrintEditorColours) << "#1=2"
      << std::vector<Run>{{"#1", kText}, {"=2", kText}};
  // No highlight letters are given. The blank after the first APT word stays inside the text run
  // "/1,2,3 " instead of forming a run of its own, as it does in G-code.
  QTest::newRow("APT major and minor words")
      << int(FileTypeAptCl) << "" << int(kPrintEditorColours) << "GOTO/1,2,3 FEDRAT/10"
      << std::vector<Run>{
             {"GOTO", kAptMajor}, {"/1,2,3 ", kText}, {"FEDRAT", kAptMinor}, {"/10", kText}};
  // With bold characters, the word that would be coloured is printed bold in the text colour.
  QTest::newRow("APT major word in bold characters")
      << int(FileTypeAptCl) << "" << int(kPrintBoldCharacters) << "GOTO/1,2,3"
      << std::vector<Run>{{"GOTO", kText, true}, {"/1,2,3", kText, false}};
  QTest::newRow("conversational increment before an axis letter")
      << int(FileTypeConversational) << "LXFMA" << int(kPrintEditorColours) << "L IX+10 FMAX"
      << std::vector<Run>{{"L ", kText}, {"IX+10", kLetterX}, {" FMAX", kText}};
  QTest::newRow("conversational lower-case increment")
      << int(FileTypeConversational) << "LXFMA" << int(kPrintEditorColours) << "L iX+10 F100"
      << std::vector<Run>{{"L ", kText}, {"iX+10", kLetterX}, {" ", kText}, {"F100", kLetterF}};
  QTest::newRow("bold characters: coloured words bold, the rest regular")
      << int(FileTypeGCode) << "GX" << int(kPrintBoldCharacters) << "G1 X2"
      << std::vector<Run>{{"G1", kText, true}, {" ", kText, false}, {"X2", kText, true}};
}

void PrintPageTest::linesPrintInTheirWordColours() {
  QFETCH(int, fileType);
  QFETCH(QString, letters);
  QFETCH(int, options);
  QFETCH(QString, line);
  QFETCH(std::vector<Run>, runs);
  const Page page = Draw({line.toStdString()}, Options(fileType, letters.toStdString()), options);
  // kPrintHeaderSlots is the slot of the first document line; the header slots come before it.
  const std::vector<DrawnText> drawn = LineRuns(page, kPrintHeaderSlots);
  // The count is checked first, and Describe shows what was drawn if it is wrong.
  QVERIFY2(drawn.size() == runs.size(), qPrintable(Describe(drawn)));
  for (size_t i = 0; i < runs.size(); ++i) {
    QCOMPARE(drawn[i].text, runs[i].text);
    QCOMPARE(drawn[i].colour, runs[i].colour);
    QCOMPARE(drawn[i].bold, runs[i].bold);
    // Each run starts where the one before it ended.
    if (i > 0) QVERIFY(drawn[i].at.x() > drawn[i - 1].at.x());
  }
  // The first run starts at call.LeftX.
  QCOMPARE(drawn.front().at.x(), 10.0);
}

void PrintPageTest::headingCarriesThePageNumberWhenChosen() {
  // Takes the first text on the header baseline, slot 0 at y = ascent, or an empty string if there
  // is none.
  const auto heading = [](int options) {
    const Page page =
        Draw({"G1"}, Options(FileTypeGCode, "G"), options, kPrintWholePage, 0, "PART.NC");
    for (const DrawnText& t : page.texts)
      if (qRound(t.at.y()) == page.ascent) return t.text;
    return QString();
  };
  // The page number comes from call.Page = 3. Editor colours leave the heading as it is, and
  // without kPrintPageNumbers the heading stands alone.
  QCOMPARE(heading(kPrintPageNumbers), QString("PART.NC  -  Page 3"));
  QCOMPARE(heading(kPrintPageNumbers | kPrintEditorColours), QString("PART.NC  -  Page 3"));
  QCOMPARE(heading(0), QString("PART.NC"));
}

// Options 0 means plain printing: one run per line, with no splitting into words.
void PrintPageTest::plainPrintingDrawsEachLineOnceInTheTextColour() {
  const Page page = Draw({"G01 X-1.5 (CUT", "", "M30"}, Options(FileTypeGCode, "GX"), 0);
  const std::vector<DrawnText> first = LineRuns(page, 2);
  QCOMPARE(first.size(), size_t(1));
  QCOMPARE(first[0].text, QString("G01 X-1.5 (CUT"));
  QCOMPARE(first[0].colour, kText);
  // The empty line keeps its slot: M30 prints two pitches lower.
  QVERIFY(LineRuns(page, 3).empty());
  QCOMPARE(LineRuns(page, 4).size(), size_t(1));
  QCOMPARE(LineRuns(page, 4)[0].text, QString("M30"));
}

void PrintPageTest::toolChangeLinesPrintOnTheirBackground() {
  ncdoc::LineClassOptions classes = Options(FileTypeGCode, "GTX");
  // T becomes a change letter, so "T5 M6" counts as a tool-change line.
  classes.Context.SetChangeLetter(0, 'T');
  classes.ToolChangeBackground = true;
  // Each fill maps to its colour if its top is at slot 3, which holds the second line, and to an
  // invalid QColor otherwise; a fill anywhere else therefore fails the comparison.
  const auto fillsOf = [&](int options) {
    const Page page = Draw({"G1 X1", "T5 M6"}, classes, options);
    std::vector<QColor> colours;
    for (const DrawnFill& f : page.fills) {
      // Only the tool line (slot 3) has a background.
      colours.push_back(qRound(f.rect.top()) == 3 * page.pitch ? f.colour : QColor());
    }
    return colours;
  };
  std::vector<QColor> colour = fillsOf(kPrintEditorColours);
  // Guards against the loop below passing with no fills at all.
  QVERIFY(!colour.empty());
  for (const QColor& c : colour) QCOMPARE(c, kToolBackground);
  // Bold characters give a yellow background instead of the palette's, even when editor colours
  // are also chosen.
  for (const QColor& c : fillsOf(kPrintBoldCharacters)) QCOMPARE(c, kYellow);
  for (const QColor& c : fillsOf(kPrintBoldCharacters | kPrintEditorColours)) QCOMPARE(c, kYellow);
  QVERIFY(Draw({"T5 M6"}, classes, 0).fills.empty());  // plain printing has none
}

void PrintPageTest::previewHalvesShareAStraddlingLine() {
  // Line 1 sits in slot 2; a split inside it puts the line across both halves.
  const ncdoc::LineClassOptions classes = Options(FileTypeGCode, "GX");
  // Drawn only to learn the pitch on the recording device.
  const Page probe = Draw({"G1 X1"}, classes, kPrintEditorColours);
  const int top = 2 * probe.pitch;
  const int split = top + 3;
  // Runs of the line where each half draws it: the lower half moves its
  // lines up by the split.
  const auto count = [&](int options, int mode) {
    const Page p = Draw({"G1 X1"}, classes, options, mode, split);
    // For example, with top 40 and split 43, the lower half draws the line's baseline at 40 - 43 +
    // ascent, 3 pixels above ascent.
    const int y = (mode == kPrintLowerPart ? top - split : top) + p.ascent;
    size_t n = 0;
    for (const DrawnText& t : p.texts)
      if (qRound(t.at.y()) == y) ++n;
    return n;
  };
  // A highlighted line across the split is drawn in the lower half only.
  QCOMPARE(count(kPrintEditorColours, kPrintUpperPart), size_t(0));
  QVERIFY(count(kPrintEditorColours, kPrintLowerPart) > 0);
  // A plain line goes with the half its top lies in.
  QCOMPARE(count(0, kPrintUpperPart), size_t(1));
  QCOMPARE(count(0, kPrintLowerPart), size_t(0));
  // A highlighted line whose bottom is the split is drawn once, in the lower half.
  const int bottomSplit = top + QFontMetrics(TestFont(false)).height();
  size_t both = 0;
  // "G1" is counted over both halves together; it must appear exactly once.
  for (int mode : {int(kPrintUpperPart), int(kPrintLowerPart)}) {
    const Page p = Draw({"G1 X1"}, classes, kPrintEditorColours, mode, bottomSplit);
    for (const DrawnText& t : p.texts)
      if (t.text == "G1") ++both;
  }
  QCOMPARE(both, size_t(1));
}

void PrintPageTest::aMegabyteLineEndsAtTheSheetsEdge() {
  constexpr std::size_t kMegabyte = 1 << 20;
  // 6 + 1,048,576 characters on one line.
  const std::string line = "G1 X1 " + std::string(kMegabyte, 'Y');
  const Page page = Draw({line, "M30"}, Options(FileTypeGCode, "GXY"), kPrintEditorColours);
  const std::vector<DrawnText> runs = LineRuns(page, 2);
  QVERIFY(!runs.empty());
  int drawn = 0;
  // The characters of every run together must come to exactly kPrintMaxLineLength, however long
  // the source line is.
  for (const DrawnText& r : runs) drawn += r.text.size();
  QCOMPARE(drawn, int(kPrintMaxLineLength));
  QCOMPARE(LineRuns(page, 3).front().text, QString("M30"));  // the next line follows
}

void PrintPageTest::pageArithmetic() {
  constexpr int kSlots = 52;
  // 52 slots leave 50 lines, since the header takes two.
  const int perPage = PrintLinesPerPage(kSlots);
  QCOMPARE(perPage, 50);
  // 100 lines fill exactly two pages; the 101st starts a third.
  QCOMPARE(PrintPageCount(1, 100, perPage), 2);
  QCOMPARE(PrintPageCount(1, 101, perPage), 3);
  // Page p starts at First + (p - 1) * perPage: page 3 starts at 1 + 100 = 101 and ends at the
  // range's Last, 101.
  const PrintLineRange last = PrintPageLines({1, 101}, 3, perPage);
  QCOMPARE(last.First, 101);
  QCOMPARE(last.Last, 101);
  const PrintLineRange second = PrintPageLines({1, 101}, 2, perPage);
  // Page 2 runs from 1 + 50 = 51 to 51 + 49 = 100.
  QCOMPARE(second.First, 51);
  QCOMPARE(second.Last, 100);
  // An empty range still prints its header page; a font too large for three
  // slots prints a line a page and ends.
  QCOMPARE(PrintPageCount(5, 4, perPage), 1);
  // Two slots leave no room for a line after the header, yet the count is 1, never 0.
  QCOMPARE(PrintLinesPerPage(2), 1);
  QCOMPARE(PrintPageCount(1, 7, PrintLinesPerPage(1)), 7);
  // One pitch for counting and for drawing: the last slot ends on the page.
  constexpr int kHeight = 1000;
  const int pitch = PrintLinePitch(17);
  const int slotCount = PrintSlotsPerPage(kHeight, pitch);
  // The top of the last slot plus the text height, 17, still lies within the 1000-pixel page.
  QVERIFY((slotCount - 1) * pitch + 17 <= kHeight);
}

void PrintPageTest::selectionEndingAtALineStartLeavesThatLineOut() {
  // Editor lines and columns from 0; printed lines from 1.
  const PrintLineRange atStart = SelectedPrintLines(4, 10, 0);
  QCOMPARE(atStart.First, 5);
  QCOMPARE(atStart.Last, 10);
  const PrintLineRange inside = SelectedPrintLines(4, 10, 3);
  QCOMPARE(inside.Last, 11);
  const PrintLineRange oneLine = SelectedPrintLines(4, 4, 6);
  QCOMPARE(oneLine.First, 5);
  QCOMPARE(oneLine.Last, 5);
}

void PrintPageTest::marginAcceptsBothDecimalSeparators() {
  // The separator is the one the locale uses. The rows show that '.' is read whatever the
  // separator is, while ',' is read only when it is the separator. Empty text reads as 0; a minus,
  // a second point, "inf" and letters are refused; blanks around the number are ignored.
  const struct {
    const char* text;
    QChar separator;
    double inches;  // < 0: not a number
  } cases[] = {
      {".2", '.', 0.2},   {".2", ',', 0.2}, {"0,5", ',', 0.5},     {"1", ',', 1.0},
      {"", ',', 0.0},     {"0,5", '.', -1}, {"abc", '.', -1},      {"-1", '.', -1},
      {"1.2.3", '.', -1}, {"inf", '.', -1}, {" 0.75 ", '.', 0.75},
  };
  for (const auto& c : cases) {
    const std::optional<double> read = ReadPrintMargin(c.text, c.separator);
    if (c.inches < 0) {
      QVERIFY2(!read, c.text);
    } else {
      QVERIFY2(read, c.text);
      // QCOMPARE on doubles compares with a tolerance, so 0.2 read from ".2" matches.
      QCOMPARE(*read, c.inches);
    }
  }
  // The stored form uses '.'; text that already uses '.' is kept as typed.
  QCOMPARE(StoredPrintMargin("0,5", ','), QString("0.5"));
  QCOMPARE(StoredPrintMargin(".2", ','), QString(".2"));
}

// Creates the GUI application object that fonts and text drawing need.
QTEST_MAIN(PrintPageTest)
#include "print_page_test.moc"
