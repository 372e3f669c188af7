/*
 * Deletes a transfer's temporary file from disk, then forgets it and the Auto Save name.
 */
#include "dnc/transfer_state.h"

#include <unistd.h>

namespace corvelle::dnc {

void DiscardTransferFiles(DncTransfer& transfer) {
  if (!transfer.DncTempFile.empty()) ::unlink(transfer.DncTempFile.c_str());
  transfer.DncTempFile.clear();
  transfer.AutoSaveName.clear();
}

}  // namespace corvelle::dnc
