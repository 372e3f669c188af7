#pragma once
// A window's control found by the name the window gives it. Windows keep
// their controls to themselves; a test reaches them the way the window tests
// always have, by name, and stops at once when a name has gone.
#include <QObject>
#include <QString>
#include <array>
#include <cstddef>

namespace corvelle::testing {

template <class T>
T* NamedChild(const QObject* window, const QString& name) {
  T* child = window->findChild<T*>(name);
  if (child == nullptr) qFatal("%s has no %s", qPrintable(window->objectName()), qPrintable(name));
  return child;
}

// Controls numbered after a common stem ("txtAxis1", "txtAxis2", ...).
template <class T, std::size_t N>
std::array<T*, N> NamedChildren(const QObject* window, const QString& stem, int first = 1) {
  std::array<T*, N> children{};
  for (std::size_t k = 0; k < N; ++k)
    children[k] = NamedChild<T>(window, stem + QString::number(first + static_cast<int>(k)));
  return children;
}

// Controls by a list of names, in that order.
template <class T, std::size_t N>
std::array<T*, N> NamedChildren(const QObject* window, const char* const (&names)[N]) {
  std::array<T*, N> children{};
  for (std::size_t k = 0; k < N; ++k) children[k] = NamedChild<T>(window, QLatin1String(names[k]));
  return children;
}

}  // namespace corvelle::testing
