/*
 * Saves and restores a tool window's frame corner in the shared DialogPlace, builds a
 * DocumentTarget's NcContext from its comment set, null substitute and file type, and converts
 * between document bytes and shown text through the platform's cp1252 codec.
 */
#include "editing/find_ui/find_ui_support.h"

#include "platform/cp1252_codec.h"

namespace corvelle {

void MoveToDialogPlace(QWidget* window, const DialogPlace* place) {
  if (place == nullptr || place->left == kNoDialogPlace) return;
  platform::PlaceFrameAt(window, QPoint(place->left, place->top), place->frame);
}

void StoreDialogPlace(const QWidget* window, DialogPlace* place) {
  if (place == nullptr) return;
  // FrameCorner also records the frame into the place, which MoveToDialogPlace later passes back
  // to PlaceFrameAt.
  const QPoint corner = platform::FrameCorner(window, &place->frame);
  place->left = corner.x();
  place->top = corner.y();
}

NcContext DocumentTarget::Context() const {
  NcContext context(commentStarters, nullSubstitute);
  context.SetFileType(fileType);
  return context;
}

QString ShownText(std::string_view bytes) { return platform::DecodeCp1252(bytes); }
std::string DocumentBytes(const QString& text) { return platform::EncodeCp1252(text); }

}  // namespace corvelle
