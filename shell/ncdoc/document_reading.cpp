/*
 * Turns the settings into load options for reading a program file, words the notice about NUL
 * bytes met, and tells whether such notices are wanted.
 */
#include "shell/ncdoc/document_reading.h"

#include <string>

#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "shell/settings/reg_data.h"

namespace corvelle::ncdoc {

LoadOptions DocumentReadOptions(const settings::RegData* settings, bool textMode) {
  LoadOptions options;
  options.textMode = textMode;
  if (settings) {
    options.nullSubstitute = settings->GetNullSubstitute();
    options.removeNulls = settings->GetRemoveNulls();
    // Only the address is kept, so the settings must outlive the options.
    options.typeSets = &settings->FileTypeSets();
  }
  return options;
}

QString NulReadNotice(const WindowServices& services, const LoadOptions& options) {
  if (options.removeNulls) return services.Text(901, "Null characters were removed");
  return services.Text(50, "Null characters are represented by ") +
         platform::DecodeCp1252(std::string(1, options.nullSubstitute));
}

bool ShowsReadNotices(const settings::RegData* settings) {
  // Bit 0 of the warn-info value turns information messages on.
  return settings && (settings->GetWarnInfo() & 1);
}

}  // namespace corvelle::ncdoc
