#pragma once
// A tool window that works on one document: the one it was opened for. Its
// title names that document, Ctrl+Tab typed in it does not bring another
// document to the front, and it closes when its document goes. Whatever the
// user puts in front meanwhile, its commands change the document named.
#include <QPointer>
#include <QString>

class QWidget;

namespace corvelle {

class TMDIChild;

// The document's name as a title shows it: the file name, or the caption of
// an untitled document (without its modified mark).
QString KeptDocumentName(const TMDIChild* document);

// Makes `window` (a tool window about to show) keep to `document`, and
// returns the pointer its commands use (null once the document is gone).
QPointer<TMDIChild> KeepToolWindowOn(QWidget* window, TMDIChild* document);

}  // namespace corvelle
