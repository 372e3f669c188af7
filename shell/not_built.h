#pragma once
// The one list of the commands whose subsystem this version does not have
// yet: menu items and buttons stay in place but disabled, and a command-line
// switch that asks for one says so instead of being ignored.
#include <QString>
#include <QStringList>

namespace corvelle {

// True for a menu item, button or command-line switch of the list.
bool IsNotBuilt(const QString& command);
// Every command of the list, in its order.
QStringList NotBuiltCommands();
// "<what the command does> is not available in this version."; empty for a
// command that is not in the list.
QString NotAvailableMessage(const QString& command);

}  // namespace corvelle
