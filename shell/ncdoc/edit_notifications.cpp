#include "shell/ncdoc/edit_notifications.h"

#include <Qsci/qsciscintilla.h>

namespace corvelle::ncdoc {

void LimitEditNotifications(QsciScintilla* editor) {
  // Markers, styles and folding still notify; text changes (and the
  // performed-by flags that accompany them) do not.
  const unsigned long mask = QsciScintillaBase::SC_MOD_CHANGESTYLE |
                             QsciScintillaBase::SC_MOD_CHANGEFOLD |
                             QsciScintillaBase::SC_MOD_CHANGEMARKER |
                             QsciScintillaBase::SC_MOD_CHANGEINDICATOR;
  editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, mask);
}

}  // namespace corvelle::ncdoc
