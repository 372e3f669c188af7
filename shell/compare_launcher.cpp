/*
 * Links a compare window to the settings record and tells how open documents are named and read
 * for a compare and how a manual compare's pair is laid out. The functions share nothing but the
 * CompareLauncher record the caller passes to AdoptCompareWindow.
 */
#include "shell/compare_launcher.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "editing/compare_ui/compare_window.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

void AdoptCompareWindow(CompareLauncher& state, TCompare* window,
                        const std::weak_ptr<settings::RegData>& settings) {
  state.Window = window;
  if (!window) return;
  // The window is also the connection's context object, so the handler goes away with the window;
  // the weak pointer lets a close after the settings are gone do nothing.
  QObject::connect(window, &TCompare::compareClosing, window,
                   [settings](int options, int left, int top, int width, int height) {
                     const std::shared_ptr<settings::RegData> record = settings.lock();
                     if (!record) return;
                     record->SetCompareOptions(options);
                     const int placement[4] = {left, top, width, height};
                     record->SetCompPos(placement);
                   });
}

QString CompareDocumentName(const TMDIChild* document) {
  if (!document->IsUntitled()) return document->Document().Path();
  QString caption = document->windowTitle();
  // An untitled caption "Untitled:2 *" becomes "Untitled:2", the same name it had before it was
  // changed.
  if (caption.endsWith(" *")) caption.chop(2);
  return caption;
}

CompareSide CompareSideFor(const QString& name, bool isFile, const QList<TMDIChild*>& documents) {
  CompareSide side;
  side.Name = name;
  side.IsFile = isFile;
  if (isFile) return side;
  for (TMDIChild* document : documents) {
    // A document matches by its path or by its compare name, so an untitled one is found through
    // its caption; the loop does not stop at the first match.
    if (document->Document().Path() == name || CompareDocumentName(document) == name) {
      side.Text = document->Document().Text();
      side.FileType = document->Document().FileType();
    }
  }
  return side;
}

void PlaceCompareSideBySide(QMdiArea* area, TMDIChild* left, TMDIChild* right) {
  const QRect r = area->viewport()->rect();
  // With an odd width the spare pixel goes to the right pane: a width of 1001 gives 500 on the
  // left and 501 on the right.
  const int half = r.width() / 2;
  const struct {
    TMDIChild* child;
    QRect place;
  } panes[] = {{left, QRect(0, 0, half, r.height())},
               {right, QRect(half, 0, r.width() - half, r.height())}};
  for (const auto& pane : panes) {
    auto* sub = qobject_cast<QMdiSubWindow*>(pane.child->parentWidget());
    // A child whose parent is not an MDI frame is left where it is.
    if (!sub) continue;
    // A maximized or minimized frame returns to normal first, so the geometry set next is applied
    // to a normal frame.
    sub->showNormal();
    sub->setGeometry(pane.place);
  }
}

}  // namespace corvelle
