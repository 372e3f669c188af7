#pragma once
// The state of a DNC transfer that every step of arming, sending and
// receiving reads and writes. The main window owns one.

#include <array>
#include <cstdint>
#include <string>

namespace corvelle::dnc {

inline constexpr char kDncModeSend = 'd';
inline constexpr char kDncModeReceive = 'u';
inline constexpr int kMaxSkippedLines = 500;
inline constexpr int kEiaTableSize = 258;

struct DncTransfer {
  char DncMode = 0;               // kDncModeSend or kDncModeReceive once armed
  bool StopRequested = false;     // Stop was pressed; every wait loop ends
  bool AwaitingResponse = false;  // a handshake wait runs until a trigger or Stop
  bool SendLoopActive = false;    // the own Xon/Xoff send loop runs
  bool SendLoopAbort = false;     // Stop asks that loop to end
  bool TrackBlocks = false;       // highlight blocks in the document as they go
  bool ReceivePending = false;    // received data waits to be stored
  bool EndOfDataSeen = false;     // the receive end-of-data sequence arrived
  uint16_t EndOfDataTrigger = 0;  // handle of the receive end-of-data trigger
  bool TransferStarted = false;   // Start was pressed at least once
  int32_t DncTotalChars = 0;      // characters of the whole transfer
  int32_t DncDoneChars = 0;       // characters transferred so far
  std::string SendStatusText;     // "Send in progress"
  std::string XoffStatusText;     // "Waiting (Xoff received from machine tool)"
  char EolChar = '\n';            // end-of-line character of the send file
  int32_t SendStartLine = 1;      // first editor line taken for sending
  int32_t SkippedLineCount = 0;   // entries in SkippedLines
  std::array<int32_t, kMaxSkippedLines> SkippedLines{};  // lines dropped as empty
  std::array<uint8_t, kEiaTableSize> EiaTable{};         // ASCII/EIA translation
  std::string DncTempFile;   // the prepared send file or the receive file
  std::string AutoSaveName;  // file name chosen for the next received program
  static constexpr char LfText[] = "\n";
  static constexpr char CrText[] = "\r";
  static constexpr char CrLfText[] = "\r\n";
};

// Closing the DNC panel: the send or receive file is deleted and forgotten,
// and so is the Auto Save name.
void DiscardTransferFiles(DncTransfer& transfer);

}  // namespace corvelle::dnc
