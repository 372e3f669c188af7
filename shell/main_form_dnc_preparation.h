#pragma once
// The send file of a large program is made on a thread of its own, under the
// wait cursor and a progress that shows once it has run for a while: the
// main window stays drawn and answering meanwhile.
#include <QString>
#include <string>

#include "dnc/send_preparation.h"
#include "dnc/transfer_state.h"

class QWidget;

namespace corvelle {

// Prepares the send file of `text` (NUL stand-ins `nullStandIn` turned back
// into NUL) as dnc::PrepareSendFile does, into `transfer`; `input.text` is
// ignored, `input.prompts` is asked on the window's thread and
// `input.progress` is the window's. Stop on the progress cancels: no send
// file is left behind.
dnc::SendPreparationResult PrepareSendAside(QWidget* owner, const QString& progressText,
                                            std::string text, char nullStandIn,
                                            dnc::SendPreparationInput input,
                                            dnc::DncTransfer& transfer);

}  // namespace corvelle
