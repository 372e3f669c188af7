// The conversion dialog hands its output to the new document in pieces as
// the writer makes them: the document receives every byte of the output, in
// order, and is finished once.
#include "analysis/ui/convert_dialog.h"

#include <QComboBox>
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
  void ShowCheckSummary(const QString& summary, const QString&) override { summaries << summary; }

  Received received;
  QStringList summaries;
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
};

QTEST_MAIN(ConvertDialogTest)
#include "convert_dialog_test.moc"
