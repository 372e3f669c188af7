#include "dnc/send_preparation.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "dnc/eia_table.h"
#include "dnc/end_mark_rule.h"
#include "platform/temporary_folder.h"

namespace corvelle::dnc {

namespace {

constexpr std::string_view kInclude = "*INCLUDE";
constexpr size_t kWriteBufferSize = 256 * 1024;
// The document is walked this much at a time: between two pieces the
// progress is told and a Stop heard.
constexpr size_t kTextChunkBytes = size_t{1} << 20;

// The text as a row of pieces: the document in place, the files INCLUDE
// statements name (read piece by piece, never held whole), and a final LF
// when the document lacks one.
struct Piece {
  std::string_view text;                // a piece of the document
  std::shared_ptr<IncludeSource> file;  // or an included file
  std::string name;                     // its name, for messages
  uint64_t fileBytes = 0;               // the file's length when opened
  bool addLf = false;                   // a final LF follows the file's bytes
  uint64_t Size() const { return file ? fileBytes + (addLf ? 1 : 0) : text.size(); }
};
using Pieces = std::vector<Piece>;

Piece TextPiece(std::string_view text) {
  Piece piece;
  piece.text = text;
  return piece;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Writes the send file through one buffer; the file is a new private file
// that no other program could have created first.
class SendFileWriter {
 public:
  ~SendFileWriter() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Create(const QString& folder, std::string* path, std::string* error) {
    const QString dir = folder.isEmpty() ? platform::TemporaryFolder() : folder;
    QByteArray pattern = QFile::encodeName(QDir(dir).filePath(QString(kSendFilePrefix) + "XXXXXX"));
    const std::string named = pattern.toStdString();
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
      const int err = errno;
      *error = "The send file " + named + " could not be created: " + ErrnoText(err);
      return false;
    }
    path_ = pattern.toStdString();
    *path = path_;
    buffer_.reserve(kWriteBufferSize);
    return true;
  }

  void Write(const char* data, size_t n) {
    count_ += static_cast<int64_t>(n);
    if (buffer_.size() + n > kWriteBufferSize) Flush();
    if (n >= kWriteBufferSize) {
      WriteOut(data, n);
      return;
    }
    buffer_.insert(buffer_.end(), data, data + n);
  }

  bool Finish(std::string* error) {
    Flush();
    if (errno_ == 0 && ::close(fd_) != 0) errno_ = errno;
    fd_ = -1;
    if (errno_ != 0) {
      *error = "The send file " + path_ + " could not be written: " + ErrnoText(errno_);
      return false;
    }
    return true;
  }

  int64_t Count() const { return count_; }

 private:
  void Flush() {
    WriteOut(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  void WriteOut(const char* data, size_t n) {
    while (n > 0 && errno_ == 0) {
      const ssize_t w = ::write(fd_, data, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        errno_ = errno;
        return;
      }
      data += w;
      n -= static_cast<size_t>(w);
    }
  }

  int fd_ = -1;
  std::string path_;
  std::vector<char> buffer_;
  int64_t count_ = 0;
  int errno_ = 0;
};

// How far the passes over the text have come, told at most
// kPreparationProgressSteps times; what it is told back may stop them.
class PassProgress {
 public:
  PassProgress(const SendProgress& hook, uint64_t textBytes, int passes)
      : hook_(hook),
        text_(textBytes),
        total_(textBytes * static_cast<uint64_t>(passes)),
        step_(std::max<uint64_t>(1, total_ / kPreparationProgressSteps)) {}

  void BeginPass() { ++pass_; }
  // The pass has read the text up to `position`; false once stopped.
  bool At(uint64_t position) {
    if (!hook_ || stopped_) return !stopped_;
    const uint64_t done = std::min(total_, pass_ * text_ + position);
    if (done < told_ + step_) return true;
    Tell(done);
    return !stopped_;
  }
  // All done: told once more, and heard.
  bool Finish() {
    if (hook_ && !stopped_ && told_ < total_) Tell(total_);
    return !stopped_;
  }
  bool Stopped() const { return stopped_; }

 private:
  void Tell(uint64_t done) {
    told_ = done;
    stopped_ = !hook_(done, total_);
  }

  const SendProgress& hook_;
  uint64_t text_;
  uint64_t total_;
  uint64_t step_;
  uint64_t pass_ = 0;  // the passes before this one
  uint64_t told_ = 0;
  bool stopped_ = false;
};

// Walks the bytes of the pieces chunk by chunk; the document comes in
// pieces of kTextChunkBytes, an included file in pieces of
// kIncludePieceBytes, with the asterisk of every "*INCLUDE" in it blanked
// (files do not nest). After each piece the progress, when given, is told
// where the walk stands; a Stop there ends the walk.
class PieceReader {
 public:
  explicit PieceReader(const Pieces& pieces) : pieces_(pieces) {
    for (const Piece& p : pieces_) total_ += p.Size();
  }
  void TellProgress(PassProgress* progress) { progress_ = progress; }

  uint64_t Total() const { return total_; }
  const std::string& Error() const { return error_; }

  // Calls fn(chunk) for the bytes [from, to) until fn returns false. False
  // when an included file could not be read (Error() says which).
  template <typename Fn>
  bool ForEachChunk(uint64_t from, uint64_t to, Fn&& fn) {
    uint64_t offset = 0;
    for (const Piece& piece : pieces_) {
      const uint64_t end = offset + piece.Size();
      if (end > from && offset < to) {
        const uint64_t b = std::max(from, offset) - offset;
        const uint64_t e = std::min(to, end) - offset;
        bool more = true;
        if (!piece.file)
          more = TextChunks(piece.text, offset, b, e, fn);
        else if (!FileChunks(piece, offset, b, e, fn, &more))
          return false;
        if (!more) return true;
      }
      offset = end;
      if (offset >= to) return true;
    }
    return true;
  }

 private:
  // Whether the walk goes on after the bytes up to `position`.
  bool Told(uint64_t position) { return progress_ == nullptr || progress_->At(position); }

  template <typename Fn>
  bool TextChunks(std::string_view text, uint64_t offset, uint64_t b, uint64_t e, Fn& fn) {
    for (uint64_t pos = b; pos < e;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(kTextChunkBytes, e - pos));
      if (!fn(text.substr(static_cast<size_t>(pos), n))) return false;
      pos += n;
      if (!Told(offset + pos)) return false;
    }
    return true;
  }

  template <typename Fn>
  bool FileChunks(const Piece& piece, uint64_t offset, uint64_t b, uint64_t e, Fn& fn, bool* more) {
    const uint64_t fileEnd = std::min(e, piece.fileBytes);
    for (uint64_t pos = b; pos < fileEnd;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(kIncludePieceBytes, fileEnd - pos));
      // A few bytes more, so that an "*INCLUDE" across the piece's end is seen.
      const size_t want =
          static_cast<size_t>(std::min<uint64_t>(n + kInclude.size() - 1, piece.fileBytes - pos));
      buffer_.resize(want);
      const int64_t got =
          piece.file->ReadAt(static_cast<int64_t>(pos), buffer_.data(), buffer_.size());
      if (got != static_cast<int64_t>(want)) {
        error_ = IncludeNotReadText(piece.name);
        return false;
      }
      const std::string_view read(buffer_.data(), want);
      for (size_t s = read.find(kInclude); s != std::string_view::npos && s < n;
           s = read.find(kInclude, s + 1))
        buffer_[s] = ' ';
      if (!fn(std::string_view(buffer_.data(), n))) {
        *more = false;
        return true;
      }
      pos += n;
      if (!Told(offset + pos)) {
        *more = false;
        return true;
      }
    }
    if (piece.addLf && e > piece.fileBytes) *more = fn(std::string_view("\n"));
    return true;
  }

  const Pieces& pieces_;
  PassProgress* progress_ = nullptr;
  uint64_t total_ = 0;
  std::string buffer_;
  std::string error_;
};

// The first place from `from` where a control reads `mark`: outside
// comments, as a whole word (dnc/end_mark_rule.h).
// What stands between the start sequence and the end sequence when the
// start sequence found no program.
bool IsBlankOrLineEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

// Whether anything but blanks and line ends follows `from` (read until it
// does, without telling `progress`: a look, not a pass).
bool HoldsData(PieceReader& reader, uint64_t from, PassProgress* progress) {
  bool data = false;
  reader.TellProgress(nullptr);
  reader.ForEachChunk(from, reader.Total(), [&data](std::string_view chunk) {
    data = !std::all_of(chunk.begin(), chunk.end(), IsBlankOrLineEnd);
    return !data;
  });
  reader.TellProgress(progress);
  return data;
}

// The text is read from `readFrom`, so that a comment opened before `from`
// (on the start sequence's own line) is known; `dataBefore`, when given,
// tells whether anything but blanks and line ends lies between `from` and
// the mark (or the text's end).
uint64_t FindMarkInPieces(PieceReader& reader, std::string_view mark, uint64_t from,
                          std::string_view commentStarters, uint64_t readFrom,
                          bool* dataBefore = nullptr) {
  constexpr uint64_t npos = std::string_view::npos;
  const QByteArray bytes(mark.data(), static_cast<qsizetype>(mark.size()));
  MarkReading reading(bytes, mark.front(), mark.back(), commentStarters);
  uint64_t candidate = npos;
  uint64_t found = npos;
  uint64_t offset = std::min(readFrom, from);
  uint64_t firstData = npos;
  reader.ForEachChunk(offset, reader.Total(), [&](std::string_view chunk) {
    for (const char c : chunk) {
      if (candidate != npos) {
        if (reading.EndsBefore(c)) {
          found = candidate;
          return false;
        }
        candidate = npos;
      }
      if (reading.Read(c, c) && offset + 1 >= from + mark.size())
        candidate = offset + 1 - mark.size();
      if (offset >= from && firstData == npos && !IsBlankOrLineEnd(c)) firstData = offset;
      ++offset;
    }
    return true;
  });
  const uint64_t at = found != npos ? found : candidate;  // a mark at the text's end ends there
  if (dataBefore) *dataBefore = firstData < at;
  return at;
}

uint64_t CountLineFeeds(PieceReader& reader, uint64_t to) {
  uint64_t n = 0;
  reader.ForEachChunk(0, to, [&n](std::string_view chunk) {
    n += static_cast<uint64_t>(std::count(chunk.begin(), chunk.end(), '\n'));
    return true;
  });
  return n;
}

bool IsBlank(char c) { return c == ' '; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string TrimControlAndBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<uint8_t>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<uint8_t>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

// Expands the INCLUDE statements of `doc` into `pieces`. Every included file
// is opened (and checked) here and read later, piece by piece; a file that
// lacks a final LF gets one, so its last line stays a line of its own.
bool ExpandIncludes(std::string_view doc, bool addFinalLf, IncludeResolver* resolver,
                    Pieces& pieces, std::string* error) {
  size_t cur = 0;
  for (size_t pos = doc.find(kInclude); pos != std::string_view::npos;
       pos = doc.find(kInclude, cur)) {
    size_t k = pos;
    while (k > cur && IsBlank(doc[k - 1])) --k;
    // Before `cur` lies an included file, which ends in a line end: no "(" there.
    if (k == cur || doc[k - 1] != '(') {
      *error = IncludeNotFoundText(std::string());
      return false;
    }
    const IncludeName include = FindIncludeFileName(doc, pos + 1);
    Piece file;
    file.file = resolver ? resolver->OpenInclude(include.name, error) : nullptr;
    if (!file.file) {
      if (!resolver) *error = IncludeNotFoundText(include.name);
      return false;
    }
    file.name = include.name;
    const int64_t size = file.file->Size();
    file.fileBytes = static_cast<uint64_t>(size);
    char last = 0;
    if (size > 0 && file.file->ReadAt(size - 1, &last, 1) != 1) {
      *error = IncludeNotReadText(include.name);
      return false;
    }
    file.addLf = last != '\n';
    pieces.push_back(TextPiece(doc.substr(cur, include.first - 1 - cur)));
    pieces.push_back(std::move(file));
    // The statement's line end goes with it; without one the statement runs to
    // the end of the text and takes the added final LF along.
    if (!IsLineEnd(doc[include.last - 1])) addFinalLf = false;
    cur = include.last;
  }
  pieces.push_back(TextPiece(doc.substr(cur)));
  if (addFinalLf) pieces.push_back(TextPiece("\n"));
  return true;
}

// Splits the text to send into blocks, filters them and writes them.
class BlockSender {
 public:
  BlockSender(const MEntry& m, const EiaTable* eia, SendFileWriter& writer, DncTransfer& transfer)
      : m_(m), eia_(eia), writer_(writer), transfer_(transfer) {
    if (eia_)
      eob_ = "\r";
    else if (m.Eob == 1)
      eob_ = "\r";
    else if (m.Eob == 2)
      eob_ = "\n";
    else
      eob_ = "\r\n";
    filtering_ = m.NoSendNulls || m.NoSendSpaces || m.NoSendComments || m.NoSendLT32 ||
                 m.NoSendGT127 || !m.FilterDN.empty() || eia_;
    for (int c = 0; c < 256; ++c) {
      const bool lt32 = m.NoSendLT32 && c < 32 && c != '\n' && c != '\r';
      preDrop_[c] = (m.NoSendNulls && c == 0) || lt32 || (m.NoSendGT127 && c > 127);
    }
    for (char c : m.FilterDN)
      if (c != 0) filterDN_[static_cast<uint8_t>(c)] = true;
  }

  void Feed(std::string_view chunk) {
    const char* data = chunk.data();
    const size_t n = chunk.size();
    size_t start = 0;
    if (skipLf_ && n > 0) {
      if (data[0] == '\n') start = 1;
      skipLf_ = false;
    }
    size_t blockStart = start;
    for (size_t i = start; i < n; ++i) {
      const char c = data[i];
      if (c != '\r' && c != '\n') continue;
      if (carry_.empty()) {
        EndBlock(data + blockStart, i - blockStart);
      } else {
        carry_.append(data + blockStart, i - blockStart);
        EndBlock(carry_.data(), carry_.size());
        carry_.clear();
      }
      if (c == '\r') {
        if (i + 1 < n) {
          if (data[i + 1] == '\n') ++i;
        } else {
          skipLf_ = true;
        }
      }
      blockStart = i + 1;
    }
    carry_.append(data + blockStart, n - blockStart);
  }

  // The bytes after the last line end: a final block when the end sequence
  // cut the text there, else nothing (the text always ends with a line end).
  void Finish(bool cutByEndSequence) {
    if (cutByEndSequence && !carry_.empty()) EndBlock(carry_.data(), carry_.size());
    carry_.clear();
  }

 private:
  void EndBlock(const char* block, size_t length) {
    ++number_;
    if (!filtering_) {
      writer_.Write(block, length);
      writer_.Write(eob_.data(), eob_.size());
      return;
    }
    out_.clear();
    inComment_ = false;
    Filter(block, length);
    Filter(eob_.data(), eob_.size());
    if (m_.NoSendComments && IsEmptyBlock(out_.data(), out_.size(), false)) {
      if (transfer_.SkippedLineCount < kMaxSkippedLines)
        transfer_.SkippedLines[transfer_.SkippedLineCount++] = number_;
      return;
    }
    if (eia_) {
      for (char& c : out_) c = static_cast<char>((*eia_)[static_cast<uint8_t>(c)]);
    }
    writer_.Write(out_.data(), out_.size());
  }

  // The send filters, in their order; the comment state runs across the
  // block and its end-of-block bytes.
  void Filter(const char* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
      const auto c = static_cast<uint8_t>(data[i]);
      if (preDrop_[c]) continue;
      if (m_.NoSendSpaces && c == ' ' && !inComment_) continue;
      bool closing = false;
      if (c == '(') inComment_ = true;
      if (c == ')' && inComment_ && m_.NoSendComments) closing = true;
      if (c == ')' || c == '\r' || c == '\n') inComment_ = false;
      if (inComment_ && m_.NoSendComments) continue;
      if (filterDN_[c] || closing) continue;
      out_.push_back(static_cast<char>(c));
    }
  }

 private:
  const MEntry& m_;
  const EiaTable* eia_;
  SendFileWriter& writer_;
  DncTransfer& transfer_;
  std::string eob_;
  bool filtering_ = false;
  std::array<bool, 256> preDrop_{};
  std::array<bool, 256> filterDN_{};
  std::string carry_;
  std::string out_;
  bool skipLf_ = false;
  bool inComment_ = false;
  int32_t number_ = 0;
};

}  // namespace

bool IsEmptyBlock(const char* block, size_t length, bool spacesOnly) {
  if (length == 0) return true;
  const char first = block[0];
  if (first == '\r' || first == '\n' || first == 0) return true;
  if (spacesOnly) return std::all_of(block, block + length, [](char c) { return c == ' '; });
  return std::all_of(block, block + length, [](char c) {
    return c == 0 || std::strchr("0123456789)Nn \r\n", c) != nullptr;
  });
}

IncludeName FindIncludeFileName(std::string_view text, size_t p) {
  IncludeName out;
  if (p < 1 || p > text.size()) return out;
  size_t k = p - 1;  // 0-based index of the "*"
  while (k > 0 && IsBlank(text[k - 1])) --k;
  if (k == 0 || text[k - 1] != '(') return out;
  out.first = k;  // 1-based position of the "("
  const size_t nameStart = std::min(text.size(), p - 1 + kInclude.size());
  size_t nameEnd = nameStart;
  while (nameEnd < text.size() && text[nameEnd] != ')' && !IsLineEnd(text[nameEnd])) ++nameEnd;
  out.name = TrimControlAndBlanks(text.substr(nameStart, nameEnd - nameStart));
  // The statement's line ends at CR, LF or CR LF alike.
  size_t end = text.find_first_of("\r\n", nameStart);
  if (end == std::string_view::npos)
    end = text.size();
  else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
    end += 2;
  else
    end += 1;
  out.last = end;
  return out;
}

SendPreparationResult PrepareSendFile(const SendPreparationInput& input, DncTransfer& transfer) {
  SendPreparationResult result;
  if (!input.machine) return result;
  transfer.SendStartLine = input.startLine;
  transfer.SkippedLineCount = 0;
  if (!transfer.DncTempFile.empty()) {
    ::unlink(transfer.DncTempFile.c_str());
    transfer.DncTempFile.clear();
  }
  const MEntry& m = *input.machine;

  std::string path;
  const auto fail = [&](std::string error) {
    if (!path.empty()) ::unlink(path.c_str());
    transfer.DncTempFile.clear();
    result.error = std::move(error);
    return result;
  };
  try {
    SendFileWriter writer;
    std::string error;
    if (!writer.Create(input.tempFolder, &path, &error)) return fail(error);
    transfer.DncTempFile = path;

    const std::string_view doc = input.text;
    const bool addFinalLf = doc.empty() || (doc.back() != '\r' && doc.back() != '\n');
    Pieces pieces;
    if (m.ProcessIncludes && doc.find(kInclude) != std::string_view::npos) {
      if (!ExpandIncludes(doc, addFinalLf, input.includes, pieces, &error)) return fail(error);
    } else {
      pieces.push_back(TextPiece(doc));
      if (addFinalLf) pieces.push_back(TextPiece("\n"));
    }
    const std::string startSeq = m.TriggerText(kTrigStartSequence);
    const std::string endSeq = m.TriggerText(kTrigEndSequence);
    const bool findStart = transfer.SendStartLine == 1 && !startSeq.empty();
    PieceReader reader(pieces);
    const uint64_t total = reader.Total();
    PassProgress progress(input.progress, total,
                          1 + (findStart ? 1 : 0) + (endSeq.empty() ? 0 : 1));
    reader.TellProgress(&progress);

    uint64_t from = 0;
    if (findStart) {
      const uint64_t at = FindMarkInPieces(reader, startSeq, 0, input.commentStarters, 0);
      if (!reader.Error().empty()) return fail(reader.Error());
      if (progress.Stopped()) return fail(kCancelledByUser);
      if (at != std::string_view::npos) {
        from = at + startSeq.size();
        transfer.SendStartLine = static_cast<int32_t>(CountLineFeeds(reader, from));
        if (progress.Stopped()) return fail(kCancelledByUser);
      } else if (input.prompts && input.prompts->CancelWhenStartSequenceMissing()) {
        return fail(kCancelledByUser);
      }
      progress.BeginPass();
    }
    // The end sequence: its first occurrence in the text to send (so with
    // equal sequences the one after the start sequence) where the control
    // reads it: a "%" or M30 in a comment or inside a longer word ends
    // nothing, and cutting the program there would send it short.
    // The search reads from the text's start: a comment that the start
    // sequence's own line opened ("%M30 PROGRAM") hides the end there too.
    // A start sequence with nothing but line ends after it up to the end
    // sequence or the text's end (the closing "%" of a file that lost its
    // leading one) found no program: asked about as one not found.
    uint64_t to = total;
    bool cut = false;
    bool program = true;
    const bool started = findStart && from > 0;
    if (!endSeq.empty()) {
      uint64_t at = FindMarkInPieces(reader, endSeq, from, input.commentStarters, 0, &program);
      if (progress.Stopped()) return fail(kCancelledByUser);
      if (started && !program) {
        if (input.prompts && input.prompts->CancelWhenStartSequenceMissing())
          return fail(kCancelledByUser);
        from = 0;
        transfer.SendStartLine = 1;
        at = FindMarkInPieces(reader, endSeq, 0, input.commentStarters, 0);
        if (progress.Stopped()) return fail(kCancelledByUser);
      }
      progress.BeginPass();
      if (at != std::string_view::npos) {
        to = at;
        cut = true;
      }
    } else if (started && !HoldsData(reader, from, &progress)) {
      if (input.prompts && input.prompts->CancelWhenStartSequenceMissing())
        return fail(kCancelledByUser);
      from = 0;
      transfer.SendStartLine = 1;
    }

    const bool eia = m.CharCode == 1;
    if (eia) BuildEiaTable(kEiaSend, transfer.EiaTable);
    BlockSender sender(m, eia ? &transfer.EiaTable : nullptr, writer, transfer);
    reader.ForEachChunk(from, to, [&sender](std::string_view chunk) {
      sender.Feed(chunk);
      return true;
    });
    if (!reader.Error().empty()) return fail(reader.Error());
    if (!progress.Finish()) return fail(kCancelledByUser);
    sender.Finish(cut);

    const uint8_t eol = m.Eob == 1 ? '\r' : '\n';
    transfer.EolChar = static_cast<char>(eia ? transfer.EiaTable[eol] : eol);
    if (!writer.Finish(&error)) return fail(error);
    result.count = writer.Count();
    result.ok = true;
    return result;
  } catch (const std::bad_alloc&) {
    SendPreparationResult failed = fail(std::string());
    failed.insufficientMemory = true;
    return failed;
  }
}

}  // namespace corvelle::dnc
