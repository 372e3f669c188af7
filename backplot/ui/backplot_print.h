#pragma once
// What a backplot print writes besides the picture: its caption and the
// axis labels placed on the page.
#include <QColor>
#include <QPointF>
#include <QString>
#include <string>

namespace corvelle::backplot {

inline constexpr const char* kPrintDocumentName = "Backplotter Output";

// The caption at the page's top left: the title when `withName` (and it is
// not empty), then date and time three blanks apart; blanks trimmed at both
// ends.
std::string PrintCaption(bool withName, const std::string& title, bool withDate,
                         const std::string& date, const std::string& time);

struct PrintLabel {
  QString Text;
  QPointF At;  // in pixels of the reduced picture, from its top left
  QColor Colour;
};

}  // namespace corvelle::backplot
