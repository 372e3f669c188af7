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

#include "analysis/conversion_text.h"

namespace corvelle::analysis {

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
class SafeFileTextSink final : public TextSink {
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

 private:
  void Discard();

  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  std::size_t size_ = 0;
  bool failed_ = false;
};

}  // namespace corvelle::analysis
