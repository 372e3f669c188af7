// A document window with a host that is not the main window: everything it
// needs of the program comes through the host interface, and a host that is
// gone is noticed.
#include "shell/document_host.h"

#include <Qsci/qsciscintilla.h>

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "appcore/editor_bytes.h"
#include "appcore/window_services.h"
#include "editing/find_ui/find_ui_support.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shell_test_files.h"

using namespace corvelle;

namespace {

constexpr char kCaption[] = "Test Host";

class Messages : public WindowServices {
 public:
  mutable QStringList shown;
  mutable QList<platform::MessageButton> answers;  // scripted; else the default button
  platform::MessageButton ShowMessage(const QString& caption, const QString& text,
                                      platform::MessageIcon, int,
                                      platform::MessageButton answer) const override {
    shown << caption + ": " + text;
    return answers.isEmpty() ? answer : answers.takeFirst();
  }
};

// Records what the document asks of it.
class RecordingHost : public QObject, public DocumentHost {
 public:
  Messages services;
  std::unique_ptr<settings::RegData> settings = std::make_unique<settings::RegData>();
  QList<double> progress;
  QStringList calls;
  QString savedPath;
  QByteArray savedBytes;
  bool savedFinalBreak = false;
  DialogPlace place;
  bool numberEveryBlock = false;
  bool viewOnly = false;
  bool macroLoaded = false;

  RecordingHost() { services.SetMessageCaption(kCaption); }

  const WindowServices& Services() const override { return services; }
  settings::RegData* DocumentSettings() const override { return settings.get(); }
  bool TextsTranslated() const override { return false; }
  bool ViewOnly() const override { return viewOnly; }
  bool TextOnly() const override { return false; }
  bool MacroLibraryLoaded() const override { return macroLoaded; }
  bool NumberEveryBlock() const override { return numberEveryBlock; }
  void SetNumberEveryBlock(bool on) override { numberEveryBlock = on; }
  DialogPlace* SharedDialogPlace() override { return &place; }
  void StoreDialogPosition() override { calls << "StoreDialogPosition"; }
  void ShowProgress(double value) override { progress << value; }
  void SetStatusPanelText(int n, const QString& text) override {
    calls << QString("status %1 %2").arg(n).arg(text);
  }
  QFont StatusFont() const override { return QFont(); }
  int PathPanelWidth() const override { return 370; }
  void SetApplicationTitle(const QString& title) override { calls << "title " + title; }
  void SetSaveEnabled(bool on) override { calls << QString("save %1").arg(on); }
  void SetNextChangeButtonsEnabled(bool) override {}
  void SetGotoMarkEnabled(bool, bool) override {}
  void ShowFileType(int fileType) override { calls << QString("type %1").arg(fileType); }
  QString CommandCaption(const char*) const override { return QString(); }
  QSize DocumentAreaSize() const override { return QSize(800, 600); }
  TMDIChild* ActiveChild() const override { return active; }
  void DescribeDocument(TMDIChild*) override { calls << "describe"; }
  void ApplyEditorSettings(TMDIChild*) override { calls << "editor settings"; }
  void ApplyEditorSettingsToAll() override {}
  bool SaveDocumentFile(NcDocument& document, const QString& path, bool) override {
    savedPath = path;
    savedBytes = QByteArray::fromStdString(document.Text());
    savedFinalBreak = document.FinalLineBreakDropped();
    return true;
  }
  bool SaveFileAs(TMDIChild*) override {
    calls << "save as";
    return false;
  }
  void EndManualCompareForChild(TMDIChild*) override {}
  void FindNextFrom(TMDIChild*) override { calls << "find next"; }
  void ShowFindReplace() override {}
  void QuickSend() override {}
  void RunMacroCommand() override {}

  TMDIChild* active = nullptr;
};

}  // namespace

class DocumentHostTest : public QObject {
  Q_OBJECT

 private slots:
  void documentLoadsSavesAndReportsThroughItsHost() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.nc";
    testing::WriteFile(path, QByteArray("G1 X1\r\n\0M30\r\n", 13));
    RecordingHost host;
    host.settings->SetWarnInfo(1);  // report NUL characters
    auto doc = std::make_unique<TMDIChild>(&host);
    host.active = doc.get();
    QVERIFY(doc->LoadFile(path, false));
    QCOMPARE(doc->Document().Path(), path);
    // The NUL stand-in comes from the host's settings, the notice goes
    // through the host's message service under its caption.
    QCOMPARE(doc->GetEditorText(), std::string("G1 X1\r\n\xACM30\r\n"));
    QCOMPARE(host.services.shown.size(), 1);
    QVERIFY(host.services.shown[0].startsWith(QString(kCaption) + ": Null characters"));
    QVERIFY(host.calls.contains("describe"));
    QVERIFY(host.calls.contains("editor settings"));
    QVERIFY(host.calls.contains("type 0"));
    QVERIFY(host.calls.contains("save 1"));
    QVERIFY(!host.progress.isEmpty());
    // A new window takes three quarters of the host's area.
    QCOMPARE(static_cast<QWidget*>(doc.get())->sizeHint(), QSize(600, 450));

    // Save goes to the host with the document's bytes; a read-only one asks
    // for Save As.
    doc->Editor()->append("G4");
    QVERIFY(doc->SaveDocument());
    QCOMPARE(host.savedPath, path);
    QVERIFY(host.savedBytes.endsWith("M30\r\nG4"));
    doc->Document().SetReadOnly(true);
    QVERIFY(!doc->SaveDocument());
    QVERIFY(host.calls.contains("save as"));

    // F3 is the host's Find Next.
    QTest::keyClick(doc->Editor(), Qt::Key_F3);
    QVERIFY(host.calls.contains("find next"));
  }

  // The document a window shows knows how its file's lines end: the form
  // read (typed Enter and replaced text follow it) and whether the loader took
  // a final CR LF off, which the save is told so it can put it back.
  void documentKeepsTheFilesLineBreakForm() {
    const struct {
      const char* name;
      QByteArray file;
      LineBreakForm form;
      bool finalBreakDropped;
      QByteArray typed;  // after Enter at the end of the first line and SetText
    } cases[] = {
        {"LF", "G1 X1\nM30\n", LineBreakForm::Lf, false, "G1 X1\n\nM30\n"},
        {"CR", "G1 X1\rM30\r", LineBreakForm::Cr, false, "G1 X1\r\rM30\r"},
        {"CR LF", "G1 X1\r\nM30\r\n", LineBreakForm::CrLf, true, "G1 X1\r\n\r\nM30"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
      const QString path = dir.path() + "/p.nc";
      testing::WriteFile(path, c.file);
      RecordingHost host;
      TMDIChild doc(&host);
      QVERIFY2(doc.LoadFile(path, false), c.name);
      QCOMPARE(doc.Document().LineBreak(), c.form);
      QCOMPARE(doc.Document().FinalLineBreakDropped(), c.finalBreakDropped);
      QCOMPARE(doc.Document().Extension(), QString("nc"));
      doc.Editor()->setCursorPosition(0, 5);
      QTest::keyClick(doc.Editor(), Qt::Key_Return);
      QCOMPARE(QByteArray::fromStdString(doc.Document().Text()), c.typed);
      QVERIFY(doc.SaveDocument());
      QCOMPARE(host.savedFinalBreak, c.finalBreakDropped);
      // Engines build results with CR LF; the document writes them in its form.
      doc.Document().SetText("A\r\nB");
      QByteArray expected = "A\r\nB";
      expected.replace("\r\n", QByteArray(LineBreakText(c.form).data(),
                                          static_cast<int>(LineBreakText(c.form).size())));
      QCOMPARE(QByteArray::fromStdString(doc.Document().Text()), expected);
    }
    // A new document is untitled and ends its lines CR LF.
    RecordingHost host;
    TMDIChild fresh(&host);
    QVERIFY(fresh.IsUntitled());
    QCOMPARE(fresh.Document().LineBreak(), LineBreakForm::CrLf);
    QVERIFY(!fresh.Document().IsReadOnly());
  }

  // The main window's close asks every document first. A "No" given while
  // macros are loaded clears the changed flag for the close that follows;
  // when another document then refuses, the flag comes back, so the edits
  // are asked about again later.
  void withdrawnCloseAnswerKeepsTheEditsMarked() {
    RecordingHost host;
    host.macroLoaded = true;
    TMDIChild doc(&host);
    doc.Editor()->append("G4");
    QVERIFY(doc.IsModified());
    host.services.answers << platform::kNo;
    QVERIFY(doc.AskToClose());
    QVERIFY(!doc.IsModified());
    doc.WithdrawCloseAnswer();
    QVERIFY(doc.IsModified());
    QVERIFY(doc.Editor()->text().endsWith("G4"));
    host.services.answers << platform::kCancel;
    QVERIFY(!doc.AskToClose());
    QCOMPARE(host.services.shown.size(), 2);
  }

  void viewOnlyHostKeepsTheDocumentReadOnly() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/v.nc";
    testing::WriteFile(path, "G1 X1\r\n");
    RecordingHost host;
    host.viewOnly = true;
    TMDIChild doc(&host);
    QVERIFY(doc.LoadFile(path, false));
    QVERIFY(doc.Editor()->isReadOnly());
  }

  void hostPointerForgetsAHostThatIsGone() {
    auto host = std::make_unique<RecordingHost>();
    const HostPointer pointer(host.get());
    QVERIFY(pointer);
    QCOMPARE(pointer.get(), static_cast<DocumentHost*>(host.get()));
    host.reset();
    QVERIFY(!pointer);
    QCOMPARE(pointer.get(), nullptr);
  }
};

QTEST_MAIN(DocumentHostTest)
#include "document_host_test.moc"
