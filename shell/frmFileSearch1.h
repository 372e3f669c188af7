#pragma once
// Search for Files: finds files below a folder by name masks and, optionally,
// by a text they hold; lists them, opens the chosen ones and shows a picture
// of the selected NC program.
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "shell/file_finder.h"

class QCheckBox;
class QComboBox;
class QFileInfo;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvelle {

class PreviewWorker;
struct PreviewOutcome;
class WindowServices;

// Bits of the stored search options.
inline constexpr int kSearchSubfolders = 1;
inline constexpr int kSearchIgnoreCase = 2;

// What the window is given by the program and hands back to it.
struct FileSearchEnvironment {
  QString startFolder;  // the folder chosen last in this run, else the settings' start folder
  int options = kSearchSubfolders;
  QString masks = "*.nc;*.ncd";
  // Absolute path of the preview library.
  QString previewLibrary;
  // Opens a file in a document window (read-only when it is so or already open).
  std::function<void(const QString& path)> openFile;
  // The window closes: the folder, the options and the masks as typed.
  std::function<void(const QString& folder, int options, const QString& masks)> storeChoices;
};

class TsearchInFiles1 : public QWidget {
  Q_OBJECT
 public:
  TsearchInFiles1(QWidget* owner, const WindowServices& services,
                  FileSearchEnvironment environment);
  ~TsearchInFiles1() override;

  void FormCreate();
  void cmdScanClick();
  void cmdStopClick();
  void cmdCloseClick();
  void listFilesClick();
  void listFilesDblClick();
  void cbPreviewClick();
  void ShowPreview();
  // False (the window stays) while a search runs.
  bool FormCloseQuery() const { return finder_.Stopped(); }
  void FormClose();

  bool Searching() const { return !finder_.Stopped(); }
  // A picture is being drawn for the window (the list answers meanwhile).
  bool PreviewDrawing() const;
  // The full text of the status panel (the panel shortens long paths).
  const QString& StatusText() const { return statusText_; }
  // Field n of a listed file (name, folder, type, date, size).
  static QString GetListColumn(const QTreeWidgetItem* item, int n);
  static QString FullPath(const QTreeWidgetItem* item);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void FileFound(const QString& name, const QString& folder, const QFileInfo& record);
  void ShowFolder(const QString& folder);
  void SetStatus(const QString& text);
  void Idle();
  // Moves the files found since the last slice into the list.
  void ShowFound();
  // The date and size columns wide enough for their widest texts.
  void FitDateAndSizeColumns();
  void PreviewReady(const PreviewOutcome& outcome);
  void SetPicture(const QImage& image);
  void FillPicture(bool crossed);

  TFileFinder finder_;
  QLabel* lblStartDir = nullptr;
  QComboBox* comboSearchDir = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QCheckBox* optSubDirs = nullptr;
  QLabel* lblFileMask = nullptr;
  QLineEdit* txtFileMask = nullptr;
  QLabel* lblCharStringDesc = nullptr;
  QLineEdit* txtCharString = nullptr;
  QCheckBox* optIgnoreCase = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QCheckBox* cbPreview = nullptr;
  QTreeWidget* listFiles = nullptr;
  QPushButton* cmdStop = nullptr;
  QPushButton* cmdScan = nullptr;
  QPushButton* cmdClose = nullptr;
  QLabel* statusBar = nullptr;

  const WindowServices& services_;
  FileSearchEnvironment environment_;
  QString statusText_;
  QImage picture_;
  // Draws off the GUI thread; deleted with the window without waiting.
  PreviewWorker* preview_ = nullptr;
  QList<QTreeWidgetItem*> found_;
  qint64 lastIdle_ = 0;
  bool shown_ = false;
};

}  // namespace corvelle
