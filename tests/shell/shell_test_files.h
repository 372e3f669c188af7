#pragma once

#include <QFile>
#include <QtTest>
#include <string>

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

}  // namespace corvelle::testing
