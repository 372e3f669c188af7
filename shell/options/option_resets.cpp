/*
 * Two file operations used for option resets. RequestSettingsReset loads the registry store, adds
 * a marker key and saves the store. ReplaceWithCopy copies a file whole onto a target. Both return
 * false on failure and, when error is given, fill it with a message.
 */
#include "shell/options/option_resets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/registry_store.h"

namespace corvelle::options {

bool RequestSettingsReset(const QString& storeFile, const std::string& settingsKey, bool dncEnabled,
                          QString* error) {
  platform::RegistryStore store(storeFile);
  if (!store.Load()) {
    // A damaged store was kept aside; writing the marker alone would lose
    // nothing more, but the user must hear the settings could not be read.
    if (error) *error = QStringLiteral("The settings file could not be read: ") + storeFile;
    return false;
  }
  // The marker key is settingsKey followed by "REMEX" when DNC is enabled, or by "REM" otherwise.
  store.CreateKey(settingsKey + (dncEnabled ? "REMEX" : "REM"));
  return store.Save(error);
}

bool ReplaceWithCopy(const QString& source, const QString& target, QString* error) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    if (error) *error = source + ": " + in.errorString();
    return false;
  }
  const QByteArray bytes = in.readAll();
  // readAll gives no failure sign of its own, so the device error is checked.
  if (in.error() != QFileDevice::NoError) {
    if (error) *error = source + ": " + in.errorString();
    return false;
  }
  if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
    if (error) *error = QStringLiteral("Cannot create the folder of ") + target;
    return false;
  }
  // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed write
  // leaves the old target intact.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    if (error) *error = target + ": " + out.errorString();
    return false;
  }
  return true;
}

}  // namespace corvelle::options
