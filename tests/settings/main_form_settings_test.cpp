// The main window's use of the settings: loaded at start-up (with a reset that
// empties the per-file-type file), described documents, saved at close.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/atomic_file_writer.h"
#include "platform/registry_store.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;

namespace {
// The registry key that the tests fill before start-up and read after close. Adding "REMEX" makes
// a key name with the suffix joined directly to it.
const std::string kKey = "\\Software\\Corvelle9";
}

// QtTest runs init before each slot. All slots share one temporary folder, so init deletes the
// previous slot's registry and INI files.
class MainFormSettingsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString RegistryPath() const { return dir_.path() + "/registry.reg"; }
  QString IniPath() const {
    // The per-file-type file is named after the running test executable's base name with "ebo.ini"
    // added, so the path matches whatever the binary is called.
    return dir_.path() + "/" +
           QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + "ebo.ini";
  }

 private slots:
  void init() {
    // This is set before any form exists, so the form's registry and INI files land in the
    // temporary folder that these tests read.
    qputenv("CORVELLE_CONFIG_DIR", dir_.path().toLocal8Bit());
    QFile::remove(RegistryPath());
    QFile::remove(IniPath());
    // With empty arguments, no command-line option or file from an earlier slot reaches start-up.
    SetProgramArguments({});
  }

  void resetAtStartEmptiesThePerFileTypeFileAndCloseSavesTheSettings() {
    platform::RegistryStore store(RegistryPath());
    store.WriteDword(kKey, "ToolbarSw", 0x24);
    store.CreateKey(kKey + "REMEX");
    QVERIFY(store.Save());
    QVERIFY(platform::WriteFileAtomically(IniPath(), "[nc]\nColorT=255\n"));

    platform::RecordingMessageService messages;
    platform::ScopedMessageService scoped(&messages);
    // The one message start-up shows is answered Yes, and afterwards the per-file-type file is
    // found empty.
    messages.ScriptAnswer(platform::kYes);
    {
      TMainForm form;
      form.FormCreate();
      QCOMPARE(int(messages.Shown().size()), 1);
      QCOMPARE(messages.Shown()[0].caption, QString("Ambrith Corvelle"));
      QVERIFY(form.DocumentSettings());
      QVERIFY(!form.DocumentSettings()->WasReset());  // seen and cleared by start-up
      QVERIFY(form.Startup().DncEnabled);
      // The stored ToolbarSw of 0x24 is not in force after start-up: the option reads 1.
      QCOMPARE(form.DocumentSettings()->GetToolbarOptions(), 1);
      std::string bytes;
      QVERIFY(platform::ReadFileBytes(IniPath(), &bytes));
      QCOMPARE(QByteArray::fromStdString(bytes), QByteArray());
      form.DocumentSettings()->SetToolbarOptions(2);
      // Closing inside the block destroys the form before the registry file is read again, so what
      // is read is what close saved.
      form.close();
    }
    platform::RegistryStore after(RegistryPath());
    QVERIFY(after.Load());
    QCOMPARE(after.ReadDword(kKey, "ToolbarSw").value_or(0), 2u);
    QCOMPARE(after.ReadString(kKey, "Reseq").value_or(""), std::string("10,10,2,4,0,0,1,1,0"));
    QVERIFY(!after.KeyExists(kKey + "REMEX"));
  }

  void theActiveDocumentUsesItsOptionSet() {
    platform::RegistryStore store(RegistryPath());
    // With EBO set, documents take values from the per-file-type sets, so the NC section's ColorT
    // of 255 applies to PART.NC.
    store.WriteDword(kKey, "EBO", 1);
    QVERIFY(store.Save());
    QVERIFY(platform::WriteFileAtomically(IniPath(), "[nc]\nColorT=255\n"));
    const QString program = dir_.path() + "/PART.NC";
    QVERIFY(platform::WriteFileAtomically(program, "G0 X0\n"));

    platform::RecordingMessageService messages;
    platform::ScopedMessageService scoped(&messages);
    TMainForm form;
    form.FormCreate();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.OpenFileInChild(program, false);
    TMDIChild* child = form.ActiveChild();
    QVERIFY(child);
    QCOMPARE(child->Document().Extension(), QString("NC"));
    QCOMPARE(form.DocumentSettings()->GetTextColor(child), 255);
    // The new colour goes to the NC section only; a null document still reads the global text
    // colour.
    form.DocumentSettings()->SetTextColor(0x00FF00, child);
    QCOMPARE(form.DocumentSettings()->GetTextColor(nullptr), settings::kClWindowText);

    form.mnuFNewClick();  // an untitled document gets the global values
    QVERIFY(form.ActiveChild() != child);
    QCOMPARE(form.DocumentSettings()->GetTextColor(form.ActiveChild()), settings::kClWindowText);
    form.close();

    std::string bytes;
    QVERIFY(platform::ReadFileBytes(IniPath(), &bytes));
    // 65280 is 0x00FF00 from the set above, and FContents=0 is added when the form saves at close.
    QCOMPARE(QByteArray::fromStdString(bytes), QByteArray("[nc]\nColorT=65280\nFContents=0\n"));
  }
};

QTEST_MAIN(MainFormSettingsTest)
#include "main_form_settings_test.moc"
