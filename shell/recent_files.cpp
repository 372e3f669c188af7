/*
 * Rebuilds the File menu's recent-file items from the settings' list. Update first adds the new
 * name, then deletes every old item, and, unless hidden, adds one action for each non-empty entry
 * among the first kCount. Each action calls the given callback with its shown position.
 */
#include "shell/recent_files.h"

#include <QAction>
#include <QMenu>

#include "platform/cp1252_codec.h"
#include "shell/document_text.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

void RecentFiles::Update(settings::RegData& settings, const QString& name, QMenu* menu, bool hidden,
                         QObject* owner, const std::function<void(int position)>& open) {
  if (!name.isEmpty()) settings.AddRecentFile(platform::EncodeCp1252(name));
  // Old items are deleted even when hidden or when there is no menu, so in those modes the menu
  // has no recent items.
  for (QAction* item : items_) delete item;
  items_.clear();
  if (hidden || !menu) return;
  for (int n = 0; n < kCount; ++n) {
    const QString path = platform::DecodeCp1252(settings.GetRecentFile(n));
    if (path.isEmpty()) continue;
    // Numbered from 1 at the top, the number its access key; an '&' in the
    // path is shown, not taken for one.
    const int position = static_cast<int>(items_.size());
    QString number = QString::number(position + 1);
    // The '&' goes before the last digit: "12" becomes "1&2", so the access key is that digit.
    number.insert(number.size() - 1, '&');
    const QString shown = ShortenPath(path, kDisplayLength).replace('&', "&&");
    auto* item = new QAction(number + ' ' + shown, owner);
    item->setObjectName("mnuFmru" + QString::number(n));
    // The callback receives the shown position, which can differ from the settings index n when
    // earlier entries were empty.
    QObject::connect(item, &QAction::triggered, owner, [open, position] { open(position); });
    menu->addAction(item);
    items_ << item;
  }
}

}  // namespace corvelle
