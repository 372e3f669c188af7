#include "shell/options/send_to_add_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "appcore/window_services.h"

namespace corvelle {

TSendToAdd::TSendToAdd(const WindowServices& services, bool translate, QWidget* parent)
    : QDialog(parent), services_(services), translate_(translate) {
  setObjectName("SendToAdd");
  setWindowTitle("Text to appear in File menu");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  txtFileMenu = new QLineEdit(this);
  txtFileMenu->setObjectName("txtFileMenu");
  cmdOk = new QPushButton(services_.Text(306, "OK"), this);
  cmdOk->setObjectName("cmdOk");
  cmdOk->setDefault(true);
  cmdAbort = new QPushButton(services_.Text(326, "Cancel"), this);
  cmdAbort->setObjectName("cmdAbort");
  connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdAbort, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdAbort);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtFileMenu);
  layout->addLayout(buttons);
  setMinimumWidth(255);
}

void TSendToAdd::showEvent(QShowEvent* event) {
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
