#pragma once
// What the windows of the NC text commands share on the shell's side: the
// one place they all open at, and the language texts they show.
#include "editing/dialogs/dialog_texts.h"

class QWidget;

namespace corvelle {

class DocumentHost;
class WindowServices;

// Moves an editing dialog to the stored dialog place, when one is stored.
void PlaceEditingDialog(QWidget* dialog, DocumentHost* host);
// Keeps the dialog's place for the next one.
void StoreEditingDialogPlace(const QWidget* dialog, DocumentHost* host);
// The services the dialogs take their texts from.
const WindowServices& EditingDialogTexts(const DocumentHost* host);

}  // namespace corvelle
