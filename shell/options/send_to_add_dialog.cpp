/*
 * Builds the prompt for a Send To entry's File menu text: a line edit above an OK/Cancel row,
 * where OK accepts the dialog and the caller then reads MenuText. The caption is translated each
 * time the dialog is shown, not at construction.
 */
#include "shell/options/send_to_add_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "shell/options/editor_options_widgets.h"

namespace corvelle {

TSendToAdd::TSendToAdd(const WindowServices& services, bool translate, QWidget* parent)
    : QDialog(parent), services_(services), translate_(translate) {
  setObjectName("SendToAdd");
  setWindowTitle("Text to appear in File menu");
  // Only a title bar is asked for, with no minimise, maximise or close buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  txtFileMenu = new QLineEdit(this);
  txtFileMenu->setObjectName("txtFileMenu");
  const OkCancelButtons buttons = MakeOkCancel(this, "cmdOk", "cmdAbort");
  cmdOk = buttons.ok;
  cmdAbort = buttons.cancel;
  connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtFileMenu);
  layout->addLayout(buttons.row);
  setMinimumWidth(255);
}

QString TSendToAdd::MenuText() const { return txtFileMenu->text(); }

void TSendToAdd::showEvent(QShowEvent* event) {
  // Runs before the base handler, so the translated caption is in place before the window appears.
  FormShow();
  QDialog::showEvent(event);
}

void TSendToAdd::FormShow() {
  if (translate_) {
    const QString caption = services_.TranslatedText(370);
    if (!caption.isEmpty()) setWindowTitle(caption);
  }
}

}  // namespace corvelle
