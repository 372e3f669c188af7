/*
 * Builds the Define Related Files dialog, copies the caller's RelatedWorkingValues into its
 * controls each time it is shown, and writes them back only when OK is pressed; Cancel leaves the
 * struct as it was. The six option check boxes map by index to RelatedOptions through OptionBoxes,
 * so that order decides which box stands for which bit. The any-extension box disables the
 * extension field, and the same-directory box disables the folder field and Browse. Browse goes
 * through a replaceable folder chooser, so it can run without a real dialog.
 */
#include "shell/frmSetRelated.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "shell/help/help_contexts.h"
#include "shell/help/help_request.h"

namespace corvelle {

// values_ is a raw pointer that FormShow reads and cmdOkClick writes, so the struct it points to
// must stay alive as long as the dialog can be shown or accepted.
TSetRelated::TSetRelated(const WindowServices& services, RelatedWorkingValues* values,
                         QWidget* parent)
    : QDialog(parent, Qt::Tool), values_(values) {
  setObjectName("SetRelated");
  setWindowTitle("Define Related Files");
  help::SetHelpContext(this, help::kRelatedFiles);
  auto* layout = new QVBoxLayout(this);

  GroupBox1 = new QGroupBox("Related File Extensions (Separate with semicolons):", this);
  auto* extensions = new QVBoxLayout(GroupBox1);
  txtRelatedExt = new QLineEdit(GroupBox1);
  txtRelatedExt->setObjectName("txtRelatedExt");
  // Wildcards, dots and brackets would turn an extension into a pattern:
  // they are kept out, typed or pasted.
  txtRelatedExt->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[^()*.|]*"), txtRelatedExt));
  extensions->addWidget(txtRelatedExt);
  cbAnyExt = new QCheckBox("Any file with same name, regardless of extension.", GroupBox1);
  extensions->addWidget(cbAnyExt);
  layout->addWidget(GroupBox1);

  GroupBox2 = new QGroupBox("Related File Directory:", this);
  auto* folder = new QGridLayout(GroupBox2);
  txtRelatedDir = new QLineEdit(GroupBox2);
  txtRelatedDir->setObjectName("txtRelatedDir");
  folder->addWidget(txtRelatedDir, 0, 0);
  cmdBrowse = new QPushButton("Browse", GroupBox2);
  folder->addWidget(cmdBrowse, 0, 1);
  cbSame = new QCheckBox("Look in same directory as NC Program", GroupBox2);
  folder->addWidget(cbSame, 1, 0, 1, 2);
  cbSubDirs = new QCheckBox("Look in lower level subdirectories also", GroupBox2);
  folder->addWidget(cbSubDirs, 2, 0, 1, 2);
  layout->addWidget(GroupBox2);

  cbReadOnly = new QCheckBox("Open related files as read-only", this);
  layout->addWidget(cbReadOnly);
  cbUseAssociatedProgram =
      new QCheckBox("Use program associated with file extension (if any) to open file", this);
  layout->addWidget(cbUseAssociatedProgram);
  cbShowMenu = new QCheckBox("Show \"Open Related\" on the file menu", this);
  layout->addWidget(cbShowMenu);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdCancel = new QPushButton("Cancel", this);
  cmdOk = new QPushButton("OK", this);
  cmdOk->setDefault(true);
  buttons->addWidget(cmdCancel);
  buttons->addWidget(cmdOk);
  layout->addLayout(buttons);

  // names[] follows OptionBoxes' order: entry n names the box for option bit n, so the two lists
  // must change together.
  const char* names[] = {"cbAnyExt",   "cbSame",     "cbSubDirs",
                         "cbReadOnly", "cbShowMenu", "cbUseAssociatedProgram"};
  // OptionBoxes builds a new array on each call; this is only six pointers, so calling it inside
  // the loop is cheap.
  for (size_t n = 0; n < OptionBoxes().size(); ++n) OptionBoxes()[n]->setObjectName(names[n]);
  cmdBrowse->setObjectName("cmdBrowse");
  cmdCancel->setObjectName("cmdCancel");
  cmdOk->setObjectName("cmdOk");

  {
    services.Translate(this, windowTitle(), 576);
    services.Translate(GroupBox1, GroupBox1->title(), 606);
    services.Translate(GroupBox2, GroupBox2->title(), 608);
    services.Translate(cmdCancel, cmdCancel->text(), 326);
    services.Translate(cmdOk, cmdOk->text(), 306);
    services.Translate(cbAnyExt, cbAnyExt->text(), 607);
    services.Translate(cbSame, cbSame->text(), 609);
    services.Translate(cbSubDirs, cbSubDirs->text(), 610);
    services.Translate(cbReadOnly, cbReadOnly->text(), 611);
    services.Translate(cbShowMenu, cbShowMenu->text(), 612);
    services.Translate(cmdBrowse, cmdBrowse->text(), 121);
    services.Translate(cbUseAssociatedProgram, cbUseAssociatedProgram->text(), 846);
  }

  // The default chooser opens a folder-only dialog at the folder now typed and returns an empty
  // string on cancel; cmdBrowseClick reads that as no change. SetFolderChooser can replace it.
  chooseFolder_ = [](QWidget* owner, const QString& start) {
    return QFileDialog::getExistingDirectory(owner, QString(), start, QFileDialog::ShowDirsOnly);
  };
  connect(cmdOk, &QPushButton::clicked, this, &TSetRelated::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &TSetRelated::cmdCancelClick);
  connect(cmdBrowse, &QPushButton::clicked, this, &TSetRelated::cmdBrowseClick);
  // These connect to clicked, which setChecked does not emit, so FormShow calls the two handlers
  // itself after loading the boxes.
  connect(cbAnyExt, &QCheckBox::clicked, this, &TSetRelated::cbAnyExtClick);
  connect(cbSame, &QCheckBox::clicked, this, &TSetRelated::cbSameClick);
}

std::array<QCheckBox*, 6> TSetRelated::OptionBoxes() const {
  return {cbAnyExt, cbSame, cbSubDirs, cbReadOnly, cbShowMenu, cbUseAssociatedProgram};
}

// FormShow runs on every show, so reopening the dialog reloads values_ and drops edits left over
// from a run that was cancelled.
void TSetRelated::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TSetRelated::FormShow() {
  txtRelatedExt->setText(values_->RelatedExtensions);
  txtRelatedDir->setText(values_->RelatedFolder);
  for (size_t n = 0; n < OptionBoxes().size(); ++n)
    OptionBoxes()[n]->setChecked(values_->RelatedOptions[n]);
  // The enabled states are set after the boxes are loaded so they match the stored options. For
  // example, with RelatedOptions[0] true the extension field starts disabled.
  cbAnyExtClick();
  cbSameClick();
}

void TSetRelated::cbAnyExtClick() { txtRelatedExt->setEnabled(!cbAnyExt->isChecked()); }

void TSetRelated::cbSameClick() {
  txtRelatedDir->setEnabled(!cbSame->isChecked());
  cmdBrowse->setEnabled(!cbSame->isChecked());
}

// When the chooser returns an empty string (cancelled), the folder field keeps its text.
void TSetRelated::cmdBrowseClick() {
  const QString folder = chooseFolder_(this, txtRelatedDir->text());
  if (!folder.isEmpty()) txtRelatedDir->setText(folder);
}

// Disabled fields are copied too, so a folder typed before "same directory" was checked is still
// kept in the working values.
void TSetRelated::cmdOkClick() {
  values_->RelatedExtensions = txtRelatedExt->text();
  values_->RelatedFolder = txtRelatedDir->text();
  for (size_t n = 0; n < OptionBoxes().size(); ++n)
    values_->RelatedOptions[n] = OptionBoxes()[n]->isChecked();
  // accept comes only after every value has been written, and Cancel only rejects, so values_
  // changes only through OK.
  accept();
}

}  // namespace corvelle
