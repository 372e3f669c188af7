#pragma once
// What a received program becomes before it opens as a document: the raw
// bytes cut into lines, filtered as the machine asks, translated from EIA,
// every line ending in CR LF.

#include <string>
#include <string_view>

#include "dnc/machine_table.h"

namespace corvelle::dnc {

// The document text for `data` received from machine `m`. After an XModem
// receive (`xmodem`) the 0x1A padding of the last block is dropped first.
// ASCII data ends its lines at CR, LF or CR LF; EIA data at code 128, with
// NoRecvNulls acting on the raw codes and the other filters on the
// translated text. A last line without a line end is kept.
std::string StoreReceivedText(std::string_view data, const MEntry& m, bool xmodem);

// The machine quick send arms for a document, or -1: only when the panel is
// hidden, the document has a name with an extension and at least two lines,
// and a machine allowing immediate send names that extension (with or
// without its dot, any case); the last such machine wins.
int QuickSendMachine(bool panelShown, int lineCount, const std::string& filePath,
                     const DncMachines& machines);

}  // namespace corvelle::dnc
