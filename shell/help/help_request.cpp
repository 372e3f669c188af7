#include "shell/help/help_request.h"

#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

#include "shell/help/help_contexts.h"

namespace corvelle::help {
namespace {

HelpHandler& Handler() {
  static HelpHandler handler;
  return handler;
}

int ContextOf(const QObject* object) {
  bool ok = false;
  int context = object->property(kHelpContextProperty).toInt(&ok);
  if (ok && context > 0) return context;
  // Some windows spell the property in lower case.
  context = object->property("helpContext").toInt(&ok);
  return ok && context > 0 ? context : 0;
}

}  // namespace

void SetHelpContext(QObject* window, int context) {
  window->setProperty(kHelpContextProperty, context);
}

int HelpContextOf(const QObject* object) {
  for (; object; object = object->parent()) {
    if (const int context = ContextOf(object)) return context;
  }
  return 0;
}

void InstallHelpHandler(HelpHandler handler) { Handler() = std::move(handler); }

bool RequestHelp(int context) {
  if (!Handler()) return false;
  Handler()(kHelpContextCommand, context);
  return true;
}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
  if (!watched->isWidgetType()) return false;
  const int context = HelpContextOf(watched);
  if (context == 0) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // A tool window shares the main window's shortcuts, whose F1 is the main
    // help: the window's own context wins, so the key comes here as a press.
    key->accept();
    return true;
  }
  return RequestHelp(context);
}

}  // namespace corvelle::help
