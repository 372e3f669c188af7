#pragma once
// What the calculator windows take from the program around them, how they
// use it, and the small pieces they share: dragging a result into a
// document, the key filters of the number boxes and the shared window place.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

#include "ncmodel/nc_context.h"
#include "platform/window_place.h"

class QMimeData;
class QWidget;

namespace corvelle {

// The program as a calculator window sees it: the services the main window
// fills in. Every member may be left empty: the window then uses its built-in
// English texts, '.'-free defaults and starts a real drag.
struct CalculatorEnvironment {
  // The user's decimal separator ('.' or ',').
  char decimalSeparator = '.';
  // Text `number` of the language table, or an empty text when no language
  // file is loaded or the table has none (the built-in text stays).
  std::function<QString(int number)> translatedText;
  // The place the tool windows and dialogs share, the corner of the window's
  // frame: nothing when none is stored yet (the window keeps its own place).
  std::function<std::optional<QPoint>()> sharedPlace;
  std::function<void(QPoint)> storeSharedPlace;
  // The frame last seen around a window at that place, shared with the tool
  // dialogs; null: the window notes its own.
  platform::WindowFrame* sharedFrame = nullptr;
  // The unit choice of the programming calculator kept between runs.
  std::function<bool()> loadMetric;
  std::function<void(bool)> storeMetric;
  // The comment starters the lettering lines are meant for: the active
  // document's, or the global setting when no document is open.
  std::function<NcContext()> letteringContext;
  // Starts the drag of `data` from `source`; empty: a QDrag copying into
  // whatever accepts text (a document's editor inserts it at the drop point).
  std::function<void(QWidget* source, QMimeData* data)> startDrag;
};

// A calculator window's use of its environment, with the fallback of every
// service left empty, and the window's own frame where no frame is shared.
class CalculatorLink {
 public:
  explicit CalculatorLink(CalculatorEnvironment environment);

  char DecimalSeparator() const { return environment_.decimalSeparator; }
  // Text `number` of the language table, else `english`.
  QString Text(int number, const QString& english) const;
  // The window's frame goes to the shared place, brought onto the screen; the
  // place stored is the frame's corner, so that it never creeps by the frame.
  void MoveToSharedPlace(QWidget* window) const;
  void StoreSharedPlace(const QWidget* window);
  // The stored unit choice of the programming calculator: true for metric.
  bool MetricStored() const;
  void StoreMetric(bool metric) const;
  // The context the lettering lines are meant for; the default one when the
  // program gives none.
  NcContext LetteringContext() const;
  // Starts the drag of `data` (taken over) from `source`.
  void StartDrag(QWidget* source, QMimeData* data) const;

 private:
  platform::WindowFrame* Frame() {
    return environment_.sharedFrame ? environment_.sharedFrame : &ownFrame_;
  }
  const platform::WindowFrame& Frame() const {
    return environment_.sharedFrame ? *environment_.sharedFrame : ownFrame_;
  }

  CalculatorEnvironment environment_;
  platform::WindowFrame ownFrame_;
};

// The format a drag of whole program lines (a list of points) carries beside
// its text: a document takes such lines in as lines of their own, never into
// the middle of a block.
inline constexpr char kWholeLinesFormat[] = "application/x-corvelle-whole-lines";
// What a result's drag carries: its text, marked as whole lines when it is.
QMimeData* NewResultDragData(const QString& text, bool wholeLines);

// Makes `source` start a drag of its text when the left mouse button is
// pressed on it while `armed` says so. `text` gives what is dragged;
// `afterStart` runs once the drag has begun (the conversion boxes disarm).
class ResultDrag : public QObject {
  Q_OBJECT
 public:
  ResultDrag(QWidget* source, const CalculatorLink& link, std::function<QString()> text,
             std::function<bool()> armed, std::function<void()> afterStart = {});
  // The text dragged is whole program lines (see kWholeLinesFormat).
  void SetWholeLines() { wholeLines_ = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* source_;
  const CalculatorLink& link_;
  std::function<QString()> text_;
  std::function<bool()> armed_;
  std::function<void()> afterStart_;
  bool wholeLines_ = false;
};

// Drops every typed character of a box that `accepts` refuses; keys that
// type nothing (arrows, Delete) pass.
class KeyFilter : public QObject {
  Q_OBJECT
 public:
  KeyFilter(QObject* box, std::function<bool(char)> accepts);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool(char)> accepts_;
};

// The character a key event types, or nothing (non-Latin-1 or several).
std::optional<char> TypedCharacter(const QString& text);

// Gives the keyboard to the first field of `page` the user can type into
// (top to bottom, then left to right), so that a window or page that opens
// takes the first number typed.
void FocusFirstField(QWidget* page);

}  // namespace corvelle
