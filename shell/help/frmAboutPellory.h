#pragma once
// The About box: the product, its maker and support with their web links,
// or, when a distributor's picture lies beside the program, that picture
// with the distributor's web address. A click anywhere but on a link closes it.
#include <QDialog>
#include <QString>

class QLabel;
class QFrame;

namespace corvelle {

class TAbout : public QDialog {
  Q_OBJECT
 public:
  // `programPath`: the program's file; the distributor's files are its name
  // with ".bmp" (picture) and ".dlr" (web address) in place of its extension.
  explicit TAbout(const QString& programPath, QWidget* parent = nullptr);

  void FormShow();
  void FormClick() { reject(); }
  void lblambrithlinkClick();
  void lblPelloryLinkClick();
  void lblDlrURLClick();

  bool DistributorPicture() const { return distributorPicture_; }
  bool DistributorAddress() const { return distributorAddress_; }

  // The web sites of the maker and of the support firm.
  static const char kMakerSite[];
  static const char kSupportSite[];

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QLabel* Image1 = nullptr;
  QLabel* Image3 = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* lblambrith1 = nullptr;
  QLabel* lblambrith2 = nullptr;
  QLabel* lblambrithlink = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* lblPelloryLink = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Image2 = nullptr;
  QFrame* Panel2 = nullptr;
  QLabel* lblDistReleaseInfo = nullptr;
  QLabel* lblDistPelloryInfo1 = nullptr;
  QLabel* lblDistPelloryInfo2 = nullptr;
  QLabel* lblDistAmbrithInfo1 = nullptr;
  QLabel* lblDistAmbrithInfo2 = nullptr;
  QLabel* lblDistAmbrithInfo3 = nullptr;
  QLabel* lblDlrContact = nullptr;
  QLabel* lblDlrURL = nullptr;

  // Opens `url` with the desktop; on failure the label shows the arrow.
  void OpenLink(QLabel* label, const QUrl& url);

  bool distributorPicture_ = false;
  bool distributorAddress_ = false;
  bool shown_ = false;
};

}  // namespace corvelle
