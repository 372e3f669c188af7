#pragma once
// Small widgets of the Editor Options dialog: the drawn sample program and
// the grid editor that refuses the filter's own separators.
#include <QDialog>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QPushButton;

namespace corvelle {

// The OK and Cancel buttons of a dialog in a row on the right; OK is the
// default button and Cancel rejects. What OK does is the caller's.
struct OkCancelButtons {
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QHBoxLayout* row = nullptr;
};
OkCancelButtons MakeOkCancel(QDialog* dialog, const char* okName, const char* cancelName,
                             const QString& cancelText = QStringLiteral("Cancel"));

// A read-only sample of a few lines, each drawn by the owner.
class SampleText : public QWidget {
  Q_OBJECT
 public:
  using DrawLine = std::function<void(QPainter&, int, const QRect&)>;
  SampleText(QStringList lines, DrawLine draw, QWidget* parent);
  const QStringList& Lines() const { return lines_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList lines_;
  DrawLine draw_;
};

// Edits a grid cell with a line that refuses some characters.
class RefusingDelegate : public QStyledItemDelegate {
 public:
  RefusingDelegate(QString refused, QObject* parent);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

 private:
  QString refused_;
};

}  // namespace corvelle
