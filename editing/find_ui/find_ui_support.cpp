#include "editing/find_ui/find_ui_support.h"

#include <QWidget>

#include "platform/cp1252_codec.h"

namespace corvelle {

void MoveToDialogPlace(QWidget* window, const DialogPlace* place) {
  if (place != nullptr && place->left != kNoDialogPlace) window->move(place->left, place->top);
}

void StoreDialogPlace(const QWidget* window, DialogPlace* place) {
  if (place == nullptr) return;
  place->left = window->x();
  place->top = window->y();
}

NcContext DocumentTarget::Context() const {
  NcContext context(commentStarters, nullSubstitute);
  context.FileType = fileType;
  return context;
}

QString ShownText(std::string_view bytes) { return platform::DecodeCp1252(bytes); }
std::string DocumentBytes(const QString& text) { return platform::EncodeCp1252(text); }

}  // namespace corvelle
