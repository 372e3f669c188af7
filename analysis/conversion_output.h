#pragma once
// Where a conversion's output goes while it is written: in pieces of about a
// megabyte, each ending at a line break, to a receiver (the new document's
// text) or to a file that replaces its target only once it is whole. The
// output never sits whole in memory beside its destination.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/conversion_text.h"

namespace corvelle::analysis {

// A line the conversion's check puts into its output: `Text` (its lines
// joined by CR LF, no break after the last) before output line `Before`
// (1-based; 0 or past the last line: at the end), in place of the
// `Replaces` lines from there (a statement carried as the source wrote it
// in place of a wrong one).
struct OutputNote {
  int Before = 0;
  std::string Text;
  int Replaces = 0;
};

// Where the notes go in `text`, in the text's own line breaks: for each
// note (sorted by Before, in order), the byte offset it goes in at, the
// bytes it takes out there and the bytes it puts in (its lines, each
// ended).
struct NoteEdit {
  std::size_t At = 0;
  std::size_t Removed = 0;
  std::string Text;
};
std::vector<NoteEdit> NoteEdits(std::string_view text, const std::vector<OutputNote>& notes);
// `text` with the notes in.
std::string WithNotes(std::string_view text, const std::vector<OutputNote>& notes);

// A conversion's output that its check reads back once it is written and
// puts its notes into.
class CheckedOutput : public TextSink {
 public:
  // Everything written so far, as one text (valid until AddNotes).
  virtual std::string_view WrittenText() = 0;
  // Puts the notes in (sorted by Before). Memory running out throws
  // std::bad_alloc and leaves the output as it was.
  virtual void AddNotes(const std::vector<OutputNote>& notes) = 0;
};

// The output collected in one string (tests, small programs).
class StringCheckedOutput final : public CheckedOutput {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  std::string_view WrittenText() override { return text_; }
  void AddNotes(const std::vector<OutputNote>& notes) override;
  std::string& Text() { return text_; }

 private:
  std::string text_;
};

// The size of the pieces the output is handed on in.
inline constexpr std::size_t kConversionChunkBytes = std::size_t{1} << 20;

// Gathers what the writers give and hands it on in pieces of at least
// `chunkBytes` (but the last), each ending after a line feed where the text
// has one: a CR LF pair is never split between two pieces, so a receiver
// may change the line breaks of each piece on its own.
class ChunkedTextSink final : public TextSink {
 public:
  using Receiver = std::function<void(std::string_view piece)>;
  explicit ChunkedTextSink(Receiver receiver, std::size_t chunkBytes = kConversionChunkBytes);
  void Write(std::string_view text) override;
  // Hands on what is still held; call once when the writer has finished.
  void Flush();

 private:
  Receiver receiver_;
  std::size_t chunkBytes_;
  std::string pending_;
};

// Writes the output to `path` safely: into a new temporary file in the same
// folder, renamed over `path` by Commit once every byte is written and on
// disk. Until then, and on any failure, a file at `path` stays as it was and
// the temporary file is removed.
class SafeFileTextSink final : public CheckedOutput {
 public:
  explicit SafeFileTextSink(std::string path);
  ~SafeFileTextSink() override;
  SafeFileTextSink(const SafeFileTextSink&) = delete;
  SafeFileTextSink& operator=(const SafeFileTextSink&) = delete;

  // False once the temporary file could not be made or written.
  bool Ok() const { return file_ != nullptr && !failed_; }
  void Write(std::string_view text) override;
  // Puts the written file in place of `path`; false (and `path` untouched)
  // when any write, the flush or the rename failed.
  bool Commit();
  // Bytes handed to the file so far.
  std::size_t Size() const { return size_; }
  // The file as written so far, mapped (until AddNotes, Commit or the end).
  std::string_view WrittenText() override;
  // Writes the file again with the notes in, into a new temporary file.
  void AddNotes(const std::vector<OutputNote>& notes) override;

 private:
  void Discard();
  void Unmap();

  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  std::size_t size_ = 0;
  bool failed_ = false;
  void* mapped_ = nullptr;
};

// The output handed on in pieces (ChunkedTextSink) to a receiver that keeps
// it whole (a new document), read back from there.
class ChunkedCheckedOutput final : public CheckedOutput {
 public:
  ChunkedCheckedOutput(ChunkedTextSink::Receiver receiver,
                       std::function<std::string_view()> readBack,
                       std::function<void(const std::vector<OutputNote>&)> addNotes,
                       std::size_t chunkBytes = kConversionChunkBytes);
  void Write(std::string_view text) override { pieces_.Write(text); }
  // Hands on what is still held.
  void Flush() { pieces_.Flush(); }
  std::string_view WrittenText() override;
  void AddNotes(const std::vector<OutputNote>& notes) override { addNotes_(notes); }

 private:
  ChunkedTextSink pieces_;
  std::function<std::string_view()> readBack_;
  std::function<void(const std::vector<OutputNote>&)> addNotes_;
};

}  // namespace corvelle::analysis
