#pragma once
// "Port Explorer": a serial line watched and typed on by hand. It borrows the
// DNC serial link with its own line settings (kept in the machine table's
// last entry and in the registry), shows both directions with prefixes and
// control characters in one of four ways, and may log the traffic to a
// private temporary file that opens as a read-only document when the window
// closes.
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "dnc/machine_table.h"
#include "dnc/port_terminal.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTemporaryFile;
class QsciScintilla;

namespace corvelle {
class WindowServices;
namespace platform {
class SerialLink;
}
}  // namespace corvelle

namespace corvelle::dnc {

class TDNCTerm : public QDialog {
  Q_OBJECT
 public:
  // Opens the log file (path) as a read-only document; the window deletes
  // the file afterwards.
  using LogOpener = std::function<void(const QString& path)>;

  TDNCTerm(platform::SerialLink& link, DncMachines& machines, const WindowServices& services,
           QString storeFile, LogOpener openLog, QWidget* owner = nullptr);
  ~TDNCTerm() override;

  // A light is lit when its label says so (tests and the user read it).
  static bool Lit(const QLabel* light);
  // The log file while there is one (empty otherwise).
  QString LogFileName() const;

  void cmdOpenPortClick();
  void cmdClosePortClick();
  void comboSpeedChange();
  void txtTermKeyPress(uint8_t key);
  void cmdClearClick();
  void cmdCloseClick();
  void PortTriggerAvail(int count);
  void SetDirection(int32_t direction);
  std::string ControlCharText(uint8_t code) const;
  void LogTimeStamp();
  void LogLineSettings();

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  ControlDisplay Display() const;
  TerminalSettings SettingsFromLists() const;
  void FillEntry();
  bool PortIsOpen() const;
  void ShowOpenState();
  void ShowClosedState();
  bool ReopenWithLists();
  void InsertShown(const std::string& text);
  int VisibleColumns() const;
  int CaretColumn() const;
  void WriteLog(const std::string& text);
  void SetLight(QLabel* light, bool on);
  void WatchLines();
  void FormShow();
  void FormClose();

  platform::SerialLink& link_;
  DncMachines& machines_;
  const WindowServices& services_;
  QString storeFile_;
  LogOpener openLog_;

  int32_t direction_ = kDirectionNone;
  std::unique_ptr<QTemporaryFile> log_;
  bool logging_ = false;
  bool closed_ = false;
  QMetaObject::Connection avail_;
  QMetaObject::Connection gone_;
  QTimer lineWatch_;  // TX, CTS and DSR lights while the port is open
  QElapsedTimer txLit_;

  QsciScintilla* txtTerm = nullptr;
  QLabel* lblStatus = nullptr;
  QLabel* statLgtRec = nullptr;
  QLabel* statLgtSend = nullptr;
  QLabel* statLgtDSR = nullptr;
  QLabel* statLgtCTS = nullptr;
  QPushButton* cmdOpenPort = nullptr;
  QPushButton* cmdClosePort = nullptr;
  QCheckBox* cboxLog = nullptr;
  QCheckBox* cboxCRLF = nullptr;
  QCheckBox* cboxEcho = nullptr;
  QGroupBox* gboxCCDisp = nullptr;
  QRadioButton* optNone = nullptr;
  QRadioButton* optCtrl = nullptr;
  QRadioButton* optSOH = nullptr;
  QRadioButton* optReact = nullptr;
  QPushButton* cmdClear = nullptr;
  QPushButton* cmdClose = nullptr;
  QComboBox* comboPort = nullptr;
  QComboBox* comboSpeed = nullptr;
  QComboBox* comboDataBits = nullptr;
  QComboBox* comboStopBits = nullptr;
  QComboBox* comboParity = nullptr;
  QComboBox* comboHandshake = nullptr;
  QTimer timeLight;
};

}  // namespace corvelle::dnc
