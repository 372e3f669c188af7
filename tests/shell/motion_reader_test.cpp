// The main window's reader entry: a document window read as motion records
// with its own settings, G-code and APT CL alike.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ncmodel/motion_record.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::PartsOf;

class MotionReaderTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void gcodeDocumentGivesOneRecordPerBlock();
  void commentSetComesFromTheDocumentRead();
  void programWithLfLineEndsReadsBlockByBlock();
  void aptDocumentGoesToTheAptReader();
  void conversationalDocumentFollowsItsLabels();

 private:
  // Writes the bytes to a file in dir_, opens it through the main form and sets the document's
  // file type on the child that becomes active; returns null if the write falls short or no child
  // is active.
  TMDIChild* Open(const QString& name, const QByteArray& bytes, int fileType);
  platform::RecordingMessageService messages_;
  std::unique_ptr<platform::ScopedMessageService> scope_;
  // config_ is handed to the form through CORVELLE_CONFIG_DIR; dir_ holds the documents that Open
  // writes.
  std::unique_ptr<QTemporaryDir> config_, dir_;
  std::unique_ptr<TMainForm> form_;
};

void MotionReaderTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  dir_ = std::make_unique<QTemporaryDir>();
  // Set before the form is built, so each test's form starts from its own empty config directory.
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  SetProgramArguments({});
  // While scope_ lives, messages go to messages_; it is reset only after the form, so messages
  // raised while closing are still caught.
  scope_ = std::make_unique<platform::ScopedMessageService>(&messages_);
  form_ = std::make_unique<TMainForm>();
  form_->FormCreate();
}

void MotionReaderTest::cleanup() {
  // Clearing the modified flag on every child means closing the form meets no document with
  // unsaved changes.
  for (TMDIChild* child : form_->Children()) child->SetModified(false);
  form_->close();
  form_.reset();
  scope_.reset();
}

TMDIChild* MotionReaderTest::Open(const QString& name, const QByteArray& bytes, int fileType) {
  const QString path = dir_->filePath(name);
  QFile f(path);
  // A short write counts as failure, just like a file that won't open.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return nullptr;
  f.close();
  // The child opened here is the one ActiveChild returns on the next line.
  form_->OpenFileInChild(path, false);
  TMDIChild* child = form_->ActiveChild();
  if (child) child->Document().SetFileType(fileType);
  return child;
}

void MotionReaderTest::gcodeDocumentGivesOneRecordPerBlock() {
  TMDIChild* child = Open("part.nc", "G0 X0 Y0\r\nG1 X10 F100\r\nG2 X20 Y0 I5 J0\r\nM30\r\n", 0);
  QVERIFY(child);
  std::vector<CorvelleExportRecMemory> records;
  QVERIFY(PartsOf(*form_).analysis->BuildMotionRecords(child, records, nullptr, 0x70000, 0, 0));
  QCOMPARE(records.size(), size_t(4));
  QCOMPARE(records[1].X, 10.0);
  QCOMPARE(records[1].Feed, 100.0);
  QCOMPARE(records[2].X, 20.0);
  // The arc starts at X10, so the relative I5 becomes 10 + 5 = 15.
  QCOMPARE(records[2].I, 15.0);  // centre made absolute
  QCOMPARE(records[2].Line, 3);
}

void MotionReaderTest::programWithLfLineEndsReadsBlockByBlock() {
  TMDIChild* child = Open("linux.nc", "G0 X0 Y0\nG1 X10 F100\nG1 Y5\n", 0);
  QVERIFY(child);
  std::vector<CorvelleExportRecMemory> records;
  QVERIFY(PartsOf(*form_).analysis->BuildMotionRecords(child, records, nullptr, 0, 0, 0));
  // Only the first three records are checked, so any extra records don't fail the test.
  QVERIFY(records.size() >= 3);
  QCOMPARE(records[1].X, 10.0);
  QCOMPARE(records[2].Y, 5.0);
  QCOMPARE(records[2].Line, 3);
}

void MotionReaderTest::commentSetComesFromTheDocumentRead() {
  TMDIChild* semicolon = Open("a.nc", "G1 X1 ;X5\r\n", 0);
  QVERIFY(semicolon);
  // Comment starters are set for this one document, and the reader takes them from the document it
  // reads.
  form_->DocumentSettings()->SetCommentStarters("(", semicolon);
  std::vector<CorvelleExportRecMemory> records;
  PartsOf(*form_).analysis->BuildMotionRecords(semicolon, records, nullptr, 0, 0, 0);
  QCOMPARE(records.front().X, 5.0);  // ';' is no comment here: the later X wins

  // With ';' added, the rest of the line after it is a comment, so X1 stays.
  form_->DocumentSettings()->SetCommentStarters("(;", semicolon);
  records.clear();
  PartsOf(*form_).analysis->BuildMotionRecords(semicolon, records, nullptr, 0, 0, 0);
  QCOMPARE(records.front().X, 1.0);
}

void MotionReaderTest::aptDocumentGoesToTheAptReader() {
  TMDIChild* child = Open("part.apt", "GOTO/1,2,3\r\nGOTO/1,A,3\r\nGOTO/4,5,6\r\n", 2);
  QVERIFY(child);
  std::vector<CorvelleExportRecMemory> records;
  // The malformed statement is skipped and reported; the rest is read.
  QVERIFY(!PartsOf(*form_).analysis->BuildMotionRecords(child, records, nullptr, 0, 0, 0));
  QVERIFY(records.size() >= 2);
  QCOMPARE(records.front().X, 1.0);
  QCOMPARE(records.back().Z, 6.0);
  bool marked = false;
  // At least one record must carry the UnreadableValue bit.
  for (const auto& r : records) marked |= (r.Errors & ErrorBits::UnreadableValue) != 0;
  QVERIFY(marked);
}

void MotionReaderTest::conversationalDocumentFollowsItsLabels() {
  // CALL LBL 1 jumps to the block after END PGM, so X20 Y5 is only reached by following the label.
  TMDIChild* child = Open("part.h",
                          "0 BEGIN PGM P1 MM\r\n1 L X+10 Y+0 R0 FMAX\r\n2 CALL LBL 1\r\n"
                          "3 END PGM P1 MM\r\n4 LBL 1\r\n5 L X+20 Y+5 R0 F100\r\n6 LBL 0\r\n",
                          3);
  QVERIFY(child);
  std::vector<CorvelleExportRecMemory> records;
  QVERIFY(PartsOf(*form_).analysis->BuildConversationalMotionRecords(child, records, 0));
  bool reachedLabel = false;
  for (const auto& r : records) reachedLabel |= r.X == 20.0 && r.Y == 5.0;
  QVERIFY(reachedLabel);

  std::vector<CorvelleExportRecMemory> markers;
  QVERIFY(PartsOf(*form_).analysis->BuildConversationalMotionRecords(child, markers, 1));
  // Labels kept as markers: the lines are read once each, in order.
  for (size_t i = 1; i < markers.size(); ++i) QVERIFY(markers[i].Line > markers[i - 1].Line);
}

// QTEST_MAIN creates the application and runs each private slot, calling init before it and
// cleanup after it.
QTEST_MAIN(MotionReaderTest)
#include "motion_reader_test.moc"
