/*
 * Implements the calculator windows' side of their environment: CalculatorLink calls each service
 * or its fallback when the service is empty. NewResultDragData builds the payload that
 * ResultDrag's filter hands to the link when a result is pressed. KeyFilter drops refused
 * characters before a box sees them. FocusFirstField picks the top-left typable field of a page.
 */
#include "calculators/ui/calculator_window_support.h"

#include <QComboBox>
#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <utility>

namespace corvelle {

CalculatorLink::CalculatorLink(CalculatorEnvironment environment)
    : environment_(std::move(environment)) {}

QString CalculatorLink::Text(int number, const QString& english) const {
  if (!environment_.translatedText) return english;
  const QString text = environment_.translatedText(number);
  // A missing service and an empty translation both fall back to the English text.
  return text.isEmpty() ? english : text;
}

void CalculatorLink::MoveToSharedPlace(QWidget* window) const {
  if (!environment_.sharedPlace) return;
  // The window keeps its own place when there is no service or nothing is stored.
  if (const std::optional<QPoint> place = environment_.sharedPlace())
    platform::PlaceFrameAt(window, *place, Frame());
}

void CalculatorLink::StoreSharedPlace(const QWidget* window) {
  if (environment_.storeSharedPlace)
    environment_.storeSharedPlace(platform::FrameCorner(window, Frame()));
}

bool CalculatorLink::MetricStored() const {
  // With no loader the choice reads as not metric.
  return environment_.loadMetric && environment_.loadMetric();
}

void CalculatorLink::StoreMetric(bool metric) const {
  if (environment_.storeMetric) environment_.storeMetric(metric);
}

NcContext CalculatorLink::LetteringContext() const {
  return environment_.letteringContext ? environment_.letteringContext() : NcContext();
}

void CalculatorLink::StartDrag(QWidget* source, QMimeData* data) const {
  if (environment_.startDrag) {
    environment_.startDrag(source, data);
    return;
  }
  // QDrag takes ownership of the mime data, and exec blocks until the drop ends.
  auto* drag = new QDrag(source);
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
}

QMimeData* NewResultDragData(const QString& text, bool wholeLines) {
  auto* data = new QMimeData;
  data->setText(text);
  // Receivers only check that this format is present; its content is just a marker.
  if (wholeLines) data->setData(kWholeLinesFormat, QByteArray("1"));
  return data;
}

ResultDrag::ResultDrag(QWidget* source, const CalculatorLink& link, std::function<QString()> text,
                       std::function<bool()> armed, std::function<void()> afterStart)
    : QObject(source),
      source_(source),
      link_(link),
      text_(std::move(text)),
      armed_(std::move(armed)),
      afterStart_(std::move(afterStart)) {
  // The filter is a child of the source, so it is deleted together with it.
  source->installEventFilter(this);
}

bool ResultDrag::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // The press passes on when it is not a left press, when the drag is not armed, or (next) when
  // there is nothing to drag.
  if (mouse->button() != Qt::LeftButton || !armed_()) return QObject::eventFilter(watched, event);
  const QString text = text_();
  if (text.isEmpty()) return QObject::eventFilter(watched, event);
  QMimeData* data = NewResultDragData(text, wholeLines_);
  // Runs before StartDrag, which may block for the whole drag, so a disarm takes effect at once.
  if (afterStart_) afterStart_();
  link_.StartDrag(source_, data);
  // Consuming the press keeps the source from also acting on it.
  return true;
}

KeyFilter::KeyFilter(QObject* box, std::function<bool(char)> accepts)
    : QObject(box), accepts_(std::move(accepts)) {
  box->installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace) return false;
    // Backspace and Ctrl/Alt combinations pass, so editing and shortcuts still work.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString text = key->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
      const std::optional<char> c = TypedCharacter(text);
      // Returning true drops the key: several characters, a character above 0x7e, or one that
      // `accepts` refuses.
      if (!c || !accepts_(*c)) return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

std::optional<char> TypedCharacter(const QString& text) {
  // Only single characters up to '~' count, so "é" gives nothing.
  if (text.size() != 1 || text.at(0).unicode() > 0x7e) return std::nullopt;
  return static_cast<char>(text.at(0).unicode());
}

void FocusFirstField(QWidget* page) {
  if (!page) return;
  QLineEdit* first = nullptr;
  for (QLineEdit* field : page->findChildren<QLineEdit*>()) {
    // Only a field of the page that shows: not one on a page behind it, nor
    // the line edit inside a drop-down.
    if (field->isHidden() || !field->isEnabled() || field->isReadOnly() ||
        field->focusPolicy() == Qt::NoFocus || !field->isVisibleTo(page->window()) ||
        qobject_cast<QComboBox*>(field->parentWidget()))
      continue;
    const QPoint at = field->mapTo(page, QPoint());
    if (!first) {
      first = field;
      continue;
    }
    const QPoint best = first->mapTo(page, QPoint());
    // Positions are in page coordinates: lower y wins, then lower x on the same row.
    if (at.y() < best.y() || (at.y() == best.y() && at.x() < best.x())) first = field;
  }
  if (!first) return;
  first->setFocus();
  // Selecting the text lets the first key typed replace the old value.
  first->selectAll();
}

}  // namespace corvelle
