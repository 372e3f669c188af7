/*
 * Turns the bytes of a received program into document text, and picks the machine a quick send
 * goes to. StoreReceivedText cuts the data at each line end, translates EIA codes through the
 * receive table, runs each line with its CR LF through FilterLine, and drops lines left empty.
 * QuickSendMachine matches a file's extension against the machine table.
 */
#include "dnc/received_file.h"

#include <QFileInfo>
#include <QString>

#include "dnc/dnc_menus.h"
#include "dnc/eia_table.h"
#include "dnc/send_preparation.h"

namespace corvelle::dnc {

namespace {

constexpr char kPaddingByte = 0x1A;

// The character filter over one line with its CR LF.
std::string FilterLine(std::string_view line, const MEntry& m, bool nulls) {
  std::string out;
  out.reserve(line.size());
  bool comment = false;
  for (const char ch : line) {
    const auto c = static_cast<uint8_t>(ch);
    // The caller passes false for EIA data, because NoRecvNulls already removed NULs from the raw
    // codes there.
    if (nulls && m.NoRecvNulls && c == 0) continue;
    // Spaces inside a comment are kept.
    if (m.NoRecvSpaces && c == ' ' && !comment) continue;
    if (m.NoRecvLT32 && c < 32 && c != '\n' && c != '\r') continue;
    if (m.NoRecvGT127 && c > 127) continue;
    if (c == '(') comment = true;
    const bool dropClose = c == ')' && comment && m.NoRecvComments;
    // dropClose is taken before this reset, so a dropped comment loses its ')' too. A line end
    // also ends the comment, so an unclosed comment keeps its CR LF.
    if (c == ')' || c == '\r' || c == '\n') comment = false;
    if (comment && m.NoRecvComments) continue;
    // A NUL is never looked up in FilterUP.
    if (c != 0 && m.FilterUP.find(ch) != std::string::npos) continue;
    if (dropClose) continue;
    out.push_back(ch);
  }
  return out;
}

}  // namespace

std::string StoreReceivedText(std::string_view data, const MEntry& m, bool xmodem) {
  if (xmodem) {
    while (!data.empty() && data.back() == kPaddingByte) data.remove_suffix(1);
  }
  const bool eia = m.CharCode == 1;
  std::string raw(data);
  EiaTable table{};
  if (eia) {
    BuildEiaTable(kEiaReceive, table);
    if (m.NoRecvNulls) std::erase(raw, '\0');
  }
  const auto isEnd = [eia](char c) {
    return eia ? static_cast<uint8_t>(c) == kEiaEndOfBlock : (c == '\r' || c == '\n');
  };
  // A line end is added when the data lacks one, so the loop below also cuts the last line; empty
  // data becomes one empty line.
  if (raw.empty() || !isEnd(raw.back()))
    raw.push_back(eia ? static_cast<char>(kEiaEndOfBlock) : '\n');
  const bool filter = eia || m.NoRecvNulls || m.NoRecvSpaces || m.NoRecvComments || m.NoRecvLT32 ||
                      m.NoRecvGT127 || !m.FilterUP.empty();
  std::string out;
  out.reserve(raw.size() + raw.size() / 16);
  size_t s = 0;
  for (size_t p = 0; p < raw.size(); ++p) {
    if (!isEnd(raw[p])) continue;
    std::string line = raw.substr(s, p - s);
    if (eia) {
      for (char& c : line) c = static_cast<char>(table[static_cast<uint8_t>(c)]);
    }
    line += "\r\n";
    // In ASCII a CR followed by an LF is one line end: in "G1\r\nX2" the CR is at 2 and the next
    // line starts at 4. Each EIA end code ends its own line.
    s = (!eia && raw[p] == '\r' && p + 1 < raw.size() && raw[p + 1] == '\n') ? p + 2 : p + 1;
    // This backs p up by one, so the loop's ++p lands on the next line's start.
    p = s - 1;
    if (filter) line = FilterLine(line, m, !eia);
    if (m.NoRecvComments && IsEmptyBlock(line.data(), line.size(), false)) continue;
    if (m.RemBlankLines) {
      // FilterUP may have removed the CR LF, so it is left out of the tested body only when it is
      // present.
      const size_t body = line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0
                              ? line.size() - 2
                              : line.size();
      if (IsEmptyBlock(line.data(), body, true)) continue;
    }
    out += line;
  }
  return out;
}

int QuickSendMachine(bool panelShown, int lineCount, const std::string& filePath,
                     const DncMachines& machines) {
  if (panelShown || lineCount < 2 || filePath.empty() || filePath == kUntitledPrefix) return -1;
  // fileName drops the folders, so a dot in a folder name is never taken as the extension; "PART."
  // has none.
  const QString suffix = QFileInfo(QString::fromLocal8Bit(filePath)).fileName();
  const qsizetype dot = suffix.lastIndexOf('.');
  if (dot < 0 || suffix.size() - dot < 2) return -1;
  const QString ext = suffix.mid(dot + 1).toUpper();
  int chosen = -1;
  for (int i = 0; i < machines.MachineCount; ++i) {
    const MEntry& e = machines.MachineTable[static_cast<size_t>(i)];
    QString x = QString::fromLocal8Bit(e.Extdn);
    if (x.startsWith('.')) x.remove(0, 1);
    if ((e.Funct & kFunctImmediateSend) && x.toUpper() == ext) chosen = i;
  }
  return chosen;
}

}  // namespace corvelle::dnc
