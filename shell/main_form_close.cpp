// Closing the main window ends the program: every document agrees first, then
// the placements, the bar layouts and the settings are written, each write on
// its own guard so that one failure never stops the others or the close.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "appcore/checkpoint.h"
#include "appcore/exception_handler.h"
#include "appcore/language_table.h"
#include "platform/message_service.h"
#include "platform/single_instance_channel.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/main_form_host.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"

namespace corvelle {

void TMainForm::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  // The macro dialog goes before any document is asked.
  if (parts_->macro->RefuseCloseForMacro()) {
    event->ignore();
    return;
  }
  // Received data still waiting joins the documents, so it is asked about too.
  if (startup_.DncEnabled)
    RunGuarded([this] {
      if (dnc_) dnc_->KeepPendingReceive();
    });
  // Every document is asked, the active one first, before any of them
  // closes: the first refusal keeps the program running with every window
  // and its edits in place, and the remaining documents are not asked.
  QList<QPointer<TMDIChild>> agreed;
  const auto withdraw = [&agreed] {
    for (const QPointer<TMDIChild>& child : agreed)
      if (child) child->WithdrawCloseAnswer();
  };
  // Several changed documents asked in a row also offer "No to All", which
  // answers No for this one and every one after it without asking.
  bool noToAll = false;
  const auto askDocuments = [this, &agreed, &noToAll] {
    QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
    if (QMdiSubWindow* active = mdiArea_->activeSubWindow()) {
      subs.removeAll(active);
      subs.prepend(active);
    }
    QList<QPointer<QMdiSubWindow>> toAsk;
    for (QMdiSubWindow* sub : subs) {
      auto* child = qobject_cast<TMDIChild*>(sub->widget());
      if (child && !agreed.contains(QPointer<TMDIChild>(child))) toAsk << sub;
    }
    for (qsizetype i = 0; i < toAsk.size(); ++i) {
      QMdiSubWindow* sub = toAsk[i];
      auto* child = sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
      if (!child) continue;
      using Asking = TMDIChild::CloseAsking;
      Asking asking = Asking::Alone;
      if (noToAll) {
        asking = Asking::NoToAllGiven;
      } else if (child->IsModified()) {
        // The question's document stands in front while it is asked.
        mdiArea_->setActiveSubWindow(sub);
        const auto changed = [](const QPointer<QMdiSubWindow>& other) {
          auto* doc = other ? qobject_cast<TMDIChild*>(other->widget()) : nullptr;
          return doc && doc->IsModified();
        };
        if (std::any_of(toAsk.begin() + i + 1, toAsk.end(), changed)) asking = Asking::OneOfSeveral;
      }
      if (!child->AskToClose(asking, &noToAll)) return false;
      agreed << child;
    }
    return true;
  };
  bool goOn = askDocuments();
  // A running receive is asked about after the documents and stopped only
  // once the close goes on; what arrived then becomes a document, asked
  // about as the others.
  if (goOn && startup_.DncEnabled && dnc_ && dnc_->ReceiveRunning()) {
    goOn = dnc_->AskToStopReceive();
    if (goOn) {
      RunGuarded([this] { dnc_->KeepPendingReceive(true); });
      goOn = askDocuments();
    }
  }
  if (!goOn || !FormCloseQuery()) {
    withdraw();
    event->ignore();
    return;
  }
  // Everyone agreed: the windows close now, without a second question.
  for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
    if (!sub->close()) {
      withdraw();
      event->ignore();
      return;
    }
  }
  closing_ = true;
  FormClose();
  event->accept();
  emit Closed();
}

bool TMainForm::FormCloseQuery() {
  // The backplot window closes first.
  if (QWidget* backplot = tools_.Window(ToolWindow::Backplot)) backplot->close();
  // The macro dialog closes first; its end closes the main window again.
  return !parts_->macro->RefuseCloseForMacro();
}

void TMainForm::FormClose() {
  SetCheckpoint(10014);
  // A settings folder that cannot be written is said once, plainly, at the end.
  QString writeError;
  const QString settingsFolder =
      Settings() ? QFileInfo(Settings()->StoreFile()).absolutePath() : QString();
  if (!startup_.BackplotOnly) {
    RunGuarded([this] {
      if (isMaximized()) {
        MainPlacement = {-1, 0, 0, 0};
      } else {
        MainPlacement = {x(), y(), width(), height()};
      }
      if (Settings()) Settings()->SetMainPos(MainPlacement.data());
    });
    QCoreApplication::processEvents();
    RunGuarded([this] { host_->StoreDialogPosition(); });
    QCoreApplication::processEvents();
    RunGuarded([this, &writeError] { parts_->bars->SaveBarLayout(1, &writeError); });
    QCoreApplication::processEvents();
    RunGuarded([this, &writeError] { parts_->bars->SaveBarLayout(2, &writeError); });
    QCoreApplication::processEvents();
    SetCheckpoint(10115);
  }
  // Help windows are the program's own and close with it; the reference
  // window keeps its place and searches.
  for (ToolWindow kind : {ToolWindow::Help, ToolWindow::CncReference})
    if (QWidget* window = tools_.Window(kind)) RunGuarded([window] { window->close(); });
  if (startup_.DncEnabled)
    RunGuarded([this] {
      if (dnc_) dnc_->Shutdown();
    });
  SecTrigger->stop();
  parts_->search->Shutdown();

  // The document windows go before the settings and the texts they read while
  // they repaint; no events run after the settings are released.
  for (QMdiSubWindow* sub : mdiArea_->findChildren<QMdiSubWindow*>()) delete sub;
  if (!startup_.PrintAndClose) LanguageTexts().Clear();
  RunGuarded([this, &writeError] { settings_.Save(&writeError); });
  settings_.Release();
  if (!writeError.isEmpty()) {
    platform::ShowMessage(
        Services().MessageCaption(),
        "The settings could not be saved in " + settingsFolder + ":\n" + writeError,
        platform::MessageIcon::Warning);
  }
  SetCheckpoint(10116);
  AptMajorWords.clear();
  AptMinorWords.clear();
  if (instanceChannel_) instanceChannel_->Close();
}

}  // namespace corvelle
