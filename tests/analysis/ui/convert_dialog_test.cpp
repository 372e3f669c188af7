// The conversion dialog hands its output to the new document in pieces as
// the writer makes them: the document receives every byte of the output, in
// order, and is finished once. The check's notes go into the document, and
// its summary stays in the window.
#include "analysis/ui/convert_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "analysis/conversion_output.h"
#include "gen_program_lib.h"
#include "tests/shell/convert_dialog_controls.h"

using namespace corvelle;
using namespace corvelle::analysis;

namespace {

// Lines of a generated program whose DXF is several pieces long.
constexpr std::size_t kProgramLines = 20000;
const std::string kSourceName = "/parts/bracket.nc";
// A piece that takes this long makes a conversion of a few pieces outlast
// the progress's wait.
constexpr int kSlowPieceMs = 200;
constexpr int kLookEveryMs = 20;
// A program whose conversational output runs a feed per revolution per
// minute: the check names the block, and the writer its G95.
const std::string kRevolutionFeedProgram =
    "G21 G90 G94\r\nG0 X0 Y0 Z5.\r\nG95 G1 X20. F0.1\r\nG94 G1 Y20. F300.\r\nM30\r\n";
constexpr const char* kFeedModeNote =
    "Not converted: runs differently: feed per minute in place of per revolution";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

struct Received {
  std::vector<std::string> Pieces;
  std::string Whole;  // the pieces, and the check's notes among them
  int Documents = 0;
  int FileType = -1;
  int Finished = 0;
  int Discarded = 0;
  // The piece whose writing runs out of memory, as the editor does when its
  // text finds no room; -1: none.
  int FailingPiece = -1;
  // How long taking a piece lasts.
  int PieceMs = 0;
  // The check's notes find no room in the document.
  bool NotesFail = false;
};

class RecordingDocument final : public ConvertedDocument {
 public:
  explicit RecordingDocument(Received& received) : received_(received) {}
  void Write(std::string_view piece) override {
    QThread::msleep(static_cast<unsigned long>(received_.PieceMs));
    if (static_cast<int>(received_.Pieces.size()) == received_.FailingPiece) throw std::bad_alloc();
    received_.Pieces.emplace_back(piece);
    received_.Whole.append(piece);
  }
  std::string_view Text() override { return received_.Whole; }
  void AddNotes(const std::vector<OutputNote>& notes) override {
    if (received_.NotesFail) throw std::bad_alloc();
    received_.Whole = WithNotes(received_.Whole, notes);
  }
  void Finish() override { ++received_.Finished; }
  void Discard() override { ++received_.Discarded; }

 private:
  Received& received_;
};

class RecordingHost final : public ConvertHost {
 public:
  explicit RecordingHost(std::string text) : text_(std::move(text)) {}
  std::string_view Text() const override { return text_; }
  NcContext Context() const override { return {}; }
  std::string SourceName() const override { return kSourceName; }
  ConversionSettings ReadSettings() const override { return {}; }
  void WriteSettings(const ConversionSettings&) override {}
  bool NoticeInhibited() const override { return true; }
  void InhibitNotice() override {}
  QString PostProcessorProgram() const override { return {}; }
  bool SaveSourceTo(const QString&) override { return false; }
  std::unique_ptr<ConvertedDocument> CreateDocument(int fileType, std::size_t) override {
    ++received.Documents;
    received.FileType = fileType;
    return std::make_unique<RecordingDocument>(received);
  }
  void ShowError(const QString&, const QString& text) override { errors << text; }
  void ShowOutOfMemory() override { ++outOfMemoryShown; }
  QString TempFolder() const override { return QDir::tempPath(); }
  void ShowCheckSummary(const QString& summary, const QString& findText) override {
    summaries << summary;
    findTexts << findText;
  }

  Received received;
  QStringList summaries;
  QStringList findTexts;
  QStringList errors;
  int outOfMemoryShown = 0;

 private:
  std::string text_;
};

}  // namespace

class ConvertDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void outputReachesTheNewDocumentInPieces() {
    RecordingHost host(bench::GenerateProgram(kProgramLines));
    TConvert window(host, nullptr);
    const testing::ConvertControls dialog(&window);
    dialog.comboOutputFormat->setCurrentIndex(OutputDxf);
    dialog.cmdProcess->click();

    ConversionRequest request;
    request.FileType = FileTypeGCode;
    request.OutputKind = OutputDxf;
    request.Text = host.Text();
    request.SourceName = kSourceName;
    const ConversionResult whole = RunConversion(request);
    QVERIFY(whole.Text.size() > 2 * kConversionChunkBytes);

    QCOMPARE(host.received.Documents, 1);
    QCOMPARE(host.received.FileType, whole.NewFileType);
    QCOMPARE(host.received.Finished, 1);
    QVERIFY(host.received.Pieces.size() > 2);
    std::string joined;
    for (const std::string& piece : host.received.Pieces) {
      QVERIFY(piece.size() < 2 * kConversionChunkBytes);
      joined += piece;
    }
    QVERIFY2(joined == whole.Text, "the document's text differs from the output");
    QVERIFY(host.errors.isEmpty());
  }

  // A program no control can take opens no document at all.
  void aRefusedProgramOpensNoDocument() {
    RecordingHost host("G0 X0 Y0\r\nG1 X1" + std::string(309, '0') + ". F100.\r\nM30\r\n");
    TConvert window(host, nullptr);
    const testing::ConvertControls dialog(&window);
    dialog.comboOutputFormat->setCurrentIndex(OutputDxf);
    dialog.cmdProcess->click();
    QCOMPARE(host.received.Documents, 0);
    QCOMPARE(host.errors.size(), 1);
  }

  // The editor runs out of memory halfway through the output: the new
  // document goes, the memory message is shown and the dialog ends as
  // cancelled; no piece after the failure is written, nothing is finished.
  void memoryRunningOutHalfwayLeavesNoDocument() {
    RecordingHost host(bench::GenerateProgram(kProgramLines));
    host.received.FailingPiece = 2;
    TConvert window(host, nullptr);
    const testing::ConvertControls dialog(&window);
    dialog.comboOutputFormat->setCurrentIndex(OutputDxf);
    dialog.cmdProcess->click();
    QCOMPARE(host.received.Documents, 1);
    QCOMPARE(host.received.Pieces.size(), std::size_t{2});
    QCOMPARE(host.received.Finished, 0);
    QCOMPARE(host.received.Discarded, 1);
    QCOMPARE(host.outOfMemoryShown, 1);
    QVERIFY(host.errors.isEmpty());
    QCOMPARE(window.result(), int(QDialog::Rejected));
  }

  // A conversion that runs past the progress's wait shows its progress while
  // the output still comes in, and Esc on it stops the conversion: the part
  // written goes, and no memory message is shown.
  void aLongConversionShowsItsProgressAndStops() {
    RecordingHost host(bench::GenerateProgram(kProgramLines * 4));
    TConvert window(host, nullptr);
    const testing::ConvertControls dialog(&window);
    dialog.comboOutputFormat->setCurrentIndex(OutputDxf);
    // The progress hears Esc once it shows and the document has taken some
    // of the output: however slow the machine, the stop comes midway.
    QTimer escape;
    escape.setInterval(kLookEveryMs);
    bool seen = false;
    connect(&escape, &QTimer::timeout, [&seen, &host] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("workProgress") && w->isVisible()) {
          seen = true;
          if (host.received.Pieces.size() >= 2) QTest::keyClick(w, Qt::Key_Escape);
        }
    });
    // Each piece takes a while, as a big program's do on a loaded machine.
    host.received.PieceMs = kSlowPieceMs;
    escape.start();
    dialog.cmdProcess->click();
    escape.stop();
    QVERIFY(seen);
    QVERIFY(host.received.Pieces.size() >= 2);
    QCOMPARE(host.received.Discarded, 1);
    QCOMPARE(host.received.Finished, 0);
    QCOMPARE(host.outOfMemoryShown, 0);
    QCOMPARE(window.result(), int(QDialog::Rejected));
  }

  // An output that names a block that runs differently: the document holds
  // the note where the block stands, the host is told the summary and what
  // Search looks for, and the window stays open showing the summary until
  // it is closed. An output that runs as its source closes the window.
  void aNamedBlockIsSaidInTheWindowWhichStaysOpen() {
    RecordingHost host(kRevolutionFeedProgram);
    TConvert window(host, nullptr);
    const testing::ConvertControls dialog(&window);
    QLabel* summary = testing::NamedChild<QLabel>(&window, "lblCheckSummary");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    dialog.comboOutputFormat->setCurrentIndex(OutputConversational);
    dialog.cmdProcess->click();
    QCOMPARE(host.received.Finished, 1);
    QCOMPARE(host.summaries.size(), 1);
    const std::vector<std::string> lines = Lines(host.received.Whole);
    int noteLine = 0;
    for (std::size_t i = 0; i < lines.size() && noteLine == 0; ++i)
      if (lines[i].find(kFeedModeNote) != std::string::npos) noteLine = static_cast<int>(i) + 1;
    QVERIFY2(noteLine > 0, host.received.Whole.c_str());
    const QString expected = QStringLiteral(
                                 "2 blocks not converted, 1 of them would run differently: the "
                                 "first at line %1")
                                 .arg(noteLine);
    QCOMPARE(host.summaries.front(), expected);
    QCOMPARE(host.findTexts.front(), QStringLiteral("Not converted: runs differently"));
    QVERIFY(window.isVisible());
    QVERIFY(summary->isVisible());
    QCOMPARE(summary->text(), expected);
    QCOMPARE(window.result(), int(QDialog::Rejected));
    dialog.cmdCancel->click();
    QVERIFY(!window.isVisible());

    RecordingHost plain("G21 G90 G94\r\nG0 X0 Y0 Z5.\r\nG1 X20. F100.\r\nM30\r\n");
    TConvert closes(plain, nullptr);
    const testing::ConvertControls second(&closes);
    second.comboOutputFormat->setCurrentIndex(OutputGCodeRelative);
    second.cmdProcess->click();
    QCOMPARE(plain.summaries,
             QStringList{QStringLiteral("Every block converted: the output runs as its source")});
    QCOMPARE(closes.result(), int(QDialog::Accepted));
  }

  // The notes find no room in the document: it goes, with the memory
  // message, as when its text runs out of room.
  void notesWithoutRoomLeaveNoDocument() {
    RecordingHost host(kRevolutionFeedProgram);
    host.received.NotesFail = true;
    TConvert window(host, nullptr);
    const testing::ConvertControls dialog(&window);
    dialog.comboOutputFormat->setCurrentIndex(OutputConversational);
    dialog.cmdProcess->click();
    QCOMPARE(host.received.Documents, 1);
    QCOMPARE(host.received.Finished, 0);
    QCOMPARE(host.received.Discarded, 1);
    QCOMPARE(host.outOfMemoryShown, 1);
    QVERIFY(host.summaries.isEmpty());
    QCOMPARE(window.result(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(ConvertDialogTest)
#include "convert_dialog_test.moc"
