/*
 * Builds the NC context for one document from the settings record, keyed by that document's
 * address, and adds the decimal separator from the current locale.
 */
#include "shell/document_context.h"

#include <QLocale>

#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

NcContext DocumentNcContext(const TMDIChild& document, const settings::RegData& settings) {
  const settings::DocumentId id = &document;
  NcContext context(settings.GetCommentStarters(id), settings.GetNullSubstitute());
  context.FileType = document.FileType;
  // The three change kinds each take their own letter and number for this document.
  for (int kind = 0; kind < 3; ++kind) {
    context.ChangeLetter[kind] = settings.GetChangeLetter(kind, id);
    context.ChangeNumber[kind] = settings.GetChangeNumber(kind, id);
  }
  const QString point = QLocale().decimalPoint();
  // Only a one-character ASCII decimal point fits the context's char field; otherwise
  // DecimalSeparator is left as NcContext sets it.
  if (point.size() == 1 && point[0].unicode() < 0x80) {
    context.DecimalSeparator = static_cast<char>(point[0].unicode());
  }
  return context;
}

}  // namespace corvelle
