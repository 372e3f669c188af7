#pragma once
// The CNC Reference window: the user's own reference file (rich text) with
// its search terms, a search box that keeps recent searches, search again
// with wrap-around, keep on top, Edit (the desktop's application for the
// file) and a reload. Its place, the option and the searches are kept under
// the settings key's "\CNCRef".
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace corvelle {

class WindowServices;

struct CncReferencePlaces {
  QString referenceFile;    // the user's reference file
  QString storeFile;        // the registry store
  std::string settingsKey;  // the settings key; the window's values lie below it
};

class TCNCRef : public QWidget {
  Q_OBJECT
 public:
  TCNCRef(const WindowServices& services, CncReferencePlaces places, QWidget* parent = nullptr);

  void FormShow();
  void cbOnTopClick();
  void cmdEditClick();
  void cmdRefreshClick();
  void mruEditSearchArgClick();
  void cmdSearchAgainClick();
  void cmdCloseClick() { close(); }
  void LoadSearchTerms(bool keepRecent);

  // The search box's list, as the user sees it.
  QStringList SearchList() const;
  // The first line the viewer shows (the scroll position's line).
  int FirstVisibleLine() const;
  // The line of the caret (0-based paragraph).
  int CaretLine() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Esc anywhere in the window answers Close.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QComboBox* mruEditSearchArg = nullptr;
  QToolButton* cmdSearchAgain = nullptr;
  QTextEdit* richeditRef = nullptr;
  QCheckBox* cbOnTop = nullptr;
  QPushButton* cmdEdit = nullptr;
  QToolButton* cmdRefresh = nullptr;
  QPushButton* cmdClose = nullptr;

  QString referenceFilePath_;
  std::string referenceKey_;

  // Reads the file into the viewer; false (not-found text shown) when missing.
  bool LoadFile();
  void SetSearchList(const std::vector<std::string>& list);
  std::vector<std::string> CurrentList() const;
  bool FindFrom(int position);
  void SetOnTop(bool on);

  const WindowServices& services_;
  CncReferencePlaces places_;
  std::vector<std::string> fileTerms_;
  bool shown_ = false;
};

}  // namespace corvelle
