// The File menu's commands on a host that is not the main window: open from
// the dialog, the recent files, Save with its backup copy and its failures,
// Save As and the run's modes that withhold it.
#include "shell/file_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "shell/file_commands_host.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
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

// A document area and a File menu, and nothing of the main window.
class Host : public FileCommandsHost {
 public:
  ScriptedServices services;
  std::unique_ptr<settings::RegData> settings = std::make_unique<settings::RegData>();
  StartupModes startup;
  QMdiArea area;
  QMenu fileMenu;
  QAction save{"Save"}, saveAs{"Save As"}, insert{"Insert"}, openRelated{"Open Related"},
      closeRelated{"Close Related"}, print{"Print"};
  QStringList missing;

  // Shown, so that the document opened last is the active one.
  Host() { area.show(); }

  const WindowServices& Services() const override { return services; }
  settings::RegData* Settings() const override { return settings.get(); }
  const StartupModes& Startup() const override { return startup; }
  void NoLongerReuseFirstWindow() override { startup.ReuseFirstWindow = false; }
  QString LastFolder() const override { return QString(); }
  QString StartFolder() const override { return QString(); }
  QWidget* Window() override { return &area; }
  QAction* Command(const char* name) const override {
    auto* self = const_cast<Host*>(this);
    const QString n = QString::fromLatin1(name);
    QAction* const items[] = {&self->save,        &self->saveAs,       &self->insert,
                              &self->openRelated, &self->closeRelated, &self->print};
    const char* names[] = {"mnuFSave",        "mnuFSaveAs",       "mnuFInsert",
                           "mnuFOpenRelated", "mnuFCloseRelated", "mnuFPrint"};
    for (int i = 0; i < 6; ++i)
      if (n == names[i]) return items[i];
    return nullptr;
  }
  QMenu* Menu(const char*) const override { return const_cast<QMenu*>(&fileMenu); }
  void SetApplicationTitle(const QString&) override {}
  void SetSaveEnabled(bool) override {}
  void ShowFileType(int) override {}
  void ShowMissingFile(const QString& name) override { missing << name; }
  QMdiArea* DocumentArea() const override { return const_cast<QMdiArea*>(&area); }
  TMDIChild* ActiveDocument() const override {
    QMdiSubWindow* sub = area.activeSubWindow() ? area.activeSubWindow() : area.currentSubWindow();
    return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
  }
  QList<TMDIChild*> Documents() const override {
    QList<TMDIChild*> all;
    for (QMdiSubWindow* sub : area.subWindowList())
      if (auto* child = qobject_cast<TMDIChild*>(sub->widget())) all << child;
    return all;
  }
  TMDIChild* NewDocumentWindow() override {
    auto* child = new TMDIChild(nullptr);
    area.addSubWindow(child);
    return child;
  }
  void ApplyEditorSettings(TMDIChild*) override {}
  void DescribeDocument(TMDIChild*) override {}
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
    FileCommands files(host);
    host.services.dialogs.next = {a, dir.filePath("gone.nc"), b};
    host.services.dialogs.readOnlyTicked = true;
    files.Open();
    QCOMPARE(host.Documents().size(), 2);
    QCOMPARE(host.missing, QStringList{dir.filePath("gone.nc")});
    QCOMPARE(host.Documents()[0]->Document().Path(), a);
    // Ticked in the dialog: read-only, and Save is off for it.
    QVERIFY(host.Documents()[1]->Document().IsReadOnly());
    files.RefreshFileMenu();
    QVERIFY(!host.save.isEnabled());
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
    FileCommands files(host);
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
    FileCommands files(host);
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
