#pragma once
// How a window asks for help. A window carries its context in the property
// kHelpContextProperty (SetHelpContext); F1 anywhere in it then opens that
// page, through the handler the main window installs. A window may also ask
// directly, for a Help button: RequestHelp(context).
#include <QObject>
#include <functional>

class QWidget;

namespace corvelle::help {

inline constexpr char kHelpContextProperty[] = "HelpContext";

// Gives `window` (and everything in it) the help context `context`.
void SetHelpContext(QObject* window, int context);
// The context of the nearest of `object` and its parents that carries one; 0
// when none does.
int HelpContextOf(const QObject* object);

// The help handler: (command, context). The main window installs it; nullptr
// removes it.
using HelpHandler = std::function<void(int command, int context)>;
void InstallHelpHandler(HelpHandler handler);
// Opens the help page of `context`, as F1 in a window of that context does.
// False when no help handler is installed.
bool RequestHelp(int context);

// Turns F1 in a window that carries a help context into a help request.
// Installed on the application; the main window keeps F1 for its own Help
// command.
class HelpKeyFilter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace corvelle::help
