// The open and save dialogs' "Default Directory" button: it moves the open
// dialog into the configured folder and keeps the name typed so far.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "appcore/file_dialogs.h"

using namespace corvelle;

class DefaultFolderDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void buttonMovesIntoTheFolderAndKeepsTheTypedName();
  void buttonIsDisabledWithoutAFolderAndAbsentWhenNotAsked();
};

void DefaultFolderDialogTest::buttonMovesIntoTheFolderAndKeepsTheTypedName() {
  QTemporaryDir root;
  const QString start = root.filePath("start");
  const QString elsewhere = root.filePath("elsewhere");
  QDir().mkpath(start);
  QDir().mkpath(elsewhere);
  for (bool save : {false, true}) {
    FileDialogRequest request;
    request.folder = elsewhere;
    request.defaultFolder = start;
    request.defaultFolderButton = true;
    request.filter = "NC(*.nc)|*.nc";
    std::unique_ptr<QFileDialog> dialog(MakeFileDialog(nullptr, request, save));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto* button = dialog->findChild<QPushButton*>(save ? "cmdSaveDefault" : "cmdOpenDefault");
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Default Directory"));
    QVERIFY(button->isEnabled());
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name);
    QTest::keyClicks(name, "part7.nc");
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(start).canonicalPath());
    QCOMPARE(name->text(), QString("part7.nc"));
    QVERIFY(dialog->isVisible());
    // The button stretches with the dialog; it keeps its height.
    const int height = button->height();
    const QSize larger = dialog->size() + QSize(200, 100);
    dialog->resize(larger);
    QTRY_COMPARE(dialog->size(), larger);  // laid out again at the new size
    QCOMPARE(button->height(), height);
    dialog->reject();
  }
}

void DefaultFolderDialogTest::buttonIsDisabledWithoutAFolderAndAbsentWhenNotAsked() {
  FileDialogRequest request;
  request.defaultFolderButton = true;
  std::unique_ptr<QFileDialog> dialog(MakeFileDialog(nullptr, request, false));
  auto* button = dialog->findChild<QPushButton*>("cmdOpenDefault");
  QVERIFY(button);
  QVERIFY(!button->isEnabled());
  request.defaultFolderButton = false;
  std::unique_ptr<QFileDialog> plain(MakeFileDialog(nullptr, request, false));
  QVERIFY(!plain->findChild<QPushButton*>("cmdOpenDefault"));
}

QTEST_MAIN(DefaultFolderDialogTest)
#include "default_folder_dialog_test.moc"
