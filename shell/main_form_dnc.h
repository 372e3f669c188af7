#pragma once
// The main window's DNC side: the machine table loaded at start-up, the Send,
// Receive and Machine Configurations submenus, the DNC panel under the
// document area, the serial port and the transfer controller that runs what
// the panel's buttons ask. The transfer logic lives in the dnc engines; this
// class only connects them to the window and its documents, which it reaches
// through the services it is given.
#include <QMdiSubWindow>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "dnc/machine_table.h"
#include "dnc/port_setup.h"
#include "dnc/send_preparation.h"
#include "dnc/transfer_clock.h"
#include "dnc/transfer_controller.h"
#include "dnc/transfer_state.h"
#include "dnc/ui/dnc_panel.h"
#include "shell/main_form_services.h"

namespace corvelle {
namespace dnc {
class TDNCTerm;
}
namespace platform {
class SerialLink;
}
class TMDIChild;

// What the DNC side uses: the window (the owner of the DNC dialogs and
// menus, closing it ends the program; the panel goes under the document
// area), the settings and modes (-x: the program closes after a successful
// send), the dialogs' place, the documents.
// What became of a received program handed to the editor.
enum class ReceivedOpening {
  Saved,    // in a document (saved under the name given, when one was)
  Unsaved,  // in an untitled document: the save failed (already shown)
  NotHeld,  // no document could be made (memory ran out): nothing holds it
};

struct DncServices {
  const MainFrame& frame;
  const RunSettings& run;
  const ToolPlaces& tools;
  const DocumentList& documents;
  std::function<void(const QString& text)> setStatusText;
  // Save dialogs start on the filter last chosen in Open; a name chosen
  // without an extension takes the filter's.
  std::function<int()> openFilterIndex;
  std::function<QString(const QString& filter, int index)> filterExtension;
  // A received program becomes a new modified document, made as File > New
  // makes one; with `saveAs` it is saved there and takes that name.
  // `captionNote` follows the caption (a warning that it may not be whole).
  std::function<ReceivedOpening(const QByteArray& text, const QString& saveAs,
                                const QString& captionNote)>
      openReceivedDocument;
  // Opens `path` read-only as plain text, whatever mode the run is in.
  std::function<void(const QString& path)> openReadOnlyText;
};

class MainFormDnc : public QObject, public dnc::DncSendHost, public dnc::SendPrompts {
  Q_OBJECT
 public:
  // `parent` owns this side; `services` are the window's it works in.
  MainFormDnc(DncServices services, QObject* parent);
  ~MainFormDnc() override;

  // Start-up: the machine table, the submenus and the panel (hidden).
  void Setup();
  // Shut-down: a running transfer is stopped, pending data stored, the port closed.
  void Shutdown();
  // On the program's close: received data still waiting becomes a new
  // document, so the user is asked to save it; with `stopRunning` a running
  // receive is stopped first (the user agreed to it).
  void KeepPendingReceive(bool stopRunning = false);
  // A receive is under way.
  bool ReceiveRunning() const;
  // Asks whether a running receive may be stopped for the program to close.
  bool AskToStopReceive();

  // The menu commands.
  int BuildDncMenus(int count);
  void DncSendItemClick(int machine);
  void DncReceiveItemClick(int machine);
  void cmdCloseDNCClick();
  void cmdDNCSaveAsClick();
  void mnuDNCClick();
  void QuickSend();
  void mnuODNCMlistClick();
  void MachineConfigItemClick(int machine);
  void mnuDNCTermClick();

  // DncSendHost: the active document window.
  bool HasActiveDocument() override;
  bool ActiveDocumentPrepared() override;
  bool ActiveDocumentChanged() override;
  void SetActiveDocumentChanged() override;
  QString ActiveDocumentName() override;
  bool PrepareSendFile(QString* error) override;
  bool KeepEarlyInput(const QString& question, bool keepByDefault) override;
  // SendPrompts.
  bool CancelWhenStartSequenceMissing() override;

  bool PanelShown() const;
  dnc::DncPanel* Panel() const { return panel_; }
  dnc::DncTransferController& Controller() { return *controller_; }
  dnc::DncMachines& Machines() { return machines_; }
  dnc::DncTransfer& Transfer() { return transfer_; }
  QMenu* SendMenu() const { return sendMenu_; }
  QMenu* ReceiveMenu() const { return receiveMenu_; }
  QMenu* ConfigurationsMenu() const { return configMenu_; }
  // The open port terminal (null while none is shown).
  dnc::TDNCTerm* DNCTerm() const;

 private:
  QString Text(const dnc::DncText& text) const;
  QString Text(int number, const char* english) const;
  void ShowPanelState();
  bool OpenPort();
  void ApplyProtocol();
  void StoreReceivedProgram(const QByteArray& text, const QString& autoSaveName,
                            dnc::ReceivedState state);
  void AutoSaveClose();
  // A program saved by Auto Save while the receive goes on with the next.
  void AutoSavedAndReceiving(const QString& path);
  // The window that has `path` open, or null: Auto Save never writes under
  // one, whose own Save would put its text back over the received program.
  TMDIChild* WindowOnFile(const QString& path) const;
  QString OpenInWindowText(const QString& path) const;
  void HighlightBlock(int line);
  void EnableCommand(const char* name, bool on);
  void TrackActiveWindow(QMdiSubWindow* sub);
  void BuildMachineConfigMenu(int count);
  void InstallPanel();
  QString ReceiveOperation() const;
  QString StoreFile() const;
  void RebuildSendReceiveMenus();

  DncServices services_;
  std::unique_ptr<platform::SerialLink> link_;
  dnc::RealTransferClock clock_;
  dnc::DncTransfer transfer_;
  dnc::DncMachines machines_;
  dnc::DncProtocolSettings protocol_;
  std::unique_ptr<dnc::DncTransferController> controller_;
  QPointer<dnc::DncPanel> panel_;
  QPointer<dnc::TDNCTerm> term_;
  QPointer<QMenu> sendMenu_, receiveMenu_, configMenu_;
  QPointer<TMDIChild> tracked_;  // the window whose blocks are highlighted
  QString shownStatusBar_;
  bool autoSaveFailed_ = false;
  dnc::ReceivedState receivedState_ = dnc::ReceivedState::Complete;  // of the last stored
  // RX stays lit a moment after each arrival, so a steady stream shows lit.
  QTimer rxLight_;
  int32_t receivedShown_ = 0;
};

}  // namespace corvelle
