#include "shell/not_built.h"

#include <string_view>

namespace corvelle {
namespace {

struct NotBuiltCommand {
  std::string_view name;  // menu item, button or switch
  std::string_view what;  // what the user asked for, as the notice names it
};

// Remove an entry when its subsystem is built.
constexpr NotBuiltCommand kNotBuilt[] = {
    {"mnuOEditor", "The Editor Options dialog"},
    {"mnuDNCTerm", "The port terminal"},
    {"mnuODNCMlist", "The machine list dialog"},
    {"-p", "Printing (-p)"},
};

const NotBuiltCommand* Find(const QString& command) {
  const QByteArray name = command.toLatin1();
  for (const NotBuiltCommand& entry : kNotBuilt) {
    if (entry.name == std::string_view(name.constData(), static_cast<size_t>(name.size())))
      return &entry;
  }
  return nullptr;
}

}  // namespace

bool IsNotBuilt(const QString& command) { return Find(command) != nullptr; }

QStringList NotBuiltCommands() {
  QStringList names;
  for (const NotBuiltCommand& entry : kNotBuilt)
    names << QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
  return names;
}

QString NotAvailableMessage(const QString& command) {
  const NotBuiltCommand* entry = Find(command);
  if (!entry) return QString();
  return QString::fromLatin1(entry->what.data(), static_cast<qsizetype>(entry->what.size())) +
         QStringLiteral(" is not available in this version.");
}

}  // namespace corvelle
