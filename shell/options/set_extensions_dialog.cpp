/*
 * Runs the Set Extensions dialog and its one-line prompt. TSetEBO fills a sorted, checkable list
 * from the items it is given. Add (through a TEBOExtAdd prompt) and Add All (the extensions of the
 * filter text) append checked rows and skip names already listed. Remove unchecks a row and
 * disables it. Items reads every row back and marks the disabled ones. Names pass through the
 * Cp1252 codec in both directions, between the stored byte strings and the list's text.
 */
#include "shell/options/set_extensions_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "shell/options/editor_options_widgets.h"

namespace corvelle {
namespace {

constexpr int kSetExtensionsHelpContext = 143;
// This is the label's text when the language table gives none for number 742.
constexpr char kEBOInfo[] =
    "This option allows many options to be stored based on the file extension. An extension "
    "should be added only if you wish to store options unique to that file type. Unchecking an "
    "extension causes it to be ignored temporarily. Removing it removes all stored settings.";

// Sets the text when the language table has one for `number`.
template <typename Control>
void TranslateIfFilled(const WindowServices& services, Control* control, int number) {
  const QString text = services.TranslatedText(number);
  if (!text.isEmpty()) control->setText(text);
}

// Extensions sort without regard to letter case.
class ExtensionRow : public QListWidgetItem {
 public:
  ExtensionRow(const QString& name, QListWidget* list) : QListWidgetItem(name, list) {
    setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  }
  // The list's sorting uses this operator, so "rtf" and "RTF" sit together. Sorting is switched on
  // in the constructor, so every new row lands in order.
  bool operator<(const QListWidgetItem& other) const override {
    return text().compare(other.text(), Qt::CaseInsensitive) < 0;
  }
};

}  // namespace

// --- the prompt ---------------------------------------------------------------------
TEBOExtAdd::TEBOExtAdd(const WindowServices& services, bool translate, QWidget* parent)
    : QDialog(parent), services_(services), translate_(translate) {
  setObjectName("EBOExtAdd");
  setWindowTitle("File extension to add to list");
  txtEBOExt = new QLineEdit(this);
  txtEBOExt->setObjectName("txtEBOExt");
  // Pasted text is held to the same characters as typed text.
  txtEBOExt->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[^*?.\"\\\\/:<>|]*")), txtEBOExt));
  const OkCancelButtons buttons = MakeOkCancel(this, "cmdOk", "cmdAbort", " Cancel");
  cmdOk = buttons.ok;
  cmdAbort = buttons.cancel;
  // OK starts disabled, and txtEBOExtKeyUp enables it only once the text holds more than spaces,
  // so OK cannot accept a blank extension.
  cmdOk->setEnabled(false);
  connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
  // textChanged fires on pasted and programmatic changes as well as on typing, whatever the
  // handler's name suggests.
  connect(txtEBOExt, &QLineEdit::textChanged, this, &TEBOExtAdd::txtEBOExtKeyUp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtEBOExt);
  layout->addLayout(buttons.row);
}

bool TEBOExtAdd::IsRefusedChar(QChar c) { return QStringLiteral("*?.\"\\/:<>|").contains(c); }

void TEBOExtAdd::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TEBOExtAdd::FormShow() {
  if (!translate_) return;
  const QString caption = services_.TranslatedText(743);
  if (!caption.isEmpty()) setWindowTitle(caption);
  TranslateIfFilled(services_, cmdAbort, 326);
  TranslateIfFilled(services_, cmdOk, 306);
}

QString TEBOExtAdd::Extension() const { return txtEBOExt->text(); }

// Spaces alone keep OK disabled, but Extension still returns the text untrimmed.
void TEBOExtAdd::txtEBOExtKeyUp() { cmdOk->setEnabled(!txtEBOExt->text().trimmed().isEmpty()); }

// --- the list -----------------------------------------------------------------------
TSetEBO::TSetEBO(std::vector<options::ExtensionItem> items, std::string filter,
                 const WindowServices& services, bool translate, QWidget* parent)
    : QDialog(parent), services_(services), translate_(translate), filter_(std::move(filter)) {
  setObjectName("SetEBO");
  setWindowTitle("Set Extensions");
  setWindowFlags(Qt::Tool);
  setProperty("helpContext", kSetExtensionsHelpContext);
  cklistEBOExtensions = new QListWidget(this);
  cklistEBOExtensions->setObjectName("cklistEBOExtensions");
  cklistEBOExtensions->setSortingEnabled(true);
  lblEBOInfo = new QLabel(this);
  lblEBOInfo->setObjectName("lblEBOInfo");
  lblEBOInfo->setWordWrap(true);
  cmdEBOAddAllExt = new QPushButton("Add All", this);
  cmdEBOAddAllExt->setObjectName("cmdEBOAddAllExt");
  cmdEBOAddAllExt->setToolTip("Add all file extensions shown in the Open File dialog");
  cmdEBOAddExt = new QPushButton("Add", this);
  cmdEBOAddExt->setObjectName("cmdEBOAddExt");
  cmdEBOAddExt->setToolTip("Add a file extension");
  cmdEBODelExt = new QPushButton("Remove", this);
  cmdEBODelExt->setObjectName("cmdEBODelExt");
  cmdEBODelExt->setToolTip("Remove a file extension");
  cmdOk = new QPushButton("OK", this);
  cmdOk->setObjectName("cmdOk");
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  // Only OK keeps auto-default, so Enter presses OK rather than whichever button has focus.
  for (QPushButton* b : {cmdEBOAddAllExt, cmdEBOAddExt, cmdEBODelExt, cmdCancel})
    b->setAutoDefault(false);
  connect(cmdEBOAddExt, &QPushButton::clicked, this, &TSetEBO::cmdEBOAddExtClick);
  connect(cmdEBODelExt, &QPushButton::clicked, this, &TSetEBO::cmdEBODelExtClick);
  connect(cmdEBOAddAllExt, &QPushButton::clicked, this, &TSetEBO::cmdEBOAddAllExtClick);
  connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* side = new QVBoxLayout;
  for (QPushButton* b : {cmdEBOAddExt, cmdEBODelExt, cmdEBOAddAllExt}) side->addWidget(b);
  side->addStretch();
  side->addWidget(cmdOk);
  side->addWidget(cmdCancel);
  auto* top = new QHBoxLayout;
  top->addWidget(cklistEBOExtensions, 1);
  top->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(lblEBOInfo);

  // Unlike in the prompt, the texts are set once here at construction, not on each show.
  FormShow();
  for (const options::ExtensionItem& item : items) {
    // Stored names are Cp1252 bytes; this decoding pairs with the encoding in Items.
    auto* row = new ExtensionRow(platform::DecodeCp1252(item.name), cklistEBOExtensions);
    row->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
  }
}

void TSetEBO::FormShow() {
  lblEBOInfo->setText(kEBOInfo);
  if (translate_) {
    const QString caption = services_.TranslatedText(744);
    if (!caption.isEmpty()) setWindowTitle(caption);
    TranslateIfFilled(services_, cmdEBOAddExt, 1046);
    TranslateIfFilled(services_, cmdEBODelExt, 1047);
    TranslateIfFilled(services_, lblEBOInfo, 742);
    TranslateIfFilled(services_, cmdCancel, 326);
    TranslateIfFilled(services_, cmdOk, 306);
    TranslateIfFilled(services_, cmdEBOAddAllExt, 344);
    for (const auto& [button, number] :
         {std::pair{cmdEBOAddAllExt, 1383}, std::pair{cmdEBOAddExt, 1384},
          std::pair{cmdEBODelExt, 1385}}) {
      const QString hint = services_.TranslatedText(number);
      if (!hint.isEmpty()) button->setToolTip(hint);
    }
  }
  // With no filter text there is nothing for Add All to take, so the button is greyed;
  // cmdEBOAddAllExtClick tests the same condition again.
  cmdEBOAddAllExt->setEnabled(!filter_.empty());
}

void TSetEBO::AddUnlisted(const QString& name) {
  for (int i = 0; i < cklistEBOExtensions->count(); ++i) {
    // For example, adding "Txt" when "TXT" is listed as removed does nothing, so the row stays
    // removed.
    if (cklistEBOExtensions->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) return;
  }
  auto* row = new ExtensionRow(name, cklistEBOExtensions);
  row->setCheckState(Qt::Checked);
}

void TSetEBO::cmdEBOAddExtClick() {
  TEBOExtAdd prompt(services_, translate_, this);
  if (prompt.exec() == QDialog::Accepted) AddUnlisted(prompt.Extension());
}

void TSetEBO::cmdEBODelExtClick() {
  QListWidgetItem* row = cklistEBOExtensions->currentItem();
  // A current item that is no longer selected is left alone, so Remove acts only on a visibly
  // selected row.
  if (!row || !row->isSelected()) return;
  // Unchecking first means Items reports a removed row as both unchecked and disabled.
  row->setCheckState(Qt::Unchecked);
  // Disabled for good: it cannot be checked again while the dialog is open.
  row->setFlags(row->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
}

void TSetEBO::cmdEBOAddAllExtClick() {
  if (filter_.empty()) return;
  // Each extension goes through AddUnlisted, so the ones already listed keep their state.
  for (const std::string& ext : options::FilterExtensions(filter_))
    AddUnlisted(platform::DecodeCp1252(ext));
}

std::vector<options::ExtensionItem> TSetEBO::Items() const {
  std::vector<options::ExtensionItem> items;
  for (int i = 0; i < cklistEBOExtensions->count(); ++i) {
    const QListWidgetItem* row = cklistEBOExtensions->item(i);
    // Rows come back in the list's sorted order, not the order they were given in; the third value
    // is true for rows Remove has disabled.
    items.push_back({platform::EncodeCp1252(row->text()), row->checkState() == Qt::Checked,
                     !(row->flags() & Qt::ItemIsEnabled)});
  }
  return items;
}

}  // namespace corvelle
