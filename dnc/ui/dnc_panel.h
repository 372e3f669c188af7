#pragma once
// The DNC panel at the bottom of the main window: status and operation lines,
// counts, times, progress, the status lights and the Start, Stop, Auto Save,
// Close and track buttons. It only shows what the transfer controller says
// and reports its buttons; it decides nothing itself.
#include <QWidget>

#include "dnc/transfer_controller.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace corvelle::dnc {

class DncPanel : public QWidget {
  Q_OBJECT
 public:
  explicit DncPanel(QWidget* parent = nullptr);

  // Labels and button states from the controller's panel state.
  void ShowState(const DncPanelState& state);
  // The send or receive wording and controls of an armed transfer: the
  // count's caption, the finish time and track button (send) or Auto Save
  // (receive). Start and Stop are disabled, the progress and count emptied.
  void ShowSendLayout(const QString& sentCaption, bool trackVisible);
  void ShowReceiveLayout(const QString& receivedCaption);
  void SetStatusText(const QString& text);
  void SetTotalChars(const QString& text);
  // Line-activity lights: off while not monitoring.
  void SetLights(bool monitoring, bool tx, bool rx, bool dsr);
  bool StartUnderlined() const;
  // The operation line: what is sent or received, to which machine.
  void SetOperation(const QString& text);
  // A transfer is under way: Start is out of reach while Stop can end it.
  bool TransferRunning() const;
  void FocusStart();
  void SetSaveAsEnabled(bool on);
  // The armed transfer went away: Start stops blinking.
  void StopBlinking();
  // The tracked window lost the focus: the track button pops up.
  void ReleaseTrack();

 signals:
  void StartClicked();
  void StopClicked();
  void SaveAsClicked();
  void CloseClicked();
  void TrackClicked(bool down);

 private:
  void Timer4Timer();
  void SetStartUnderline(bool on);

  QLabel* lblDNCStatus = nullptr;
  QLabel* lblDNCOper = nullptr;
  QLabel* lblDNCSentCharsDesc = nullptr;
  QLabel* lblDNCSentChars = nullptr;
  QLabel* lblDNCTotCharsDesc = nullptr;
  QLabel* lblDNCTotChars = nullptr;
  QLabel* lblDNCTElapsed = nullptr;
  QLabel* lblDNCTEstFinishDesc = nullptr;
  QLabel* lblDNCTEstFinish = nullptr;
  QLabel* lblDNCcps = nullptr;
  QPushButton* cmdStart = nullptr;
  QPushButton* cmdStop = nullptr;
  QPushButton* cmdDNCSaveAs = nullptr;
  QPushButton* cmdCloseDNC = nullptr;
  QToolButton* optBtnTrack = nullptr;
  QProgressBar* DNCProgress = nullptr;
  QLabel* lgtTX = nullptr;
  QLabel* lgtRX = nullptr;
  QLabel* lgtDSR = nullptr;
  QTimer* Timer4 = nullptr;  // blinks the Start caption while a transfer is armed
};

}  // namespace corvelle::dnc
