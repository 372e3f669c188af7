#pragma once
// The recent-files list at the end of the File menu: the settings keep the
// names, this keeps the menu items that show them.
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QObject;

namespace corvelle {

namespace settings {
class RegData;
}

class RecentFiles {
 public:
  static constexpr int kCount = 12;
  static constexpr int kDisplayLength = 80;

  // Puts `name` (when not empty) at the top of the settings' list, then
  // rebuilds the items at the end of `menu`; none while `hidden` (view and
  // restricted modes). A click on item n calls `open(n)`.
  void Update(settings::RegData& settings, const QString& name, QMenu* menu, bool hidden,
              QObject* owner, const std::function<void(int position)>& open);
  const QList<QAction*>& Items() const { return items_; }

 private:
  QList<QAction*> items_;
};

}  // namespace corvelle
