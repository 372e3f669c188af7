// Open Related on a document window: finds the program's related files and
// opens the first ten, each in a window of its own or, when the options ask
// and the file is a plain document of a listed extension, in the desktop's
// application for it.
#include <QUrl>

#include "appcore/window_services.h"
#include "platform/busy_cursor.h"
#include "platform/cp1252_codec.h"
#include "shell/document_host.h"
#include "shell/help/desktop_open.h"
#include "shell/mdi_child.h"
#include "shell/related_files.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

void TMDIChild::OpenRelatedFiles() {
  const settings::RegData* settings = Settings();
  if (!host_ || !settings) return;
  RelatedFileSettings related;
  related.extensions = platform::DecodeCp1252(settings->GetRelatedExtensions());
  related.folder = platform::DecodeCp1252(settings->GetRelatedFolder());
  related.options = settings->RelatedOptionBits();

  const QStringList found = [&] {
    platform::BusyCursor busy;
    return FindRelatedFiles(document_.Path(), IsUntitled(), related);
  }();
  const QPointer<TMDIChild> self(this);
  for (int n = 0; n < found.size() && n < kMaxRelatedFiles; ++n) {
    const QString& path = found[n];
    if ((related.options & kRelatedUseDesktop) && MayOpenWithDesktop(path, related)) {
      const QString application = Desktop().DefaultApplication(path);
      if (!application.isEmpty() && !IsThisProgram(application) &&
          Desktop().Open(QUrl::fromLocalFile(path)))
        continue;
    }
    // Opening lets events run: this window may be closed meanwhile.
    if (!self) return;
    host_->OpenRelatedFileWindow(this, path);
  }
  if (found.size() > kMaxRelatedFiles) {
    msgText_ =
        Services().Text(297, "More than 10 related files were found. Only the first 10 are shown.");
    Services().ShowMessage(QString(), msgText_, platform::MessageIcon::None);
  }
}

}  // namespace corvelle
