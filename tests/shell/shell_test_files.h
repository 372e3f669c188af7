#pragma once

#include <QDir>
#include <QFile>
#include <QtTest>
#include <string>

#include "platform/registry_store.h"

// Small helpers shared by the shell's window and process tests.
namespace corvelle::testing {

// Where the settings live in the registry store, and the bar layout below them.
inline const std::string kSettingsKey = "\\Software\\Corvelle9";
inline const std::string kBarsKey = kSettingsKey + "\\BarsEx1";

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Marks the settings in `configDir` as those of a program that already showed
// its new-features notice, so a test's first start opens no message box.
inline void SeedCurrentRelease(const QString& configDir) {
  platform::RegistryStore store(QDir(configDir).filePath("registry.reg"));
  store.Load();
  store.WriteDword(kSettingsKey, "Release", 900);
  QVERIFY(store.Save());
}

// Points TMPDIR at `folder` (a workfile cannot be created in a missing one)
// and puts the old value back at the end of the scope.
class ScopedTemporaryFolder {
 public:
  explicit ScopedTemporaryFolder(const QString& folder) : old_(qgetenv("TMPDIR")) {
    qputenv("TMPDIR", folder.toLocal8Bit());
  }
  ~ScopedTemporaryFolder() {
    if (old_.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", old_);
  }
  ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
  ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

 private:
  QByteArray old_;
};

}  // namespace corvelle::testing
