#pragma once
// Small pieces the find, abs/inc, ASCII and hex windows share.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <string>
#include <string_view>

#include "ncmodel/nc_context.h"
#include "platform/busy_cursor.h"
#include "platform/window_place.h"

class QWidget;
class QsciScintilla;

namespace corvelle {

// The shared place of the tool windows and dialogs; kNoDialogPlace in `left`
// means that no place is stored and the window system places the window.
inline constexpr int kNoDialogPlace = -12345678;
// `left`/`top` is where the frame's top-left corner goes.
struct DialogPlace {
  int left = kNoDialogPlace;
  int top = 0;
  platform::WindowFrame frame;  // around the last window shown at this place
};

// Moves the window to the stored place, when one is stored; a place off the
// screen (a monitor gone, a place saved by an older release) comes back onto
// it, title bar included.
void MoveToDialogPlace(QWidget* window, const DialogPlace* place);
// Stores the window's place (its frame's corner), to be restored exactly by
// MoveToDialogPlace however early or late the window manager framed it.
void StoreDialogPlace(const QWidget* window, DialogPlace* place);

// The document a window acts on: its editor, file type and comment set.
struct DocumentTarget {
  QsciScintilla* editor = nullptr;
  int fileType = FileTypeGCode;
  std::string commentStarters{kDefaultCommentStarters};
  char nullSubstitute = kDefaultNullSubstitute;
  bool relatedWindow = false;  // a related file shown beside its program

  NcContext Context() const;
};

// Document bytes shown in a widget and back.
QString ShownText(std::string_view bytes);
std::string DocumentBytes(const QString& text);

using platform::BusyCursor;

}  // namespace corvelle
