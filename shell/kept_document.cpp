/*
 * Binds a tool window to one MDI document. The window's title gets the document's name, a PageKeys
 * object is attached, and the window closes when the document is destroyed.
 */
#include "shell/kept_document.h"

#include <QFileInfo>
#include <QWidget>

#include "calculators/transform_ui/page_keys.h"
#include "shell/compare_launcher.h"
#include "shell/mdi_child.h"

namespace corvelle {

QString KeptDocumentName(const TMDIChild* document) {
  if (!document) return QString();
  const QString name = CompareDocumentName(document);
  // A saved document shows only its file name, so "/cnc/part.nc" becomes "part.nc"; an untitled
  // one shows its whole name.
  return document->IsUntitled() ? name : QFileInfo(name).fileName();
}

QPointer<TMDIChild> KeepToolWindowOn(QWidget* window, TMDIChild* document) {
  window->setWindowTitle(window->windowTitle() + " - " + KeptDocumentName(document));
  new PageKeys(window, nullptr, {});
  if (document && document != window->parentWidget())
    QObject::connect(document, &QObject::destroyed, window, &QWidget::close);
  return QPointer<TMDIChild>(document);
}

}  // namespace corvelle
