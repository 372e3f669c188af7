// The open and save dialogs' "Default Directory" button: it moves the open
// dialog into the configured folder and keeps the name typed so far.
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "appcore/file_dialogs.h"

using namespace corvelle;

class DefaultFolderDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void buttonMovesIntoTheFolderAndKeepsTheTypedName();
  void buttonIsDisabledWithoutAFolderAndAbsentWhenNotAsked();
  void startsInTheFileOrHomeFolderAndShowsWholeColumns();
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

// Without a folder asked for, the dialog starts in the named file's folder,
// else the user's own, never the folder the process runs in; the size and
// date columns show their texts whole.
void DefaultFolderDialogTest::startsInTheFileOrHomeFolderAndShowsWholeColumns() {
  QTemporaryDir root, running;
  const QString cwd = QDir::currentPath();
  QVERIFY(QDir::setCurrent(running.path()));
  {
    QFile big(root.filePath("part.nc"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(222 * 1024, 'X'));
  }
  FileDialogRequest request;
  std::unique_ptr<QFileDialog> home(MakeFileDialog(nullptr, request, false));
  QCOMPARE(QDir(home->directory()).canonicalPath(), QDir::home().canonicalPath());
  request.fileName = root.filePath("part.nc");
  std::unique_ptr<QFileDialog> dialog(MakeFileDialog(nullptr, request, true));
  QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(root.path()).canonicalPath());
  QVERIFY(QDir::setCurrent(cwd));
  dialog->setViewMode(QFileDialog::Detail);
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
  auto* list = dialog->findChild<QTreeView*>("treeView");
  QVERIFY(list);
  QTRY_VERIFY(list->model() && list->model()->rowCount(list->rootIndex()) > 0);
  // What each column's texts need (asked of the view as any item view).
  const QAbstractItemView* view = list;
  for (int column = 1; column < list->header()->count(); ++column) {
    if (list->header()->isSectionHidden(column)) continue;
    QTRY_VERIFY2(list->header()->sectionSize(column) >= view->sizeHintForColumn(column),
                 qPrintable(QString("column %1: %2 < %3")
                                .arg(column)
                                .arg(list->header()->sectionSize(column))
                                .arg(view->sizeHintForColumn(column))));
  }
  dialog->reject();
}

QTEST_MAIN(DefaultFolderDialogTest)
#include "default_folder_dialog_test.moc"
