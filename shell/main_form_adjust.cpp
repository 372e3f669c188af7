// The Adjust dialog's start page: its three tool bar buttons ask for a page,
// the dialog takes the request once.
#include "shell/main_form.h"

namespace corvelle {

int TMainForm::TakeAdjustStartPage() {
  const int page = AdjustStartPage;
  AdjustStartPage = 0;
  return page;
}

}  // namespace corvelle
