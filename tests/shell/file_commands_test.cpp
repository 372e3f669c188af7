// The File menu's commands on their services, without the main window: open from
// the dialog, the recent files, Save with its backup copy and its failures,
// Save As and the run's modes that withhold it.
#include "shell/file_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "shell/main_form_menus.h"
#include "shell/main_form_services.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shell/settings_wiring.h"
#include "shell/startup_modes.h"
#include "shell_test_files.h"

using namespace corvelle;

namespace {

// Picks the files the test names instead of asking; counts the dialogs.
class ScriptedDialogs : public FileDialogService {
 public:
  QStringList next;
  bool readOnlyTicked = false;
  int opened = 0, saved = 0;
  FileDialogRequest last;
  bool RunOpen(QWidget*, FileDialogRequest& request) override {
    ++opened;
    return Answer(request);
  }
  bool RunSave(QWidget*, FileDialogRequest& request) override {
    ++saved;
    return Answer(request);
  }

 private:
  bool Answer(FileDialogRequest& request) {
    last = request;
    if (next.isEmpty()) return false;
    request.files = next;
    request.readOnlyTicked = readOnlyTicked;
    next.clear();
    return true;
  }
};

class ScriptedServices : public WindowServices {
 public:
  mutable ScriptedDialogs dialogs;
  mutable QStringList shown;
  mutable QList<platform::MessageButton> answers;  // scripted; else the default button
  platform::MessageButton ShowMessage(const QString&, const QString& text, platform::MessageIcon,
                                      int, platform::MessageButton answer) const override {
    shown << text;
    return answers.isEmpty() ? answer : answers.takeFirst();
  }
  FileDialogService& FileDialogs() const override { return dialogs; }
};

// The file commands' services over a bare frame with the program's menus, a
// document area and settings of their own, and nothing else of the main window.
struct Host {
  Host() {
    window.setCentralWidget(area);
    // Shown, so that the document opened last is the active one.
    window.show();
  }

  FileCommandsServices Services() {
    return {frame,
            run,
            documents,
            [this] { startup.ReuseFirstWindow = false; },
            [] { return QString(); },
            [this] {
              auto* child = new TMDIChild(nullptr);
              area->addSubWindow(child);
              return child;
            },
            [](TMDIChild*) {},
            [](TMDIChild*) {},
            [](const QString&) {},
            [](bool) {},
            [](int) {},
            [this](const QString& name) { missing << name; }};
  }
  QList<TMDIChild*> Documents() const { return documents.All(); }
  TMDIChild* ActiveDocument() const { return documents.Active(); }

  ScriptedServices services;
  std::shared_ptr<settings::RegData> settings = std::make_shared<settings::RegData>();
  SettingsWiring wiring{settings};
  StartupModes startup;
  bool translated = false;
  QMainWindow window;
  MainFormMenus menus{window.menuBar(), &window};
  QMdiArea* area = new QMdiArea;
  MainFrame frame{window, menus, services};
  RunSettings run{wiring, startup, translated};
  DocumentList documents{*area};
  QStringList missing;
};

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class FileCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void openFromTheDialogGoesToTheRecentFilesAndKeepsReadOnly() {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.nc"), b = dir.filePath("b.nc");
    testing::WriteFile(a, "G0 X1\r\n");
    testing::WriteFile(b, "G0 X2\n");
    Host host;
    FileCommands files(host.Services());
    host.services.dialogs.next = {a, dir.filePath("gone.nc"), b};
    host.services.dialogs.readOnlyTicked = true;
    files.Open();
    QCOMPARE(host.Documents().size(), 2);
    QCOMPARE(host.missing, QStringList{dir.filePath("gone.nc")});
    QCOMPARE(host.Documents()[0]->Document().Path(), a);
    // Ticked in the dialog: read-only, and Save is off for it.
    QVERIFY(host.Documents()[1]->Document().IsReadOnly());
    files.RefreshFileMenu();
    QVERIFY(!host.frame.Command("mnuFSave")->isEnabled());
    // The last opened first.
    QCOMPARE(platform::DecodeCp1252(host.settings->GetRecentFile(0)), b);
    QCOMPARE(platform::DecodeCp1252(host.settings->GetRecentFile(1)), a);

    // A recent file already open opens again read-only.
    files.OpenRecentEntry(1);
    QCOMPARE(host.Documents().size(), 3);
    QVERIFY(host.Documents()[2]->Document().IsReadOnly());
    QCOMPARE(host.Documents()[2]->Document().Path(), a);
  }

  void saveWritesTheDocumentWithItsBackupAndSaysWhatFailed() {
    QTemporaryDir dir;
    const QString path = dir.filePath("part.nc");
    testing::WriteFile(path, "G0 X1\r\nG1 Y2\r\n");
    Host host;
    host.settings->SetAutoBackup(true);
    FileCommands files(host.Services());
    files.OpenFileInChild(path, false);
    TMDIChild* child = host.ActiveDocument();
    QVERIFY(child);
    child->Document().ReplaceRange(0, 2, "G1");
    QVERIFY(child->IsModified());
    files.Save();
    QCOMPARE(Read(path), QByteArray("G1 X1\r\nG1 Y2\r\n"));
    QCOMPARE(Read(dir.filePath("part.bak")), QByteArray("G0 X1\r\nG1 Y2\r\n"));
    QVERIFY(!child->IsModified());
    QVERIFY(host.services.shown.isEmpty());

    // The folder is gone: the message names the file, the document stays modified.
    child->Document().ReplaceRange(0, 2, "G2");
    QVERIFY(QDir(dir.path()).removeRecursively());
    files.Save();
    QCOMPARE(host.services.shown.size(), 1);
    QVERIFY(host.services.shown[0].startsWith("Cannot save " + path));
    QVERIFY(child->IsModified());
  }

  void saveAsNamesTheFileAndLiftsReadOnly() {
    QTemporaryDir dir;
    const QString path = dir.filePath("ro.nc");
    testing::WriteFile(path, "G0 X1\r\n");
    Host host;
    FileCommands files(host.Services());
    files.OpenFileInChild(path, true);
    TMDIChild* child = host.ActiveDocument();
    QVERIFY(child && child->Document().IsReadOnly());

    // Save on a read-only document goes to Save As; the extension comes from
    // the filter when the name has none.
    host.settings->SetFilter("NC files|*.nc|All|*.*");
    host.services.dialogs.next = {dir.filePath("copy")};
    files.Save();
    QCOMPARE(host.services.dialogs.saved, 1);
    const QString copy = dir.filePath("copy.nc");
    QCOMPARE(Read(copy), QByteArray("G0 X1\r\n"));
    QCOMPARE(child->Document().Path(), copy);
    QVERIFY(!child->Document().IsReadOnly());
    QCOMPARE(platform::DecodeCp1252(host.settings->GetRecentFile(0)), copy);

    // An existing file is written over only when the user says so.
    testing::WriteFile(path, "KEEP\r\n");
    host.services.dialogs.next = {path};
    host.services.answers = {platform::kNo};
    QVERIFY(!files.SaveFileAs(child));
    QCOMPARE(Read(path), QByteArray("KEEP\r\n"));

    // A view-only run offers no Save As at all.
    host.startup.ViewMode = true;
    host.services.dialogs.next = {dir.filePath("other.nc")};
    files.SaveAs();
    QCOMPARE(host.services.dialogs.saved, 2);
    QVERIFY(!QFile::exists(dir.filePath("other.nc")));
  }
};

QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
