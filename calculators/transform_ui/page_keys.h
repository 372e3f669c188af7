#pragma once
// Ctrl+Tab and Ctrl+Shift+Tab inside a tool window turn its pages, or do
// nothing in a window without pages. The document area of the main window
// watches those keys program-wide and would otherwise bring another document
// to the front while the window still works on the one it was opened for.
#include <QObject>
#include <functional>

class QTabWidget;
class QWidget;

namespace corvelle {

class PageKeys : public QObject {
 public:
  // Watches the keys typed into `window` while it lives (it owns the
  // watcher); `turned` runs after each page turn. Without `pages` the keys
  // are only kept from the document area.
  PageKeys(QWidget* window, QTabWidget* pages, std::function<void()> turned);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  QTabWidget* pages_;
  std::function<void()> turned_;
};

}  // namespace corvelle
