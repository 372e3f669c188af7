#pragma once
// The registry of the main window's tool windows: at most one window of each
// kind, forgotten when it is destroyed. Windows of later subsystems take a
// kind here rather than a field of the main window.
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstddef>

namespace corvelle {

enum class ToolWindow {
  FindReplace,  // lives for the whole run
  Ascii,        // the ASCII character table, while open
  Hex,          // the hex view of a line, while open
  FileSearch,   // Search for Files, while open
  Backplot,
  Analysis,
  BasicCalculator,
  ProgrammingCalculator,
  GeometryCalculator,
  CncReference,  // the CNC Reference window, while open
  Help,          // the help window, once opened
  Terminal,
};

class ToolWindows {
 public:
  // Keeps `window` as the window of `kind` (nullptr forgets it).
  void Register(ToolWindow kind, QWidget* window) { windows_[Index(kind)] = window; }
  // The window of `kind` while it exists, else nullptr.
  QWidget* Window(ToolWindow kind) const { return windows_[Index(kind)].data(); }
  // The window as its own class; the caller names the class registered for the kind.
  template <class T>
  T* Get(ToolWindow kind) const {
    return static_cast<T*>(Window(kind));
  }
  bool IsOpen(ToolWindow kind) const { return Window(kind) != nullptr; }

 private:
  static constexpr std::size_t kKinds = static_cast<std::size_t>(ToolWindow::Terminal) + 1;
  static std::size_t Index(ToolWindow kind) { return static_cast<std::size_t>(kind); }
  std::array<QPointer<QWidget>, kKinds> windows_;
};

}  // namespace corvelle
